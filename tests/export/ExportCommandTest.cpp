// orbalo-cli export, still and demo, run as the user runs them.
#include "DamagedMovies.h"
#include "TestSupport.h"

#include "media/MediaAsset.h"
#include "model/RecordingTimeReader.h"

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
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace orbalo;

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

    // Starts orbalo-cli with the arguments; its output goes to the file (or nowhere).
    static pid_t start(const std::vector<std::string>& args, const fs::path& output = "/dev/null")
    {
        const std::string cli = cliPath().string();
        pid_t pid = fork();
        if (pid == 0) {
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char*> argv{const_cast<char*>(cli.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(cli.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }
    // Waits until the condition holds; false when the process ended first or it took minutes.
    template <typename Condition> static bool waitWhileRunning(pid_t pid, Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (!condition()) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    static int exitStatus(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // What runs left in the temporary folder (Qt may keep its runtime folder there).
    static std::vector<std::string> temporaryLeftovers()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home_->path() / "tmp"))
            if (e.path().filename().string().rfind("runtime-", 0) != 0)
                names.push_back(e.path().filename().string());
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
        {"export", "--setting", "4", a},
        {"export", "--slow", "1-2:x3", a},
        {"export", a, a, a, a, a},
        {"export", "--frobnicate", a},
        {"export", a, "--frobnicate"},
        {"still", a, "out.png"},
        // An empty folder name is no folder (it used to mean beside the movie).
        {"export", "--out", "", a},
        // Segments that collide, are shorter than a frame or lie beyond the 6 s timeline.
        {"export", "--slow", "1-2:x2", "--slow", "1.5-3:x1/2", a},
        {"export", "--reverse", "1-3", "--slow", "2-4:x2", a},
        {"export", "--slow", "1-1.01:x2", a},
        {"export", "--slow", "5-9:x2", a},
        {"still", "--at", "1", "--reverse", "4-8", a, "out.png"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv{cliPath().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = runCommand(argv);
        EXPECT_EQ(r.exitCode, 64) << args[1] << " ... " << r.output;
        // Refused before any work.
        EXPECT_EQ(r.output.find("extracting the sound"), std::string::npos) << r.output;
    }
    EXPECT_EQ(runCommand({cliPath().string(), "export", "--help"}).exitCode, 0);
}

TEST_F(ExportCommand, ExportsTwoMatchedMoviesWithSegments)
{
    const fs::path out = home_->path() / "out";
    fs::create_directories(out);
    // The standard error goes to a file: the standard output holds only the movie's path.
    const fs::path errors = home_->path() / "export-errors.txt";
    auto r = runCommand({"sh",
                         "-c",
                         "exec \"$0\" \"$@\" 2>" + errors.string(),
                         cliPath().string(),
                         "export",
                         "--setting",
                         "2",
                         "--sync",
                         "5",
                         "--theme",
                         "B",
                         "--layout",
                         "0",
                         "--title",
                         "Lake ride",
                         "--slow",
                         "0.5-1:x1/2",
                         "--slow",
                         "1.5-2.5:x2",
                         "--reverse",
                         "3-3.5",
                         "--units",
                         "imperial",
                         "--out",
                         out.string(),
                         movie('A'),
                         movie('B')});
    ASSERT_EQ(r.exitCode, 0) << r.output << testsupport::readFile(errors);
    const std::string path = testsupport::lastLine(r.output);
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
    RecordingTimeReader decoder(path);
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
    auto r = runCommand({"sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", cliPath().string(), "sync", "--json", "--range",
                         "5", movie('A'), movie('B')});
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
    auto r = runCommand(
        {cliPath().string(), "still", "--setting", "2", "--layout", "2", "--at", "2.5", movie('A'), movie('B'), png});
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
    // A folder that is missing or a file is told as such, before any work.
    testsupport::writeFile(home_->path() / "a-file", "x");
    const struct {
        fs::path out;
        const char* says;
    } cases[] = {{home_->path() / "no-such-folder", "does not exist"}, {home_->path() / "a-file", "is a file"}};
    for (const auto& c : cases) {
        r = runCommand({cliPath().string(), "export", "--setting", "2", "--out", c.out.string(), movie('A')});
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("extracting the sound"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(home_->path() / "no-such-folder"));
}

TEST_F(ExportCommand, DemoKeepsTheUsersFiles)
{
    const fs::path folder = home_->path() / "camera-folder";
    fs::create_directories(folder);
    for (const char* name : {"ZNTB0001.LOG", ".HashTable.xml"}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        testsupport::writeFile(folder / name, "the user's own");
        auto r = runCommand({cliPath().string(), "demo", "--seconds", "1", "--size", "64x64", folder.string()});
        EXPECT_EQ(r.exitCode, 73) << r.output;
        EXPECT_NE(r.output.find((folder / name).string()), std::string::npos) << r.output;
        EXPECT_EQ(testsupport::readFile(folder / name), "the user's own");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << name;
    }
    // Asked to, it replaces them.
    auto r = runCommand({cliPath().string(), "demo", "--force", "--seconds", "1", "--size", "64x64", folder.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(folder / "ZNTA0001.MP4"));
    EXPECT_TRUE(fs::exists(folder / "ZNTB0001.LOG"));
}

// Movies without sound (drones, time-lapses) are exported with a silent
// track; a silent movie chosen for the sound beside one with sound is explained.
TEST_F(ExportCommand, MoviesWithoutSoundExportWithASilentTrack)
{
    const fs::path silent = home_->path() / "SILENT01.MP4", silent2 = home_->path() / "SILENT02.MP4";
    for (const auto& path : {silent, silent2})
        ASSERT_TRUE(testsupport::ffmpeg({"-i", movie('A'), "-an", "-c", "copy", path.string()}));
    const fs::path out = home_->path() / "out";
    fs::create_directories(out);
    auto r = runCommand({cliPath().string(), "export", "--setting", "2", "--slow", "0.5-1:x1/2", "--out",
                         out.string(), silent.string(), silent2.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string path = testsupport::lastLine(r.output);
    ASSERT_TRUE(fs::exists(path)) << r.output;
    const auto probe = testsupport::runCommand({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type",
                                                "-of", "default=nw=1", path});
    EXPECT_NE(probe.output.find("codec_type=audio"), std::string::npos) << probe.output;
    const auto level = testsupport::runCommand(
        {"ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af", "volumedetect", "-vn", "-f", "null", "-"});
    EXPECT_NE(level.output.find("max_volume: -91"), std::string::npos) << level.output; // digital silence

    r = runCommand({cliPath().string(), "export", "--setting", "2", "--sound", "1", movie('A'), silent.string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("has no sound"), std::string::npos) << r.output;
    // A still picture needs no sound.
    r = runCommand({cliPath().string(), "still", "--setting", "2", "--at", "1", silent.string(),
                    (home_->path() / "silent.png").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(ExportCommand, ATemporaryFolderNamingAFileIsReplacedAndToldOnce)
{
    // TMPDIR and the runtime folder both name a file: the working files must go elsewhere.
    const fs::path file = home_->path() / "not-a-folder";
    testsupport::writeFile(file, "x");
    const fs::path out = home_->path() / "out-replaced";
    fs::create_directories(out);
    auto r = runCommand({"env", "TMPDIR=" + file.string(), "XDG_RUNTIME_DIR=" + file.string(), cliPath().string(),
                         "export", "--setting", "2", "--out", out.string(), movie('A'), movie('B')});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string told = "The temporary folder \"" + file.string() + "\" cannot be used";
    const size_t at = r.output.find(told);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(told, at + 1), std::string::npos) << "told once: " << r.output;
    EXPECT_NE(r.output.find("The runtime folder \"" + file.string() + "\""), std::string::npos) << r.output;
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().filename().string()[0] != '.')
            written.push_back(e.path().string());
    ASSERT_EQ(written.size(), 1u) << r.output;
    const auto asset = media::MediaAsset::assetWithPath(written.front());
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->firstTrack(media::MediaType::Audio)) << "the movie has its sound: " << written.front();
}

TEST_F(ExportCommand, AMovieThatCannotBeUsedIsNamed)
{
    const fs::path garbled = home_->path() / "GARB0001.MP4";
    ASSERT_TRUE(testsupport::makeGarbledCopy(movie('A'), garbled, testsupport::Garbling::PictureSetup));
    for (const char* command : {"export", "still"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{cliPath().string(), command, "--setting", "2"};
        if (std::string(command) == "still")
            args.insert(args.end(), {"--at", "1"});
        args.insert(args.end(), {movie('B'), garbled.string()});
        if (std::string(command) == "still")
            args.push_back((home_->path() / "garbled.png").string());
        const auto r = runCommand(args);
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("the first picture of " + garbled.string() + " cannot be decoded"), std::string::npos)
            << r.output;
    }
}

TEST_F(ExportCommand, InterruptCancelsAndLeavesNoWorkingFile)
{
    // Ctrl-C, a closed terminal and Ctrl-\\ all cancel cleanly.
    for (int signal : {SIGINT, SIGHUP, SIGQUIT}) {
        const fs::path out = home_->path() / ("interrupted-" + std::to_string(signal));
        fs::create_directories(out);
        // Setting 0 makes 1080p at 60 frames per second: long enough to interrupt.
        const pid_t pid = start({"export", "--setting", "0", "--out", out.string(), movie('A')});
        ASSERT_TRUE(waitWhileRunning(pid, [&] { return fs::exists(out / ".ZNTA0001.MP4"); }))
            << "the export ended before it could be interrupted";
        kill(pid, signal);
        EXPECT_EQ(exitStatus(pid), 130) << strsignal(signal);
        EXPECT_TRUE(hiddenFiles(out).empty()) << strsignal(signal);
        for (const auto& e : fs::directory_iterator(out))
            EXPECT_EQ(e.path().filename(), ".HashTable.xml") << e.path();
        EXPECT_TRUE(temporaryLeftovers().empty()) << strsignal(signal);
    }
}

TEST_F(ExportCommand, ClosedPipeCancelsCleanly)
{
    // "| head": the reader goes away after the first byte of the messages.
    const fs::path out = home_->path() / "piped";
    fs::create_directories(out);
    auto r = runCommand({"bash", "-c", "\"$0\" \"$@\" 2>&1 | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}",
                         cliPath().string(), "export", "--setting", "0", "--out", out.string(), movie('A')});
    EXPECT_EQ(r.exitCode, 130) << r.output;
    EXPECT_TRUE(hiddenFiles(out).empty());
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(ExportCommand, KilledExportIsCleanedUpAndAFinishedOneIsNotCancelled)
{
    const fs::path out = home_->path() / "killed";
    fs::create_directories(out);
    testsupport::writeFile(out / ".user-notes", "a hidden file of the user");
    // A kill that nothing can catch leaves the working file and the run's folder.
    const pid_t killed = start({"export", "--setting", "0", "--out", out.string(), movie('A')});
    const fs::path working = out / ".ZNTA0001.MP4";
    ASSERT_TRUE(waitWhileRunning(killed, [&] {
        std::error_code ec;
        return fs::exists(working) && fs::file_size(working, ec) > 0;
    }));
    kill(killed, SIGKILL);
    EXPECT_EQ(exitStatus(killed), 128 + SIGKILL);
    EXPECT_EQ(hiddenFiles(out).size(), 2u);
    EXPECT_FALSE(temporaryLeftovers().empty());

    // The next export into the folder removes them, and nothing else. Its
    // options come after the movie. It is interrupted after its movie got its
    // final name (held there by the folder's table lock): that is a success.
    const int tableLock = open((out / ".HashTable.xml.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(tableLock, LOCK_EX), 0);
    const fs::path output = home_->path() / "finished-output.txt";
    const pid_t pid = start({"export", movie('A'), "--setting", "2", "--out", out.string()}, output);
    const fs::path finished = out / "ZNTA0001.MP4";
    const bool renamed = waitWhileRunning(pid, [&] { return fs::exists(finished); });
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    flock(tableLock, LOCK_UN);
    close(tableLock);
    ASSERT_TRUE(renamed) << testsupport::readFile(output);
    EXPECT_EQ(exitStatus(pid), 0) << testsupport::readFile(output);
    EXPECT_EQ(testsupport::lastLine(testsupport::readFile(output)), finished.string());
    EXPECT_EQ(hiddenFiles(out), std::vector<std::string>{".user-notes"});
    EXPECT_TRUE(temporaryLeftovers().empty());
    const auto tags = [&] {
        auto r = runCommand({cliPath().string(), "inspect", "--json", finished.string()});
        return r.output;
    }();
    EXPECT_NE(tags.find("\"playable\": true"), std::string::npos) << tags;
}

TEST_F(ExportCommand, FullDiskIsCodeFour)
{
    // A small file system of its own for the output, in a mount namespace.
    const fs::path out = home_->path() / "small-disk";
    fs::create_directories(out);
    auto probe = runCommand({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=1m tmpfs \"$0\"", out.string()});
    if (probe.exitCode != 0)
        GTEST_SKIP() << "no mount namespace here: " << probe.output;
    // Noise: the encoder spends its whole bit rate, 25 Mbit/s with setting 0, while the
    // free-space check before writing asks for 14.7 Mbit/s, so the disk fills while writing.
    const fs::path noise = home_->path() / "NOISE001.MP4";
    ASSERT_TRUE(
        testsupport::ffmpeg({"-f", "lavfi", "-i", "nullsrc=s=640x360:r=30:d=3,geq=lum='random(1)*255':cb=128:cr=128",
                             "-f", "lavfi", "-i", "sine=d=3", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "20",
                             "-c:a", "aac", "-shortest", noise.string()}));
    // 3 s need 5,512,500 bytes by the estimate; the disk has 7 MiB, the movie needs over 9 MB.
    auto r =
        runCommand({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=7m tmpfs \"$0\" && exec \"$@\"", out.string(),
                    cliPath().string(), "export", "--setting", "0", "--out", out.string(), noise.string()});
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_NE(r.output.find("not enough free space"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_empty(out)); // the small disk was only ever mounted for that run
}

TEST_F(ExportCommand, AMovieCutShortExportsThePartThatPlaysAndSaysSo)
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
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(cut.string() + " is damaged: only its first "), std::string::npos) << r.output;
    // The result ends where the movie's data does.
    const fs::path written = testsupport::lastLine(r.output);
    ASSERT_TRUE(fs::exists(written)) << r.output;
    const auto inspected = runCommand({cliPath().string(), "inspect", "--json", cut.string(), written.string()});
    const auto doc = QJsonDocument::fromJson(
        QByteArray::fromStdString(inspected.output.substr(inspected.output.find("{\"movies\""))));
    const QJsonArray movies = doc.object()["movies"].toArray();
    ASSERT_EQ(movies.size(), 2) << inspected.output;
    const double readable = movies[0].toObject()["duration"].toDouble();
    EXPECT_LT(readable, 5.0);
    EXPECT_NEAR(movies[1].toObject()["duration"].toDouble(), readable, 0.2) << inspected.output;
    EXPECT_FALSE(movies[1].toObject().contains("damaged"));
}

} // namespace
