// A movie whose MP4 carries its own GPS telemetry gets its track at opening,
// on the movie's clock; without a date of its own it takes the telemetry's.
// The path (see TrackFixtures.h): 0.0001 degrees of longitude (11.1195 m) a
// second at 11.119 m/s; five fixes a second for three seconds, one a second kept.
#include "TelemetryMovie.h"
#include "TestSupport.h"
#include "gps/GPSUnits.h"
#include "gps/GPSTrackState.h"
#include "model/OpenedMovies.h"

#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::TempDir;

namespace {

struct Opened {
    OpenedMovies contents;
    std::optional<GPSPositionList> track;
};

void open(Opened& o, const std::string& path)
{
    o.contents.initContentList(std::vector<std::string>{path}, std::nullopt, false);
    o.track = o.contents.getGPSTraceLogAtTheFirstTime();
}

} // namespace

TEST(EmbeddedTelemetry, MovieWithItsOwnTrackHasMeters)
{
    TempDir dir;
    const auto movie = dir / "CLIP.MP4";
    ASSERT_TRUE(testsupport::writeTelemetryMovie(movie, testsupport::threeSecondsOfTelemetry(),
                                                 "2026-01-01T10:00:00Z"));
    Opened o;
    open(o, movie.string());
    ASSERT_TRUE(o.track);
    const auto& item = o.contents.itemList()[0];
    EXPECT_EQ(item->trackSource(), "embedded");
    EXPECT_TRUE(item->trackProblem().empty()) << item->trackProblem();
    EXPECT_TRUE(o.contents.hasGPS());
    ASSERT_EQ(o.track->size(), 3u);
    EXPECT_EQ(o.track->front()->timeInSecond(), 36000);
    EXPECT_EQ(o.track->back()->timeInSecond(), 36002);
    EXPECT_NEAR(GPSPosition::totalKms(*o.track), 0.0222390, 1e-5);
    GPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(o.track);
    EXPECT_NEAR(state.getMaxSpeed(true), 40.0284, 1e-3);
    EXPECT_NEAR(state.getAverageSpeedKMH(), 40.030, 2e-3);
}

TEST(EmbeddedTelemetry, TelemetryDatesAMovieWithoutADate)
{
    TempDir dir;
    const auto movie = dir / "CLIP.MP4";
    ASSERT_TRUE(testsupport::writeTelemetryMovie(movie, testsupport::threeSecondsOfTelemetry(), std::nullopt));
    Opened o;
    open(o, movie.string());
    const auto& item = o.contents.itemList()[0];
    ASSERT_TRUE(item->dateTaken());
    EXPECT_EQ(item->dateTaken()->toUTC().toString(Qt::ISODate), "2026-01-01T10:00:00Z");
    ASSERT_TRUE(o.track);
    EXPECT_EQ(o.track->front()->timeInSecond(), 36000);
}

TEST(EmbeddedTelemetry, TelemetryWithoutAFixOpensWithoutMetersAndSaysWhy)
{
    TempDir dir;
    const auto movie = dir / "CLIP.MP4";
    ASSERT_TRUE(testsupport::writeTelemetryMovie(movie, testsupport::threeSecondsOfTelemetry(0),
                                                 "2026-01-01T10:00:00Z"));
    Opened o;
    open(o, movie.string());
    EXPECT_FALSE(o.track);
    EXPECT_FALSE(o.contents.hasGPS());
    const auto& item = o.contents.itemList()[0];
    EXPECT_TRUE(item->asset()->isPlayable());
    EXPECT_NE(item->trackProblem().find("\"CLIP.MP4\" has no fix"), std::string::npos) << item->trackProblem();
}

TEST(EmbeddedTelemetry, ChosenTrackFileIsPlacedByTheDateAndOffset)
{
    TempDir dir;
    const auto movie = dir / "CLIP.MP4";
    ASSERT_TRUE(testsupport::writeTelemetryMovie(movie, testsupport::threeSecondsOfTelemetry(),
                                                 "2026-01-01T10:00:00Z"));
    // A FIT file starting 10 s before the movie, one fix a second for 20 s.
    const auto fit = dir / "ride.fit";
    testsupport::writeFile(fit, testsupport::fitBytes(testsupport::eastwardPath(1767261590.0, 20)));
    for (const auto& [offset, fixes] : std::vector<std::pair<double, size_t>>{{0, 3}, {8, 3}, {-30, 0}}) {
        SCOPED_TRACE(offset);
        OpenedMovies contents;
        contents.initContentList(std::vector<std::string>{movie.string()}, std::nullopt, false);
        contents.itemList()[0]->setTrackChoice(MovieItem::TrackChoice{fit.string(), offset});
        const auto track = contents.getGPSTraceLogAtTheFirstTime();
        EXPECT_EQ(contents.itemList()[0]->trackSource(), "fit");
        if (fixes == 0) {
            EXPECT_FALSE(track);
            EXPECT_NE(contents.itemList()[0]->trackProblem().find("do not overlap in time"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(track);
        ASSERT_GE(track->size(), fixes); // 0 to 3 s of the movie, the end inclusive
        EXPECT_EQ(track->front()->timeInSecond(), 36000);
        // Offset 0: the fix of 10:00:00 lies 10 fixes on (1.001 degrees, 60.06 minutes); offset 8: 2 on.
        EXPECT_NEAR(track->front()->longtitude(), offset == 0 ? 60.06 : 60.012, 6e-6);
    }
}
