/*
 * Drives the state behind the speed meters and route map with small hand-made tracks. Setting a
 * list projects its fixes, reports the top speed and asks for a redraw; setting a time then
 * selects the current speed and the distance so far. RecordingTrack counts the hook calls, so the
 * tests can tell the playback path, which feeds overlays, from the export path, which does not.
 * Unit and recording-time sources are set before the list or time that uses them.
 */
#include "gps/GPSUnits.h"
#include "gps/GPSTrackState.h"

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

GPSPositionPtr fixAt(int64_t time, double latMinutes, double lonMinutes, double knots)
{
    auto fix = std::make_shared<GPSPosition>();
    fix->setTimeInSecond(time);
    fix->setLatitude(latMinutes);
    fix->setLongtitude(lonMinutes);
    fix->setMeterKnot(knots);
    return fix;
}

// Counts what the route map would be asked to do.
class RecordingTrack : public GPSTrackState {
public:
    int redraws = 0;
    int feeds = 0;
    float maxSpeedGiven = -1;

protected:
    void requestRedraw() override { ++redraws; }
    void trackDidChange(float maxSpeed) override { maxSpeedGiven = maxSpeed; }
    void feedOverlays() override { ++feeds; }
};

// Six fixes one second apart from 100, moving north 1 minute each, speeds 1..6 knots.
GPSPositionList sixFixes()
{
    GPSPositionList track;
    for (int i = 0; i < 6; ++i)
        track.push_back(fixAt(100 + i, 10.0 + i, 20.0, 1.0 + i));
    return track;
}

GPSPositionList firstFixes(const GPSPositionList& track, size_t n)
{
    return GPSPositionList(track.begin(), track.begin() + static_cast<long>(n));
}

} // namespace

TEST(GPSTrackState, StateAtATime)
{
    const auto track = sixFixes();
    // knots and fixesInPart are separate because after the last fix the speed disappears while the
    // distance stays.
    struct Case {
        int64_t time;
        double knots;       // -1: no current fix
        size_t fixesInPart; // distance runs along the first n fixes
    };
    const Case cases[] = {
        {99, -1, 0},  // before the track
        {100, 1, 1},  // exactly at the first fix
        {103, 4, 4},  // at fix 3
        {104, 5, 5},  // between fixes 3 and 4 the next fix counts (integral times: at 4)
        {105, 6, 6},  // at the last fix
        {106, -1, 6}, // after the track: whole distance, no speed
    };
    RecordingTrack state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(track);
    for (const auto& c : cases) {
        state.exportSetCurrentTime(c.time);
        EXPECT_EQ(state.currentTime(), c.time);
        // The state reports -1 for no speed, so zero remains a valid reading at standstill.
        if (c.knots < 0) {
            EXPECT_EQ(state.currentSpeedKMH(), -1.0) << c.time;
            EXPECT_EQ(state.currentSpeedMPH(), -1.0) << c.time;
        } else {
            EXPECT_DOUBLE_EQ(state.currentSpeedKMH(), GPSUnits::meterKnotToKmsPerHour(c.knots)) << c.time;
            EXPECT_DOUBLE_EQ(state.currentSpeedMPH(), GPSUnits::meterKnotToMilesPerHour(c.knots)) << c.time;
        }
        // Expected distance is computed over the prefix: at 103 the fixes 100 to 103 make 4 points
        // and 3 legs.
        const auto part = firstFixes(track, c.fixesInPart);
        EXPECT_DOUBLE_EQ(state.currentTotalKms(), GPSPosition::totalKms(part)) << c.time;
        EXPECT_DOUBLE_EQ(state.currentTotalMiles(), GPSPosition::totalMiles(part)) << c.time;
    }
    EXPECT_EQ(state.feeds, 0); // the export's variant feeds nothing
}

TEST(GPSTrackState, NextFixSpeedBetweenSparseFixes)
{
    RecordingTrack state;
    // At 15 the track lies between 2 and 8 knots; the value is the next fix's 8, not a blend, and
    // the leg towards it already counts.
    state.setPosList(GPSPositionList{fixAt(10, 0, 0, 2), fixAt(20, 1, 0, 8)});
    state.exportSetCurrentTime(15);
    EXPECT_DOUBLE_EQ(state.currentSpeedMPH(), GPSUnits::meterKnotToMilesPerHour(8));
    EXPECT_GT(state.currentTotalKms(), 0);
}

TEST(GPSTrackState, SetCurrentTimeAddsTheRecordingSecondAndFeedsOnce)
{
    RecordingTrack state;
    state.setRecordingSecondOfDaySource([] { return int64_t{100}; });
    state.setPosList(sixFixes());
    state.setCurrentTime(3);
    EXPECT_EQ(state.currentTime(), 103);
    EXPECT_EQ(state.feeds, 1);
    // Taken after the first call, because setting the list requests redraws too. The same second
    // again is no change, so neither counter may move.
    const int redraws = state.redraws;
    state.setCurrentTime(3);
    EXPECT_EQ(state.feeds, 1);
    EXPECT_EQ(state.redraws, redraws);
    state.setCurrentTime(4);
    EXPECT_EQ(state.feeds, 2);
}

TEST(GPSTrackState, EmptyTrackTakesTheTimeAsGiven)
{
    RecordingTrack state;
    state.setRecordingSecondOfDaySource([] { return int64_t{36000}; });
    state.setCurrentTime(12);
    // Without fixes the recording second is not added: the time stays 12, not 36012, and nothing
    // is fed.
    EXPECT_EQ(state.currentTime(), 12);
    EXPECT_EQ(state.feeds, 0);
    EXPECT_EQ(state.currentSpeedKMH(), -1.0);
    EXPECT_EQ(state.currentTotalKms(), 0.0);
    state.setPosList(GPSPositionList{});
    state.setCurrentTime(12);
    EXPECT_EQ(state.currentTime(), 12);
    EXPECT_EQ(state.feeds, 0);
    EXPECT_EQ(state.getMaxSpeed(true), 0.0f);
    EXPECT_EQ(state.getAverageSpeedKMH(), 0.0);
    state.setPosList(std::nullopt);
    EXPECT_FALSE(state.posList());
    EXPECT_EQ(state.getAverageSpeedMPH(), 0.0);
}

TEST(GPSTrackState, MaximumAndAverageSpeed)
{
    RecordingTrack state;
    // False selects miles per hour for the value handed to trackDidChange. It has to be set before
    // the list, which triggers that call; getMaxSpeed takes its unit as an argument instead.
    state.setSpeedUnitSource([] { return false; });
    const auto track = sixFixes();
    state.setPosList(track);
    EXPECT_EQ(state.maxSpeedGiven, static_cast<float>(6 * GPSUnits::kKnotToMph));
    EXPECT_EQ(state.getMaxSpeed(true), static_cast<float>(GPSUnits::meterKnotToKmsPerHour(6)));
    // The first and last fix are 5 s apart, so the time is 5 / 3600 h; the average is distance
    // over time, not the mean of the fixes' speeds.
    EXPECT_DOUBLE_EQ(state.getAverageSpeedKMH(), GPSPosition::totalKms(track) / (5 / 3600.0));
    EXPECT_DOUBLE_EQ(state.getAverageSpeedMPH(), GPSPosition::totalMiles(track) / (5 / 3600.0));

    // One fix: no distance, time difference 0, projected to the centre.
    auto single = fixAt(50, 123.0, 456.0, 3);
    state.setPosList(GPSPositionList{single});
    EXPECT_EQ(state.getAverageSpeedKMH(), 0.0);
    EXPECT_EQ(single->latitudeInFloat(), 0.0);
    EXPECT_EQ(single->longtitudeInFloat(), 0.0);
}

TEST(GPSTrackState, SpeedsAboveAThousandKmhAreIgnoredByTheMeters)
{
    // 600 knots is 1111 km/h: a receiver glitch between believable fixes.
    RecordingTrack state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(
        GPSPositionList{fixAt(10, 0, 0, 600), fixAt(11, 0.1, 0, 20), fixAt(12, 0.2, 0, 600), fixAt(13, 0.3, 0, 30)});
    EXPECT_EQ(state.maxSpeedGiven, static_cast<float>(GPSUnits::meterKnotToKmsPerHour(30)));
    EXPECT_EQ(state.getMaxSpeed(false), static_cast<float>(GPSUnits::meterKnotToMilesPerHour(30)));
    struct Case {
        int64_t time;
        double knots; // -1: no speed shown
    } cases[] = {{10, -1}, {11, 20}, {12, 20}, {13, 30}};
    // At 10 the glitch has no believable speed before it, so none is shown; at 12 the 20 knots
    // from second 11 are held.
    for (const auto& c : cases) {
        state.exportSetCurrentTime(c.time);
        const double expected = c.knots < 0 ? -1.0 : GPSUnits::meterKnotToKmsPerHour(c.knots);
        EXPECT_DOUBLE_EQ(state.currentSpeedKMH(), expected) << c.time;
    }
    EXPECT_TRUE(GPSUnits::isPlausibleSpeed(539.9));  // 999.9 km/h
    EXPECT_FALSE(GPSUnits::isPlausibleSpeed(540.0)); // 1000.08 km/h
}

TEST(GPSTrackState, ProjectionWritesIntoTheSharedFixes)
{
    // Twice as long east-west as north-south.
    GPSPositionList track{fixAt(0, 100, 200, 0), fixAt(1, 110, 220, 0), fixAt(2, 105, 210, 0)};
    RecordingTrack state;
    state.setPosList(track);
    ASSERT_TRUE(state.posList());
    // The list is copied but its pointers are shared, so the projection shows up in the caller's
    // fixes.
    EXPECT_EQ(state.posList()->at(0).get(), track[0].get());
    // The centre is latitude 105, longitude 210. Longitude's 20 minutes span 300 units, so 200
    // gives -10 * 15 = -150; latitude's 10 minutes span 130, so 100 gives -5 * 13 = -65.
    EXPECT_DOUBLE_EQ(track[0]->longtitudeInFloat(), -150.0);
    EXPECT_DOUBLE_EQ(track[1]->longtitudeInFloat(), 150.0);
    EXPECT_DOUBLE_EQ(track[0]->latitudeInFloat(), -65.0);
    EXPECT_DOUBLE_EQ(track[1]->latitudeInFloat(), 65.0);
    EXPECT_DOUBLE_EQ(track[2]->latitudeInFloat(), 0.0);
    EXPECT_GT(state.redraws, 0);
    // The state's list is its own: changing the caller's list leaves it alone.
    track.clear();
    EXPECT_EQ(state.posList()->size(), 3u);
}
