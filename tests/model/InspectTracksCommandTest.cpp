// orbalo-cli inspect on a movie with its own telemetry and with a track file
// given by --track. The path (TrackFixtures.h): from 1 degree east, 0.0001 degrees of longitude
// (11.1195 m) a second at 11.119 m/s (40.0284 km/h), from 2026-01-01 10:00:00 UTC.
#include "InspectOutput.h"
#include "TelemetryMovie.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orbalo;

using testsupport::TempDir;

namespace {

// For an empty list at(0) yields an undefined value and this an empty object, so a run without an
// answer fails the checks instead of crashing.
QJsonObject firstMovie(const std::string& output)
{
    return moviesOf(output).at(0).toObject();
}

// Sets up the movie that the tests here share. The folder is declared first because the movie path
// is built from it.
struct Folder {
    TempDir dir;
    std::filesystem::path movie = dir / "CLIP.MP4";
    Folder()
    {
        // Set in this process and inherited by the command, so these lines have to run before
        // inspect() is called.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // write is recorded and the test goes on.
        EXPECT_TRUE(testsupport::writeTelemetryMovie(movie, testsupport::threeSecondsOfTelemetry(),
                                                     "2026-01-01T10:00:00Z"));
    }
};

} // namespace

TEST(InspectTracks, EmbeddedTelemetryIsReported)
{
    Folder f;
    const auto result = inspect({"--json", f.movie.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QJsonObject clip = firstMovie(result.output);
    EXPECT_TRUE(clip["hasGPS"].toBool()) << result.output;
    // Three seconds of telemetry thinned to one fix a second leave the fixes at 0, 1 and 2 s. They
    // span two steps of 11.1195 m, which is the 0.022239 km below.
    EXPECT_EQ(clip["fixes"].toInt(), 3);
    EXPECT_NEAR(clip["distanceKm"].toDouble(), 0.022239, 1e-5);
    // The speed recorded in the telemetry, 11.119 m/s times 3.6, not one worked out from the
    // positions.
    EXPECT_NEAR(clip["maxSpeedKmh"].toDouble(), 40.0284, 1e-3);
    const QJsonObject gps = clip["gps"].toObject();
    EXPECT_EQ(gps["source"].toString(), "embedded");
    const QJsonObject first = gps["firstFix"].toObject();
    EXPECT_NEAR(first["latitude"].toDouble(), 0.0, 1e-9);
    EXPECT_NEAR(first["longitude"].toDouble(), 1.0, 1e-9);
    EXPECT_EQ(first["time"].toString(), "2026-01-01T10:00:00Z");
}

TEST(InspectTracks, TrackFileWithOffset)
{
    Folder f;
    // GPX 1.1 from 10 s before the movie, one point a second for 20 s: with
    // an offset of 4 s the movie's 10:00:00 meets the point of 09:59:56.
    const auto gpx = f.dir / "ride.gpx";
    // 1767261590 is 09:59:50 UTC, so the points run to 10:00:09, one second apart.
    testsupport::writeFile(gpx, testsupport::gpxText(testsupport::eastwardPath(1767261590.0, 20)));
    const auto result = inspect({"--json", "--track", "0:" + gpx.string(), "--track-offset", "0:4", f.movie.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QJsonObject clip = firstMovie(result.output);
    const QJsonObject gps = clip["gps"].toObject();
    EXPECT_EQ(gps["source"].toString(), "gpx");
    // A lower bound, because the window includes its end and a point right at the movie's end may
    // count as well.
    EXPECT_GE(clip["fixes"].toInt(), 3);
    // The offset is added to the track's times: point 6, of 09:59:56, moves to 10:00:00 and lies
    // at 1 + 6 * 0.0001 degrees. Its time is then reported on the movie's clock.
    EXPECT_NEAR(gps["firstFix"].toObject()["longitude"].toDouble(), 1.0006, 1e-7);
    EXPECT_EQ(gps["firstFix"].toObject()["time"].toString(), "2026-01-01T10:00:00Z");
    EXPECT_NEAR(clip["maxSpeedKmh"].toDouble(), 40.030, 2e-3); // from the positions

    // An hour later: no overlap, said with both spans, and no meters.
    const auto late = inspect({"--json", "--track", "0:" + gpx.string(), "--track-offset", "0:3600",
                               f.movie.string()});
    // Shifted by 3600 s the points span 10:59:50 to 11:00:09. The text looked for stops before the
    // last digit of the movie's end, so its exact length does not matter.
    const QJsonObject lateClip = firstMovie(late.output);
    EXPECT_FALSE(lateClip.contains("fixes"));
    EXPECT_NE(lateClip["gps"].toObject()["problem"].toString().indexOf(
                  "(2026-01-01 10:59:50 to 11:00:09 UTC) and the movie (2026-01-01 10:00:00 to 10:00:0"),
              -1)
        << late.output;
}

TEST(InspectTracks, BadTrackOptionsAndFilesAreRefused)
{
    Folder f;
    const auto empty = f.dir / "empty.fit";
    testsupport::writeFile(empty, "");
    // Faults in the options themselves give status 64, while a well-formed option naming an
    // unusable file gives 1. Indexes count from 0, so with a single movie index 1 names none.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--track", "1:x.gpx"}, 64, "--track 1 names no movie"},
        {{"--track", "x.gpx"}, 64, "--track takes INDEX:FILE"},
        {{"--track-offset", "0:abc"}, 64, "--track-offset takes INDEX:SECONDS"},
        {{"--track-offset", "0:5"}, 64, "needs --track 0:FILE"},
        {{"--track", "0:" + empty.string()}, 1, "empty.fit\" is empty"},
        {{"--track", "0:" + (f.dir / "none.gpx").string()}, 1, "none.gpx\" does not exist"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The movie comes last, so each command line is otherwise complete and the message can
        // only be about the track option.
        args.push_back(f.movie.string());
        const auto result = inspect(args);
        EXPECT_EQ(result.exitCode, c.status) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
}
