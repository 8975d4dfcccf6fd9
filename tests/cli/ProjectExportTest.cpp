// orbalo-cli export and still with --project: the saved edit is exported as the
// window exports it (the same pictures frame for frame and the same sound),
// options beside --project override the project and say so, and a project
// that cannot be used is named with its problem.
#include "session/ExportRun.h"
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"
#include "model/OpenedMovies.h"

#include "render/StillPicture.h"

#include "TestSupport.h"
#include "TrackFixtures.h"

#include <QImage>

#include "DemoMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::runCommand;

namespace {

// The demo movies are made once for the suite, while each test gets a new session, edits it and
// saves it as a project. The tests then run the command-line program on the saved file and compare
// its result with what the session itself produces.
class ProjectExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // dir_ stays null here. SetUp makes the same check and skips the test before anything uses
        // dir_, and deleting null at the end does nothing.
        if (!testsupport::haveFfmpeg())
            return;
        dir_ = new testsupport::TempDir;
        const auto footage = testsupport::demoMovies(dir_->path() / "footage", 2, 3, QSize(320, 180));
        ASSERT_EQ(footage.size(), 2u);
        movies_ = {footage[0], footage[1]};
    }
    // The folder is shared by all tests of the suite, so it goes only after the last one. Files in
    // it are seen by later tests unless they are written again, as SetUp does with ride.orbalo.
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        OpeningRequest request;
        request.movies = movies_;
        request.exportDir = (dir_->path() / "window").string();
        // The folder is made before the session is opened with it as its export folder.
        fs::create_directories(*request.exportDir);
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        // An edit of every kind, as the window makes them.
        session.swapMovies();
        session.setMirrored(0, true);
        session.setMainSound(0);
        session.setMainGPS(1);
        session.setTheme(Theme::B);
        session.setLayout(MovieLayout::Stacked);
        session.setTitle("Two riders");
        // The segments are changed on a copy of all choices, which goes back as one named edit:
        // half speed from 0.3 to 0.9 s and a reverse from 1.5 to 2.0 s.
        ProjectChoices c = session.choices();
        c.segments = {Segment::speed({0.3, 0.9}, {0.5f, "x1/2"}), Segment::reverse({1.5, 2.0})};
        session.edit(QStringLiteral("Change Segments"), c);
        // The tests that compare results give these values to the program again as --units,
        // --setting and, for the export, --preset. A change here has to be made in those command
        // lines too, or the two results differ.
        session.setMetric(true);
        session.setExportSetting(2);
        session.setEncoderPreset("ultrafast");
        projectPath = (dir_->path() / "ride.orbalo").string();
        // write answers with no value on success, so anything else is a problem and fails the
        // set-up.
        ASSERT_EQ(projectfile::write(projectPath, session.project(projectPath)), std::nullopt);
    }

    // The decoded pictures' or sound's checksums, one line per frame.
    static std::string frameSums(const std::string& movie, const char* stream)
    {
        // Each call writes the same sums.txt, and its content is read into a string before the
        // next call replaces it.
        const fs::path sums = dir_->path() / "sums.txt";
        // The stream is "v" or "a", giving a map of 0:v or 0:a. When ffmpeg fails the answer is
        // empty, and two empty answers would be equal, so callers that compare sums first check
        // that one is not empty.
        if (!testsupport::ffmpeg({"-i", movie, "-map", std::string("0:") + stream, "-f", "framemd5", sums.string()}))
            return {};
        std::istringstream in(testsupport::readFile(sums));
        std::string line, kept;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#')
                kept += line + "\n";
        return kept;
    }
    // The lowest picture-to-picture PSNR of two movies of the same number of
    // frames (none when the numbers differ). The encoder's rate control, run on
    // several threads under a bit-rate ceiling, is not repeatable to the bit: on
    // a loaded machine two exports of the same pictures differ by 48-64 dB. A
    // picture that is really another (a frame early, a meter's digit changed)
    // lies below 40 dB.
    static std::optional<double> lowestPsnr(const std::string& a, const std::string& b)
    {
        // Every kept line ends with one newline, so counting newlines counts frames.
        const auto count = [](const std::string& sums) { return std::count(sums.begin(), sums.end(), '\n'); };
        // The lengths are compared first, because the lowest PSNR of the frames does not tell that
        // some are missing.
        if (count(frameSums(a, "v")) != count(frameSums(b, "v")))
            return std::nullopt;
        const fs::path stats = dir_->path() / "psnr.txt";
        // The null output throws the pictures away; the result comes only from the stats file, one
        // line per frame pair.
        if (!testsupport::ffmpeg(
                {"-i", a, "-i", b, "-lavfi", "[0:v][1:v]psnr=stats_file=" + stats.string(), "-f", "null", "-"}))
            return std::nullopt;
        std::istringstream in(testsupport::readFile(stats));
        std::string line;
        // 1000 also stands in for "inf", which the filter writes for identical pictures. Two equal
        // movies therefore give 1000, and one differing frame pulls the result down.
        double lowest = 1000;
        while (std::getline(in, line)) {
            const auto at = line.find("psnr_avg:");
            if (at == std::string::npos)
                continue;
            // The label "psnr_avg:" has 9 characters, and the value runs from there to the next
            // space. With the label at 30 and "64.12" behind it, the space is at 44 and the length
            // is 44 - 30 - 9 = 5.
            const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
            lowest = std::min(lowest, value == "inf" ? 1000.0 : std::stod(value));
        }
        return lowest;
    }

    // Static because SetUpTestSuite runs before any fixture object exists; gtest makes a new
    // object for each test.
    static inline testsupport::TempDir* dir_ = nullptr;
    static inline std::vector<std::string> movies_;
    // A member of the fixture object, so an edit made in one test does not reach the next.
    ProjectSession session{SessionServices::own()};
    std::string projectPath;
};

TEST_F(ProjectExportTest, TheExportOfASavedProjectIsTheExportOfItsSession)
{
    ExportRun run(session);
    const ExportRunResult fromWindow = run.runAndWait([] { return false; });
    ASSERT_EQ(fromWindow.code, kExportSucceeded) << fromWindow.failureReason;

    const fs::path out = dir_->path() / "cli";
    fs::create_directories(out);
    const auto r = runCommand({cliPath().string(), "export", "--project", projectPath, "--setting", "2", "--preset",
                               "ultrafast", "--units", "metric", "--out", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string fromCli = testsupport::lastLine(r.output);
    ASSERT_TRUE(fs::exists(fromCli)) << r.output;
    EXPECT_EQ(r.output.find("overrides"), std::string::npos) << "no option overrides the project here";

    // Every picture is the window's, frame for frame; the sound is the same to the sample.
    ASSERT_FALSE(frameSums(fromWindow.outputPath, "v").empty());
    const auto psnr = lowestPsnr(fromWindow.outputPath, fromCli);
    ASSERT_TRUE(psnr) << "not as many frames";
    EXPECT_GT(*psnr, 45.0);
    const std::string sound = frameSums(fromWindow.outputPath, "a");
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(frameSums(fromCli, "a"), sound);
}

TEST_F(ProjectExportTest, AStillOfASavedProjectIsTheSessionsAndOptionsOverrideIt)
{
    const double at = 2.2;
    const QImage expected = composeStillPicture(session.exportDescription(), session.outputSize(), at);
    ASSERT_FALSE(expected.isNull());
    const std::string png = (dir_->path() / "still.png").string();
    auto r = runCommand({cliPath().string(), "still", "--project", projectPath, "--setting", "2", "--units", "metric",
                         "--at", "2.2", png});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(QImage(QString::fromStdString(png)).convertToFormat(expected.format()), expected);

    // The theme given beside the project wins, and the user is told (the picture before replaced as asked).
    r = runCommand({cliPath().string(), "still", "--project", projectPath, "--setting", "2", "--units", "metric",
                    "--theme", "C", "--force", "--at", "2.2", png});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("--theme overrides the project's theme"), std::string::npos) << r.output;
    ProjectChoices c = session.choices();
    c.theme = Theme::C;
    session.edit(QStringLiteral("Change Theme"), c);
    const QImage themeC = composeStillPicture(session.exportDescription(), session.outputSize(), at);
    EXPECT_EQ(QImage(QString::fromStdString(png)).convertToFormat(themeC.format()), themeC);
}

// --track beside --project: the file given replaces the project's track of
// that movie (a place of the project, as --mirror counts), and the still is
// the session's with that track file chosen.
TEST_F(ProjectExportTest, ATrackFileGivenBesideAProjectIsThatMoviesTrack)
{
    const auto date = session.contents().itemList()[1]->dateTaken();
    ASSERT_TRUE(date);
    // Westward from 1 degree east, from 5 s before the movie: not the camera's log.
    auto path = testsupport::eastwardPath(double(date->toSecsSinceEpoch()) - 5, 30);
    for (auto& p : path)
        p.longitude = 2.0 - p.longitude;
    const fs::path gpx = dir_->path() / "west.gpx";
    testsupport::writeFile(gpx, testsupport::gpxText(path));
    const std::string png = (dir_->path() / "still-track.png").string();
    auto r = runCommand({cliPath().string(), "still", "--project", projectPath, "--setting", "2", "--units", "metric",
                         "--track", "1:" + gpx.string(), "--force", "--at", "2.2", png});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("--track overrides the project's track files"), std::string::npos) << r.output;
    ASSERT_EQ(session.setTrackFile(1, gpx.string()), std::nullopt);
    const QImage expected = composeStillPicture(session.exportDescription(), session.outputSize(), 2.2);
    EXPECT_EQ(QImage(QString::fromStdString(png)).convertToFormat(expected.format()), expected);

    // A place the project has not, and an offset for a movie without a track file.
    const std::string refused = (dir_->path() / "refused.png").string();
    r = runCommand({cliPath().string(), "still", "--project", projectPath, "--track", "2:" + gpx.string(), "--at",
                    "1", refused});
    EXPECT_EQ(r.exitCode, 64) << r.output;
    EXPECT_NE(r.output.find("--track 2 names no movie of the project"), std::string::npos) << r.output;
    r = runCommand(
        {cliPath().string(), "still", "--project", projectPath, "--track-offset", "0:5", "--at", "1", refused});
    EXPECT_EQ(r.exitCode, 64) << r.output;
    EXPECT_NE(r.output.find("--track-offset 0 names a movie without a track file in the project"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(refused));
}

TEST_F(ProjectExportTest, AProjectThatCannotBeUsedIsNamedWithItsProblem)
{
    const fs::path broken = dir_->path() / "broken.orbalo";
    // The JSON stops before its closing brace, so it cannot be parsed even though the format and
    // version look right.
    testsupport::writeFile(broken, "{\"format\": \"orbalo-project\", \"version\": 1");
    auto r = runCommand({cliPath().string(), "export", "--project", broken.string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("broken.orbalo"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not a project"), std::string::npos) << r.output;

    // Movies beside the project are not the project's movies.
    r = runCommand({cliPath().string(), "export", "--project", projectPath, movies_[0]});
    EXPECT_EQ(r.exitCode, 64) << r.output;
    // An option naming a movie the project does not have.
    r = runCommand({cliPath().string(), "still", "--project", projectPath, "--mirror", "3", "--at", "1",
                    (dir_->path() / "x.png").string()});
    EXPECT_EQ(r.exitCode, 64) << r.output;
    EXPECT_NE(r.output.find("--mirror 3 names no movie"), std::string::npos) << r.output;

    // A movie of the project that is gone is named.
    const fs::path lonely = dir_->path() / "lonely";
    // The movie is copied to a folder of its own, because it is deleted below and the movies in
    // movies_ serve the whole suite.
    fs::create_directories(lonely);
    fs::copy_file(movies_[0], lonely / "solo.MP4");
    ProjectSession one(SessionServices::own());
    OpeningRequest request;
    request.movies = {(lonely / "solo.MP4").string()};
    ASSERT_EQ(one.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    const std::string soloProject = (lonely / "solo.orbalo").string();
    ASSERT_EQ(projectfile::write(soloProject, one.project(soloProject)), std::nullopt);
    // Removed only now: the movie had to be there for the session to open it and for the project
    // to be written.
    fs::remove(lonely / "solo.MP4");
    r = runCommand({cliPath().string(), "export", "--project", soloProject});
    EXPECT_EQ(r.exitCode, 5) << r.output; // a movie is missing, as for movies given by name
    EXPECT_NE(r.output.find("missing: solo.MP4"), std::string::npos) << r.output;
}

TEST_F(ProjectExportTest, AnOptionErrorIsTheSameWithAndWithoutAProject)
{
    const struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* says;
    } cases[] = {
        {"a segment outside the timeline", {"--slow", "100-110:x1/2"}, "--slow 100-110:x1/2 lies outside the timeline"},
        {"a segment ending at 1e300 s", {"--reverse", "1-1e300"}, "--reverse 1-1e300 lies outside the timeline"},
        {"a value left out at the end", {"--title"}, "--title needs a value"},
        {"a value left out before another option", {"--title", "--setting", "2"}, "--title needs a value"},
        {"a second project", {"--project", "other.orbalo"}, "--project is given twice"},
    };
    for (const Case& c : cases) {
        for (const bool withProject : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withProject ? " with --project" : " with movies"));
            std::vector<std::string> argv{cliPath().string(), "export"};
            if (withProject) {
                argv.insert(argv.end(), {"--project", projectPath});
            } else {
                argv.insert(argv.end(), movies_.begin(), movies_.end());
                // The rule of a second project holds whatever came first.
                if (std::string(c.name) == "a second project")
                    argv.insert(argv.end(), {"--project", projectPath});
            }
            argv.insert(argv.end(), c.options.begin(), c.options.end());
            const auto r = runCommand(argv);
            EXPECT_EQ(r.exitCode, 64) << r.output;
            EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
            EXPECT_LT(r.output.size(), 2000u) << "no number of 300 digits";
        }
    }
}

// Runs scripts/batch-export with two jobs at once on two good projects and a broken one. The
// broken one must make the whole run fail without keeping the others from being exported.
TEST_F(ProjectExportTest, BatchExportMakesEveryMovieAndNamesTheProjectThatFailed)
{
    if (runCommand({"sh", "-c", "command -v parallel"}).exitCode != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    const fs::path batch = dir_->path() / "batch";
    fs::create_directories(batch / "out");
    // Both copies hold the same edit and export to one folder, so the two movies have to get
    // different names. The copies also lie one folder deeper than the original, and the movies
    // must still be found from there.
    fs::copy_file(projectPath, batch / "first.orbalo");
    fs::copy_file(projectPath, batch / "second.orbalo");
    testsupport::writeFile(batch / "broken.orbalo", "{\"format\": \"orbalo-project\", \"version\": 1, \"movies\": [");
    // The broken project stands between the good ones, so a run that stopped at the first failure
    // would miss the second. What follows "--" are the options of the exports.
    const auto r = runCommand({(testsupport::sourceDir() / "scripts" / "batch-export").string(), "-j", "2", "--cli",
                               cliPath().string(), (batch / "first.orbalo").string(),
                               (batch / "broken.orbalo").string(), (batch / "second.orbalo").string(), "--",
                               "--setting", "2", "--preset", "ultrafast", "--out", (batch / "out").string()});
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("FAILED " + (batch / "broken.orbalo").string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not a project"), std::string::npos) << r.output; // what orbalo-cli said of it
    EXPECT_NE(r.output.find("exported " + (batch / "first.orbalo").string() + " -> "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("exported " + (batch / "second.orbalo").string() + " -> "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("2 exported, 1 failed"), std::string::npos) << r.output;
    size_t movies = 0;
    // Adds 1 for each name that does not begin with a dot, so hidden entries are left out of the
    // count.
    for (const auto& entry : fs::directory_iterator(batch / "out"))
        movies += entry.path().filename().string()[0] != '.';
    EXPECT_EQ(movies, 2u) << r.output;
}

} // namespace
