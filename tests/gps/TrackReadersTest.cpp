// The GPX, FIT and GPMF readers and the placing of their tracks on a movie's
// clock. The path: east along the equator from 1 degree east, 0.0001 degrees (11.1195 m on a
// 6371 km sphere) a second at 11.119 m/s (40.0284 km/h), from 2026-01-01
// 10:00:00 UTC (1767261600, second of day 36000).
#include "TrackFixtures.h"
#include "gps/FitReader.h"
#include "gps/GPSUnits.h"
#include "gps/GpmfReader.h"
#include "gps/GpxReader.h"
#include "gps/GPSTrackState.h"
#include "gps/TrackFileReader.h"
#include "gps/TrackPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace orbalo;

using namespace testsupport;

namespace {

constexpr double kStart = 1767261600.0;

// The movie runs 20 seconds from 09:59:58, so a point at kStart falls at movie time 2 and an
// eleven-point path fills seconds 2 to 12. secondOfDay and recordingUtc give the same instant in
// two forms and have to change together. The offset is in seconds and moves the track, not the
// movie: 3600 puts the first point at 11:00:00.
TrackPlacement movieFromTwoSecondsBefore(double offset = 0)
{
    TrackPlacement placement;
    placement.startTime = 0;
    placement.duration = 20;
    placement.secondOfDay = 35998;
    placement.recordingUtc = kStart - 2;
    placement.offset = offset;
    return placement;
}

double kmh(const GPSPositionPtr& fix)
{
    return GPSUnits::meterKnotToKmsPerHour(fix->meterKnot());
}

// Returns void because the ASSERT macros leave a function with a plain return. The count has to be
// at least 6, as point 5 is read: five steps of 0.0001 degrees past 1 give 1.0005. A FIT
// semicircle is 180 / 2^31, about 8.4e-8 degrees, so a tolerance of 1e-7 leaves room for a
// position stored in that unit.
void expectEastwardPoints(const TrackRead& read, size_t count)
{
    // A refused file gives no track, so this has to come before the points are touched; the
    // reader's own error text then explains the failure.
    ASSERT_TRUE(read.track) << read.error;
    ASSERT_EQ(read.track->points.size(), count);
    EXPECT_DOUBLE_EQ(read.track->points[0].time, kStart);
    EXPECT_DOUBLE_EQ(read.track->points[5].time, kStart + 5);
    EXPECT_NEAR(read.track->points[5].longitude, 1.0005, 1e-7);
    EXPECT_NEAR(read.track->points[5].latitude, 0.0, 1e-7);
}

} // namespace

TEST(TrackReaders, GpxOfBothVersionsGivesTheTimedPoints)
{
    const TrackRead v11 = GpxReader::readText(gpxText(eastwardPath(kStart, 11)), "ride.gpx");
    expectEastwardPoints(v11, 11);
    EXPECT_EQ(v11.track->source, "gpx");
    EXPECT_FALSE(v11.track->points[0].speed); // GPX 1.1 carries no speed
    // The second argument asks the fixture for GPX 1.0, where a point can carry its speed. The
    // same path has to give the same points in both versions.
    const TrackRead v10 = GpxReader::readText(gpxText(eastwardPath(kStart, 11), true), "ride.gpx");
    expectEastwardPoints(v10, 11);
    ASSERT_TRUE(v10.track->points[3].speed);
    EXPECT_NEAR(*v10.track->points[3].speed, 11.119, 1e-6);
}

TEST(TrackReaders, FitWithPlainAndCompressedTimestampsGivesTheRecords)
{
    // A compressed FIT header holds only the low five bits of the time, and the reader has to
    // rebuild the rest from an earlier full timestamp. Both forms must therefore end in the same
    // points.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const TrackRead read = FitReader::readBytes(fitBytes(eastwardPath(kStart, 11), compressed), "ride.fit");
        expectEastwardPoints(read, 11);
        EXPECT_EQ(read.track->source, "fit");
        ASSERT_TRUE(read.track->points[7].speed);
        // FIT keeps speed in thousandths of a metre per second, so 11.119 is stored as the whole
        // number 11119 and nothing is lost, which allows the narrow tolerance.
        EXPECT_NEAR(*read.track->points[7].speed, 11.119, 1e-9);
    }
}

TEST(TrackReaders, FitCheckSumOfTheFormatsExample)
{
    // The CRC of no bytes is 0, the CRC-16 check value of "123456789" is
    // 0xBB3D, and a file's CRC taken over the file with its CRC appended is 0.
    EXPECT_EQ(FitReader::crc16(""), 0);
    EXPECT_EQ(FitReader::crc16("123456789"), 0xBB3D);
    const std::string file = fitBytes(eastwardPath(kStart, 3));
    // The zero remainder depends on this CRC starting at 0 without a final inversion, and on the
    // file storing its low byte first.
    EXPECT_EQ(FitReader::crc16(file), 0);
}

TEST(TrackReaders, GpmfPayloadsSpreadTheirSamplesOverTheirTime)
{
    // Two payloads of five samples, each a second long, from movie time 0.
    const auto path = eastwardPath(kStart, 10, 5.0);
    std::vector<GpmfPayload> payloads(2);
    // Each payload takes the next five points of a path with five points a second. Its UTC text
    // moves on with its movie time, 10:00:00 at 0 and 10:00:01 at 1, so the two clocks agree.
    for (int p = 0; p < 2; ++p) {
        payloads[p].time = p;
        payloads[p].duration = 1.0;
        payloads[p].bytes = gpmfPayload({path.begin() + p * 5, path.begin() + p * 5 + 5}, 3,
                                        p == 0 ? "260101100000.000" : "260101100001.000");
    }
    const TrackRead read = GpmfReader::readPayloads(payloads, "CLIP.MP4");
    ASSERT_TRUE(read.track) << read.error;
    // Times of such a track are seconds of the movie, not UTC, which is why the next checks expect
    // 1.2 and not a value near kStart.
    EXPECT_TRUE(read.track->onMovieClock);
    ASSERT_EQ(read.track->points.size(), 10u);
    // Point 6 is the second sample of the second payload: 1 + 1 * (1.0 / 5) = 1.2. At five points
    // a second a step is 0.00002 degrees, so six steps give 1.00012.
    EXPECT_DOUBLE_EQ(read.track->points[6].time, 1.2);
    EXPECT_NEAR(read.track->points[6].longitude, 1.00012, 1e-7);
    EXPECT_NEAR(*read.track->points[6].speed, 11.119, 1e-3);
    ASSERT_TRUE(read.track->utcAtMovieStart);
    // The UTC of a payload less its movie time gives the start: 10:00:00 - 0 and 10:00:01 - 1 both
    // come to kStart.
    EXPECT_DOUBLE_EQ(*read.track->utcAtMovieStart, kStart);
}

TEST(TrackReaders, GpmfPayloadsWithoutAFixAreSkipped)
{
    const auto path = eastwardPath(kStart, 4);
    // The last argument is the fix value: the payload with 0 is dropped, the one with 2 is kept.
    // The kept points stay at movie time 1.0 and do not move up into the gap.
    std::vector<GpmfPayload> payloads = {{0, 1, gpmfPayload({path[0], path[1]}, 0)},
                                         {1, 1, gpmfPayload({path[2], path[3]}, 2)}};
    const TrackRead read = GpmfReader::readPayloads(payloads, "CLIP.MP4");
    ASSERT_TRUE(read.track) << read.error;
    ASSERT_EQ(read.track->points.size(), 2u);
    EXPECT_DOUBLE_EQ(read.track->points[0].time, 1.0);
}

TEST(TrackReaders, BadGpxFilesAreRefusedInWords)
{
    const std::string good = gpxText(eastwardPath(kStart, 5));
    // Neighbouring cases differ in small ways that need different words: text that simply stops is
    // cut short, while a </trk> that closes an open <trkseg> is damaged. A track point without a
    // time counts as a point, so it must not be reported as a file with no track points.
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "is empty"},
        {"blank", " \n\t", "is empty"},
        {"truncated", good.substr(0, good.size() / 2), "is cut short"},
        {"malformed", "<gpx><trk><trkseg></trk></gpx>", "is damaged at line 1"},
        {"not xml", "hello", "is not a GPX file"},
        {"other kind", "<kml><Placemark/></kml>", "is not a GPX file (its first element is <kml>)"},
        {"no times", "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>", "without times"},
        {"no fixes", "<gpx><trk><trkseg/></trk></gpx>", "holds no track points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TrackRead read = GpxReader::readText(c.text, "ride.gpx");
        EXPECT_FALSE(read.track);
        // The name passed in has to come back in quotes, so that a user with several files can
        // tell which one was refused.
        EXPECT_NE(read.error.find("\"ride.gpx\""), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

TEST(TrackReaders, BadFitFilesAreRefusedInWords)
{
    const std::string good = fitBytes(eastwardPath(kStart, 5));
    std::string flipped = good;
    // Byte 40 lies beyond the header, so the header's own sum still matches and only the sum over
    // the whole file can notice the changed bit.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
    std::string badHeader = good;
    // Byte 4 belongs to the data size in the FIT header, so the size no longer fits the file
    // either. The expected message appears only if the header's sum is checked before that size is
    // used.
    badHeader[4] = static_cast<char>(badHeader[4] + 1);
    std::string noRecords = fitBytes({});
    // A latitude of 180 is outside the range of -90 to 90. The records are still there, so the
    // message has to speak of missing positions and not of missing records.
    std::vector<PathPoint> offTheGlobe = eastwardPath(kStart, 3);
    for (auto& p : offTheGlobe)
        p.latitude = 180.0;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "is empty"},
        {"truncated", good.substr(0, good.size() - 10), "is cut short"},
        {"cut in the header", good.substr(0, 13), "is cut short inside its header"},
        {"damaged", flipped, "its check sum does not match"},
        {"header damaged", badHeader, "its header's check sum does not match"},
        {"other kind", gpxText(eastwardPath(kStart, 5)), "is not a FIT file"},
        {"no records", noRecords, "holds no records"},
        {"no times", fitBytes(eastwardPath(kStart, 3), false, false), "has records without times"},
        {"no fixes", fitBytes(offTheGlobe), "has no position fixes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TrackRead read = FitReader::readBytes(c.bytes, "ride.fit");
        EXPECT_FALSE(read.track);
        EXPECT_NE(read.error.find("\"ride.fit\""), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

TEST(TrackReaders, BadGpmfTracksSayWhy)
{
    const auto path = eastwardPath(kStart, 2);
    std::string cut = gpmfPayload(path);
    // The lengths written inside the payload still count the 12 bytes taken off here, so an
    // element now reaches past the end of the data.
    cut.resize(cut.size() - 12);
    // The "no gps" payload is well formed: its DEVC holds 12 bytes, the 8-byte head of DVID and a
    // 4-byte value. It has to be told apart from damaged data.
    const struct {
        const char* what;
        std::vector<GpmfPayload> payloads;
        const char* says;
    } cases[] = {
        {"empty", {}, "is empty"},
        {"damaged", {{0, 1, "DEVC\0\x01\x7f\x7f" + std::string(8, 'x')}}, "is damaged"},
        {"cut", {{0, 1, cut}}, "is damaged"},
        {"no gps", {{0, 1, klv("DEVC", '\0', 1, 12, klv("DVID", 'L', 4, 1, bigEndian32(1)))}}, "holds no GPS data"},
        {"no fix", {{0, 1, gpmfPayload(path, 0)}}, "has no fix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TrackRead read = GpmfReader::readPayloads(c.payloads, "CLIP.MP4");
        EXPECT_FALSE(read.track);
        EXPECT_NE(read.error.find("\"CLIP.MP4\""), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

TEST(TrackReaders, TrackFilesAreKnownByTheirBytes)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("orbalo-trackfiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to the reader.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    EXPECT_EQ(TrackFileReader::readFile(write("a.dat", fitBytes(eastwardPath(kStart, 3)))).track->source, "fit");
    EXPECT_EQ(TrackFileReader::readFile(write("b.dat", gpxText(eastwardPath(kStart, 3)))).track->source, "gpx");
    // The name promises GPX but the bytes start like a zip archive; the bytes decide, as they do
    // for the two .dat files above.
    EXPECT_NE(TrackFileReader::readFile(write("c.gpx", "PK\3\4zip")).error.find("is neither a GPX nor a FIT file"),
              std::string::npos);
    EXPECT_NE(TrackFileReader::readFile((folder / "missing.fit").string()).error.find("does not exist"),
              std::string::npos);
    EXPECT_NE(TrackFileReader::readFile(folder.string()).error.find("is a folder"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(TrackPlacing, TrackFileIsPlacedByTheRecordingDateAndTheOffset)
{
    const TrackRead read = FitReader::readBytes(fitBytes(eastwardPath(kStart, 11)), "ride.fit");
    ASSERT_TRUE(read.track);
    const PlacedTrack placed = placeTrack(*read.track, movieFromTwoSecondsBefore(), "ride.fit");
    ASSERT_TRUE(placed.track) << placed.problem;
    ASSERT_EQ(placed.track->size(), 11u);
    // The track starts 2 seconds into the movie, and 35998 + 2 = 36000.
    EXPECT_EQ(placed.track->front()->timeInSecond(), 36000);
    EXPECT_EQ(placed.track->back()->timeInSecond(), 36010);
    // 1.001 degrees in minutes, to a semicircle (5e-6 minutes).
    EXPECT_NEAR(placed.track->back()->longtitude(), 60.06, 6e-6);
    // Ten steps of 11.1195 m make 111.195 m, given in kilometres.
    EXPECT_NEAR(GPSPosition::totalKms(*placed.track), 0.1111949, 1e-5);
    EXPECT_NEAR(kmh(placed.track->at(4)), 40.0284, 1e-3);
    ASSERT_TRUE(placed.firstFixUtc);
    EXPECT_DOUBLE_EQ(*placed.firstFixUtc, kStart);

    // Five seconds earlier: the first three points fall before the movie.
    const PlacedTrack earlier = placeTrack(*read.track, movieFromTwoSecondsBefore(-5), "ride.fit");
    ASSERT_TRUE(earlier.track);
    ASSERT_EQ(earlier.track->size(), 8u);
    // The fourth point, 10:00:03, moves to 09:59:58. That is movie time 0 exactly, so a point on
    // the movie's first instant is kept.
    EXPECT_EQ(earlier.track->front()->timeInSecond(), 35998);
    // firstFixUtc names the first point that was kept, in the track's own time: the offset of -5
    // is not in it.
    EXPECT_DOUBLE_EQ(*earlier.firstFixUtc, kStart + 3);
}

TEST(TrackPlacing, TrackOutsideTheMovieSaysSoWithBothSpans)
{
    const TrackRead read = GpxReader::readText(gpxText(eastwardPath(kStart, 11)), "ride.gpx");
    // An hour's offset moves the track to 11:00:00, long after the movie's end at 10:00:18. The
    // message gives the span with the offset applied, so the effect of a wrong offset can be read
    // from it.
    const PlacedTrack placed = placeTrack(*read.track, movieFromTwoSecondsBefore(3600), "ride.gpx");
    EXPECT_FALSE(placed.track);
    EXPECT_EQ(placed.problem, "The track of \"ride.gpx\" (2026-01-01 11:00:00 to 11:00:10 UTC) and the movie "
                              "(2026-01-01 09:59:58 to 10:00:18 UTC) do not overlap in time, so no meters are shown.");
    TrackPlacement undated = movieFromTwoSecondsBefore();
    // secondOfDay is still set, but a GPX track is timed in UTC and the second of day alone must
    // not be used to place it.
    undated.recordingUtc.reset();
    EXPECT_NE(placeTrack(*read.track, undated, "ride.gpx").problem.find("no recording date"), std::string::npos);
}

TEST(TrackPlacing, SpeedFromPositionsWhereTheSourceGivesNone)
{
    const TrackRead read = GpxReader::readText(gpxText(eastwardPath(kStart, 11)), "ride.gpx");
    const PlacedTrack placed = placeTrack(*read.track, movieFromTwoSecondsBefore(), "ride.gpx");
    ASSERT_TRUE(placed.track);
    // 11.1195 m in a second: 40.030 km/h, the first fix too.
    EXPECT_NEAR(kmh(placed.track->front()), 40.030, 2e-3);
    EXPECT_NEAR(kmh(placed.track->at(6)), 40.030, 2e-3);
}

TEST(TrackPlacing, DenseTracksGiveOneSteadyFixASecond)
{
    // Ten points a second whose speeds alternate 10 and 12.238 m/s (mean 11.119).
    auto path = eastwardPath(kStart, 100, 10.0);
    // Each second holds five points of either speed, (10 + 12.238) / 2 = 11.119. Picking one point
    // instead of the mean would show 36 or 44.06 km/h.
    for (size_t i = 0; i < path.size(); ++i)
        path[i].speed = i % 2 ? 12.238 : 10.0;
    const TrackRead read = FitReader::readBytes(fitBytes(path), "dense.fit");
    ASSERT_TRUE(read.track);
    // FIT keeps whole seconds: every ten points share a second.
    const PlacedTrack placed = placeTrack(*read.track, movieFromTwoSecondsBefore(), "dense.fit");
    ASSERT_TRUE(placed.track);
    ASSERT_EQ(placed.track->size(), 10u);
    for (const auto& fix : *placed.track)
        EXPECT_NEAR(GPSUnits::meterKnotToKmsPerHour(fix->meterKnot()), 40.0284, 1e-3);

    // The meter reads the same at every second.
    GPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    // Fixes carry seconds of the day, so this has to equal the placement's secondOfDay: time 2
    // then means 36000, the first fix, and time 11 means 36009, the last.
    state.setRecordingSecondOfDaySource([] { return int64_t{35998}; });
    state.setPosList(placed.track);
    for (int64_t t = 2; t <= 11; ++t) {
        state.exportSetCurrentTime(t);
        EXPECT_NEAR(state.currentSpeedKMH(), 40.0284, 1e-3) << t;
    }
}
