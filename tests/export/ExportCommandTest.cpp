// orbalo-cli export, still and demo, run as the user runs them.
#include "TestSupport.h"

#include "model/MP4Decoder.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::runCommand;

namespace {

// Small demo footage shared by the tests of this file (6 s, enough for sound matching).
class ExportCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new testsupport::TempDir;
        // Every support, config and temporary folder of the tool goes to the test's folder.
        setenv("HOME", home_->path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_->path() / "config").c_str(), 1);
        setenv("TMPDIR", (home_->path() / "tmp").c_str(), 1);
        fs::create_directories(home_->path() / "tmp");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        footage_ = home_->path() / "footage";
        auto r = runCommand({cliPath().string(), "demo", "--seconds", "6", "--size", "320x180", footage_.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }
    static std::string movie(char camera) { return (footage_ / (std::string("ZNT") + camera + "0001.MP4")).string(); }
    static std::string lastLine(const std::string& output)
    {
        std::string text = output;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto nl = text.rfind('\n');
        return nl == std::string::npos ? text : text.substr(nl + 1);
    }
    static std::vector<std::string> hiddenFiles(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 1 && name[0] == '.' && name != ".HashTable.xml")
                names.push_back(name);
        }
        return names;
    }

    static testsupport::TempDir* home_;
    static fs::path footage_;
};

testsupport::TempDir* ExportCommand::home_ = nullptr;
fs::path ExportCommand::footage_;

TEST_F(ExportCommand, UsageErrors)
{
    const std::string a = movie('A'), b = movie('B');
    const std::vector<std::vector<std::string>> cases = {
        {"export"},
        {"export", "--layout", "3", a, b},
        {"export", "--theme", "D", a},
        {"export", "--sync", "5", "--start", "1=2", a, b},
        {"export", "--mirror", "2", a, b},
        {"export", "--setting", "3", a},
        {"export", "--slow", "1-2:x3", a},
        {"export", a, a, a, a, a},
        {"export", "--frobnicate", a},
        {"still", a, "out.png"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv{cliPath().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = runCommand(argv);
        EXPECT_EQ(r.exitCode, 64) << args[1] << " ... " << r.output;
    }
    EXPECT_EQ(runCommand({cliPath().string(), "export", "--help"}).exitCode, 0);
}

TEST_F(ExportCommand, ExportsTwoMatchedMoviesWithSegments)
{
    const fs::path out = home_->path() / "out";
    fs::create_directories(out);
    // The standard error goes to a file: the standard output holds only the movie's path.
    const fs::path errors = home_->path() / "export-errors.txt";
    auto r = runCommand({"sh", "-c", "exec \"$0\" \"$@\" 2>" + errors.string(), cliPath().string(), "export",
                         "--setting", "2", "--sync", "5", "--theme", "B", "--layout", "0", "--title", "Lake ride",
                         "--slow", "0.5-1:x1/2", "--slow", "1.5-2.5:x2", "--reverse", "3-3.5", "--units", "imperial",
                         "--out", out.string(), movie('A'), movie('B')});
    ASSERT_EQ(r.exitCode, 0) << r.output << testsupport::readFile(errors);
    const std::string path = lastLine(r.output);
    EXPECT_EQ(r.output, path + "\n");
    // The run's working folders (extracted sound, the sound track) are gone.
    // (Qt may keep its runtime folder there when the session has none.)
    for (const auto& e : fs::directory_iterator(home_->path() / "tmp"))
        if (e.path().filename().string().rfind("runtime-", 0) != 0)
            ADD_FAILURE() << "left behind: " << e.path();
    EXPECT_EQ(fs::path(path).parent_path(), out);
    ASSERT_TRUE(fs::exists(path)) << r.output;
    EXPECT_TRUE(hiddenFiles(out).empty());
    // The recording's wall-clock time: the demo records at 09:30 in UTC+2.
    MP4Decoder decoder(path);
    ASSERT_TRUE(decoder.ParseMovie());
    double seconds = 0;
    ASSERT_TRUE(decoder.TimeIntervalSince1970(&seconds));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc()).time().toString("HH:mm").toStdString(),
              "09:30");
    // The log of this run holds the start and the finish line.
    bool logged = false;
    for (const auto& e : fs::recursive_directory_iterator(home_->path() / "data")) {
        const std::string text = testsupport::readFile(e.path());
        if (e.path().filename().string().rfind("TILLog.", 0) == 0 &&
            text.find("-[ORBEditMovieController startWriting] - line: 868: ") != std::string::npos &&
            text.find(" - Orbalo - finish exporting!") != std::string::npos)
            logged = true;
    }
    EXPECT_TRUE(logged);
}

TEST_F(ExportCommand, SoundMatchingFindsTheDemoOffset)
{
    // The second demo camera starts 1.5 s later into the shared scene.
    auto r = runCommand({"sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", cliPath().string(), "sync", "--json",
                         "--range", "5", movie('A'), movie('B')});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
    const QJsonArray offsets = result.value("offsets").toArray();
    ASSERT_EQ(offsets.size(), 1) << r.output;
    EXPECT_NEAR(offsets[0].toDouble(), 1.5, 0.032);
    const QJsonArray starts = result.value("startTimes").toArray();
    ASSERT_EQ(starts.size(), 2) << r.output;
    EXPECT_NEAR(starts[0].toDouble(), 1.5, 0.032);
    EXPECT_DOUBLE_EQ(starts[1].toDouble(), 0.0);
}

TEST_F(ExportCommand, StillWritesTheComposedPicture)
{
    const std::string png = (home_->path() / "still.png").string();
    auto r = runCommand({cliPath().string(), "still", "--setting", "2", "--layout", "2", "--at", "2.5", movie('A'),
                         movie('B'), png});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(1280, 720));
}

TEST_F(ExportCommand, MissingMovieAndUnwritableFolder)
{
    auto r = runCommand({cliPath().string(), "export", (home_->path() / "nope.MP4").string()});
    EXPECT_EQ(r.exitCode, 5) << r.output;
    r = runCommand({cliPath().string(), "export", "--setting", "2", "--out", "/proc", movie('A')});
    EXPECT_EQ(r.exitCode, 3) << r.output;
}

TEST_F(ExportCommand, MovieWithoutSoundIsExplained)
{
    const fs::path silent = home_->path() / "SILENT01.MP4";
    ASSERT_TRUE(testsupport::ffmpeg({"-i", movie('A'), "-an", "-c", "copy", silent.string()}));
    auto r = runCommand({cliPath().string(), "export", "--setting", "2", silent.string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("has no sound"), std::string::npos) << r.output;
    // A still picture needs no sound.
    r = runCommand({cliPath().string(), "still", "--setting", "2", "--at", "1", silent.string(),
                    (home_->path() / "silent.png").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(ExportCommand, InterruptCancelsAndLeavesNoWorkingFile)
{
    const fs::path out = home_->path() / "interrupted";
    fs::create_directories(out);
    const std::string cli = cliPath().string();
    const std::string folder = out.string();
    const std::string a = movie('A');
    pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // Setting 0 makes 1080p at 60 frames per second: long enough to interrupt.
        execl(cli.c_str(), cli.c_str(), "export", "--setting", "0", "--out", folder.c_str(), a.c_str(), nullptr);
        _exit(127);
    }
    // Wait until the working file exists, then interrupt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (hiddenFiles(out).empty() && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            FAIL() << "the export ended before it could be interrupted";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(hiddenFiles(out).empty());
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename(), ".HashTable.xml") << e.path();
}

TEST_F(ExportCommand, AMovieCutShortFailsWithItsNameAndWhereReadingStopped)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "needs the ffmpeg command-line tool";
    // The index at the front survives the cut: the movie still claims its full length.
    const fs::path folder = home_->path() / "cut";
    fs::create_directories(folder);
    const fs::path cut = folder / "ZNTC0001.MP4";
    ASSERT_TRUE(testsupport::ffmpeg({"-i", movie('A'), "-c", "copy", "-movflags", "+faststart", cut.string()}));
    fs::resize_file(cut, fs::file_size(cut) / 2);
    auto r = runCommand({cliPath().string(), "export", "--setting", "2", "--out", folder.string(), cut.string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot read " + cut.string() + " beyond "), std::string::npos) << r.output;
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path(), cut) << "left behind: " << e.path();
}

} // namespace
