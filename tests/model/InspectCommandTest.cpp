/*
 * Runs the inspect command as a child process and checks its exit status together with its JSON or
 * table answer. Movies and camera logs are written to a temporary folder, and movies with a log
 * are tagged in this process for the child to find. The XDG variables therefore have to point into
 * that folder before a movie is tagged or the command is started. Status 0 means that each movie
 * could be played, 1 that at least one could not be read or played, and 64 that the command line
 * was wrong.
 */
#include "ModelFixtures.h"
#include "host/TagTableCache.h"

#include "DamagedMovies.h"
#include "InspectOutput.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <set>

using namespace orbalo;

using testsupport::TempDir;

namespace {

// A set makes the comparison independent of order and lets it fail on an extra key as well as on a
// missing one.
std::set<QString> keysOf(const QJsonObject& o)
{
    std::set<QString> keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.insert(it.key());
    return keys;
}

} // namespace

// 64 is the usage error of sysexits.h. It is given for an empty command line as well as for an
// unknown option, while asking for help counts as success.
TEST(InspectCommand, UsageAndHelp)
{
    EXPECT_EQ(inspect({}).exitCode, 64);
    EXPECT_EQ(inspect({"--bogus", "x.mp4"}).exitCode, 64);
    const auto help = inspect({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("inspect [--json] MOVIE..."), std::string::npos);
}

// One run gets a dated and tagged movie that cannot be played and a path that does not exist. Both
// must appear in the answer in the order given, each with its own result.
TEST(InspectCommand, ReportsMetadataTrackAndMissingFiles)
{
    TempDir dir;
    // The command's host folders must not be the user's.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const QDateTime start(QDate(2014, 3, 1), QTime(10, 20, 30), QTimeZone::utc());
    const auto movie = dir / "CLIP0001.MP4";
    // This writes boxes without playable video: enough for the date, the zone and the track, but
    // the movie has no length and is reported as not playable.
    fixtures::writeCameraMovie(movie, start.toSecsSinceEpoch(), int16_t{540});
    std::vector<std::string> lines;
    for (int i = 0; i < 11; ++i)
        lines.push_back(fixtures::rmc(10 * 3600 + 20 * 60 + 30 + i, i * 0.1, 20));
    // A sentence without usable fields, placed after the fixes to show that the block is still
    // read with it inside.
    lines.push_back("$GPGGA,not,a,fix");
    testsupport::writeFile(dir / "CLIP0001.LOG", fixtures::block("20140301102030", lines));
    TagTableCache::getGenerator().addTag(0x800, movie.string());
    // The host's export-folder file is left for the program.
    const auto handOver = dir / "data" / "TIL Mac" / "TILFoldersMultiView.xml";
    std::filesystem::create_directories(handOver.parent_path());
    testsupport::writeFile(handOver, "<plist/>");
    ASSERT_TRUE(std::filesystem::exists(handOver));

    const auto result = inspect({"--json", movie.string(), (dir / "missing.mp4").string()});
    EXPECT_TRUE(std::filesystem::exists(handOver));
    // A movie could not be read: status 1, and still every entry is listed.
    ASSERT_EQ(result.exitCode, 1) << result.output;
    const QJsonArray movies = moviesOf(result.output);
    ASSERT_EQ(movies.size(), 2) << result.output;

    const QJsonObject clip = movies[0].toObject();
    const std::set<QString> expectedKeys{
        "path",          "playable",    "reason",          "protected",      "duration",    "width",      "height",
        "frameRate",
        "portrait",      "dateTaken",   "timeZoneMinutes", "hasGPSTrackLog", "hasGPS",      "fixes",      "distanceKm",
        "distanceMiles", "maxSpeedKmh", "averageSpeedKmh", "firstFixTime",   "lastFixTime", "displayDate", "gps"};
    // Compares the full key set, so a new field in the answer has to be added here too. Keys such
    // as "error" and "damaged" are absent because they are written only for entries they apply to.
    EXPECT_EQ(keysOf(clip), expectedKeys);
    EXPECT_EQ(clip["gps"].toObject()["source"].toString(), "camera log");
    EXPECT_EQ(clip["gps"].toObject()["firstFix"].toObject()["time"].toString(), "2014-03-01T10:20:30Z");
    EXPECT_EQ(clip["dateTaken"].toString(), "2014-03-01T10:20:30Z");
    EXPECT_EQ(clip["timeZoneMinutes"].toInt(), 540);
    EXPECT_TRUE(clip["hasGPSTrackLog"].toBool());
    EXPECT_TRUE(clip["hasGPS"].toBool());
    EXPECT_FALSE(clip["playable"].toBool());
    EXPECT_EQ(clip["fixes"].toInt(), 1); // the box-only movie lasts 0 s: only the fix at its start
    // 10:20:30 as second of the day, 36000 + 1200 + 30.
    EXPECT_EQ(clip["firstFixTime"].toInt(), 37230);
    EXPECT_EQ(clip["displayDate"].toString(), "2014-03-01T10:20:30Z");

    const QJsonObject missing = movies[1].toObject();
    EXPECT_EQ(missing["error"].toString(), "no such file");
    EXPECT_FALSE(missing["playable"].toBool());
    EXPECT_TRUE(missing["dateTaken"].isNull());
    // An entry that could not be opened has no track figures at all, rather than zeros that could
    // be taken for a real result.
    EXPECT_FALSE(missing.contains("fixes"));

    // Without --json the same fields come as a table, and the exit status follows the same rule.
    const auto table = inspect({movie.string()});
    EXPECT_EQ(table.exitCode, 1); // the box-only movie cannot be played
    EXPECT_NE(table.output.find("timeZoneMinutes  540"), std::string::npos) << table.output;
}

// Neither path is a movie, yet the command goes on after the folder and lists both. The folder
// gets an error text; the text file can be read, so it is merely not playable.
TEST(InspectCommand, FoldersAndNonMoviesAreReportedOnTheirEntry)
{
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const auto text = dir / "notes.MP4";
    testsupport::writeFile(text, "not a movie at all");
    const auto result = inspect({"--json", dir.path().string(), text.string()});
    ASSERT_EQ(result.exitCode, 1) << result.output;
    const QJsonArray movies = moviesOf(result.output);
    ASSERT_EQ(movies.size(), 2) << result.output;
    EXPECT_EQ(movies[0].toObject()["error"].toString(), "is a folder");
    EXPECT_FALSE(movies[0].toObject()["playable"].toBool());
    // A readable file that is no movie is simply not playable, without a date.
    EXPECT_FALSE(movies[1].toObject()["playable"].toBool());
    EXPECT_TRUE(movies[1].toObject()["dateTaken"].isNull());
}

TEST(InspectCommand, TrackFiguresOfAPlayableMovie)
{
    // The movie has to be really encoded here to have a length and a frame rate, which the box
    // writer cannot provide.
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const auto movie = dir / "CLIP0002.MP4";
    // The creation time equals the heading of the log block below; without it the movie would have
    // no start by which to find its block.
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=5", "-c:v", "libx264",
                                     "-metadata", "creation_time=2014-03-01T10:20:30Z", movie.string()}));
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) // 20 s of fixes, the movie lasts 5 s
        lines.push_back(fixtures::rmc(37230 + i, i * 0.1, 10 + i));
    testsupport::writeFile(dir / "CLIP0002.LOG", fixtures::block("20140301102030", lines));
    TagTableCache::getGenerator().addTag(0x800, movie.string());

    // The option may follow the movie.
    const auto result = inspect({movie.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QJsonObject clip = moviesOf(result.output)[0].toObject();
    EXPECT_TRUE(clip["playable"].toBool());
    EXPECT_EQ(clip["width"].toInt(), 64);
    EXPECT_DOUBLE_EQ(clip["frameRate"].toDouble(), 10);
    EXPECT_EQ(clip["fixes"].toInt(), 6); // seconds 0 to 5 inclusive
    EXPECT_EQ(clip["lastFixTime"].toInt(), 37235);
    // Speed grows by one knot a second from 10, so the last fix inside the movie, i = 5, is the
    // fastest: 15 knots is 17.26 mph or 27.78 km/h. Counting fixes past the movie's end would give
    // up to 29 knots.
    EXPECT_NEAR(clip["maxSpeedKmh"].toDouble(), 15 * 1.1507790088653564 * 1.609344, 1e-4);
    // Six fixes make five steps of 0.1852 km, 0.926 km together. A minute of latitude is only
    // about a nautical mile, hence the wide tolerance.
    EXPECT_NEAR(clip["distanceKm"].toDouble(), 5 * 0.1 * 1.852, 0.01); // 0.1 minute of latitude a second
    // The average comes from distance over time, not from the logged speeds: 0.926 km in 5 s is
    // about 667 km/h, far above the 27.78 km/h maximum, because the test's positions and speeds
    // are unrelated.
    EXPECT_NEAR(clip["averageSpeedKmh"].toDouble(), clip["distanceKm"].toDouble() / (5 / 3600.0), 1e-9);
}

// The whole movie and its truncated copy are inspected in one run, so the figures of the first
// serve as the reference for the second.
TEST(InspectCommand, AMovieCutShortIsPlayableAsFarAsItsDataGoes)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const auto movie = dir / "CLIP0003.MP4";
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=5", "-c:v", "libx264",
                                     movie.string()}));
    const auto cut = dir / "CUT0003.MP4";
    ASSERT_TRUE(testsupport::makeTruncatedCopy(movie, cut));

    const auto result = inspect({"--json", movie.string(), cut.string()});
    // Damage alone does not raise the status: the copy still plays up to the cut.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QJsonArray movies = moviesOf(result.output);
    ASSERT_EQ(movies.size(), 2) << result.output;
    const QJsonObject whole = movies[0].toObject(), damaged = movies[1].toObject();
    EXPECT_FALSE(whole.contains("damaged"));
    EXPECT_TRUE(damaged["playable"].toBool());
    EXPECT_TRUE(damaged["damaged"].toBool());
    // The copy's index still promises the full length, so that is reported apart from the duration
    // its data really covers.
    EXPECT_DOUBLE_EQ(damaged["indexedDuration"].toDouble(), whole["duration"].toDouble());
    EXPECT_GT(damaged["duration"].toDouble(), 1.0);
    EXPECT_LT(damaged["duration"].toDouble(), 4.5);

    const auto table = inspect({cut.string()});
    // The leading line break and trailing space pin the match to the table row, since diagnostics
    // mixed into the output may contain the same word.
    const size_t line = table.output.find("\ndamaged ");
    ASSERT_NE(line, std::string::npos) << table.output;
    // The searched text is 9 characters long, so line + 8 is the space after the name. Skipping
    // the padding from there leads to the value, and taking five characters proves that the line
    // ends right after "true".
    EXPECT_EQ(table.output.substr(table.output.find_first_not_of(' ', line + 8), 5), "true\n");
}
