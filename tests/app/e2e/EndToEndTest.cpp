// The real program on a private X server without a window manager or a sound
// server: two short movies open, Space and Ctrl+Q arrive as key presses, controls
// are found and pressed by their names through the accessibility tree (a segment
// added and nudged, the total time and the saved movie's length worked out by
// hand), and the program ends with code 0 and leaves no temporary files.
#include "DesktopSession.h"

#include "TestSupport.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <thread>

using namespace orbalo;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

namespace {

std::string xdotool(const std::string& display, std::vector<std::string> args)
{
    setenv("DISPLAY", display.c_str(), 1);
    args.insert(args.begin(), "xdotool");
    const auto r = testsupport::runCommand(args);
    return r.exitCode == 0 ? r.output : std::string();
}

bool haveTools()
{
    for (const char* tool : {"Xvfb", "xdotool"})
        if (testsupport::runCommand({"sh", "-c", std::string("command -v ") + tool}).exitCode != 0)
            return false;
    return testsupport::haveFfmpeg();
}

// recorded: the container's creation time (ISO 8601), none when empty.
void makeMovie(const fs::path& path, const char* pattern, int frequency, int seconds = 2,
               const std::string& recorded = {})
{
    const std::string length = std::to_string(seconds);
    std::vector<std::string> args{"-f", "lavfi", "-i", std::string(pattern) + "=size=320x180:rate=25:duration=" + length,
                                  "-f", "lavfi", "-i", "sine=frequency=" + std::to_string(frequency) + ":duration=" + length,
                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"};
    if (!recorded.empty())
        args.insert(args.end(), {"-metadata", "creation_time=" + recorded});
    args.push_back(path.string());
    testsupport::ffmpeg(args);
}

// Two camera movies of the given length in the work folder: A (test pattern, 440 Hz) and B (bars, 660 Hz).
std::pair<fs::path, fs::path> twoMovies(const TempDir& work, int seconds = 2)
{
    const fs::path a = work / "ZNTA0001.MP4", b = work / "ZNTB0001.MP4";
    makeMovie(a, "testsrc2", 440, seconds);
    makeMovie(b, "smptebars", 660, seconds);
    return {a, b};
}

// A project file of the movies as they are, nothing chosen yet, as the program saves one.
void writeProject(const fs::path& path, const std::vector<fs::path>& movies)
{
    std::string list, order, mirrored, starts;
    for (size_t i = 0; i < movies.size(); ++i) {
        const fs::path& m = movies[i];
        const auto modified = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::file_clock::to_sys(fs::last_write_time(m)).time_since_epoch())
                                  .count();
        const std::string comma = i == 0 ? "" : ", ";
        list += comma + "{\"absolutePath\": \"" + m.string() + "\", \"path\": \"" + m.filename().string() +
            "\", \"size\": " + std::to_string(fs::file_size(m)) + ", \"modified\": " + std::to_string(modified) + "}";
        order += comma + std::to_string(i);
        mirrored += comma + "false";
        starts += comma + "0";
    }
    testsupport::writeFile(path, "{\"format\": \"orbalo-project\", \"version\": 1, \"movies\": [" + list +
                                     "], \"order\": [" + order + "], \"mirrored\": [" + mirrored +
                                     "], \"startTimes\": [" + starts +
                                     "], \"mainSound\": 0, \"mainGPS\": 0, \"routeShown\": true, "
                                     "\"overlaysShown\": true, \"theme\": \"A\", \"layout\": 0, \"title\": \"\", "
                                     "\"segments\": []}");
}

// Whether the first movie is mirrored in a project file's text.
bool firstMirrored(const std::string& project)
{
    const auto at = project.find("\"mirrored\"");
    if (at == std::string::npos)
        return false;
    const auto yes = project.find("true", at), no = project.find("false", at);
    return yes != std::string::npos && (no == std::string::npos || yes < no);
}

// The "timeline" values of the playback statistics lines written so far.
std::vector<double> timelineTimes(const fs::path& stats)
{
    std::vector<double> times;
    std::istringstream in(fs::exists(stats) ? testsupport::readFile(stats) : std::string());
    std::string line;
    const std::string key = "\"timeline\":";
    while (std::getline(in, line)) {
        const auto at = line.find(key);
        if (at != std::string::npos)
            times.push_back(std::stod(line.substr(at + key.size())));
    }
    return times;
}

bool haveProbe()
{
    return testsupport::runCommand({"sh", "-c", "command -v ffprobe"}).exitCode == 0;
}

// The program's main window on the display, focused (without a window manager
// closed windows leave the focus nowhere).
std::string focusMainWindow(const std::string& display)
{
    const std::string window = xdotool(display, {"search", "--onlyvisible", "--name", "^Orbalo$"});
    const std::string id = window.substr(0, window.find('\n'));
    if (!id.empty())
        xdotool(display, {"windowfocus", "--sync", id});
    return id;
}

// Saves the edited movie with Ctrl+E, answering the notice and the result
// with Return; whether the program says it wrote the expected file.
bool exportFromTheKeyboard(const std::string& display, const fs::path& log, e2e::Child& app, const fs::path& saved)
{
    if (focusMainWindow(display).empty())
        return false;
    // Return answers an alert once it is there: pressed until the program goes on.
    const auto answerUntil = [&](const std::string& line) {
        for (int i = 0; i < 300; ++i) {
            if (e2e::waitForLine(log, line, 1s, &app))
                return true;
            xdotool(display, {"key", "Return"});
        }
        return false;
    };
    xdotool(display, {"key", "ctrl+e"});
    return e2e::waitForLine(log, "orbalo: export notice", 60s, &app) && answerUntil("orbalo: export started") &&
        e2e::waitForLine(log, "orbalo: export ended", 600s, &app) && answerUntil("orbalo: export result answered") &&
        fs::exists(saved) &&
        testsupport::readFile(log).find("orbalo: export ended 0 " + saved.string()) != std::string::npos;
}

void quitFromTheKeyboard(const std::string& display)
{
    focusMainWindow(display);
    xdotool(display, {"key", "ctrl+q"});
}

// The streams' codecs and the length of a movie, as ffprobe says them.
std::string probeMovie(const fs::path& movie)
{
    return testsupport::runCommand({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration",
                                    "-of", "default=nw=1", movie.string()})
        .output;
}

std::optional<double> movieLength(const std::string& probe)
{
    const auto at = probe.find("duration=");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(probe.substr(at + 9));
}

// A private folder set and the environment for the program on a display.
struct ProgramFolders {
    fs::path runtime, config, home;
    explicit ProgramFolders(const TempDir& work)
        : runtime(work / "runtime"), config(work / "config"), home(work / "home")
    {
        for (const auto& d : {runtime, config / "TIL Uploader", home})
            fs::create_directories(d);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        // The service check asks a port where nothing listens: no traffic leaves the machine.
        testsupport::writeFile(config / "TIL Uploader" / "LumeriaConfiguration.xml",
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>EnabledDevConfiguration</key>"
                               "<true/><key>UriPersonalSpaceBaseURL</key><string>https://127.0.0.1:1/api</string>"
                               "</dict></plist>");
    }
    std::map<std::string, std::string> environment(const std::string& display, const fs::path& noSound) const
    {
        return {{"DISPLAY", display},
                {"QT_QPA_PLATFORM", "xcb"},
                {"XDG_RUNTIME_DIR", runtime.string()},
                {"XDG_CONFIG_HOME", config.string()},
                {"XDG_DATA_HOME", (home / "data").string()},
                {"HOME", home.string()},
                {"PULSE_SERVER", "unix:" + noSound.string()},
                {"DBUS_SESSION_BUS_ADDRESS", ""},
                {"ORBALO_TRACE", "1"},
                // The English window, whatever the locale of the machine: controls are found by their names.
                {"LANGUAGE", ""},
                {"LC_ALL", ""},
                {"LC_MESSAGES", ""},
                {"LANG", "C.UTF-8"},
                {"LSAN_OPTIONS", "suppressions=" ORBALO_LSAN_SUPPRESSIONS ":print_suppressions=0"}};
    }
};

// Two movies, a private display and an accessibility bus, for tests that use
// the program through the accessibility tree as a screen reader would: the
// program's environment and the driver's.
class AccessibleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTools() || !e2e::AccessibilityBus::available())
            GTEST_SKIP() << "Xvfb, xdotool, ffmpeg or the accessibility tools are missing";
        std::tie(a, b) = twoMovies(work);
        display.emplace();
        ASSERT_TRUE(display->ok()) << "Xvfb did not start";
        bus.emplace(work.path());
        ASSERT_TRUE(bus->ok()) << testsupport::readFile(work / "session-bus.log");
        environment = folders.environment(display->name(), work / "no-sound-server");
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus->address();
        environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }

    // Runs the accessibility driver on a task (none: its first one) until it
    // ends, its output in the log: whether it succeeded, with the log when not.
    ::testing::AssertionResult drive(const std::string& task, const fs::path& driverLog,
                                     const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> command{"/usr/bin/python3", ORBALO_E2E_DIR "/accessibility.py"};
        if (!task.empty())
            command.push_back(task);
        command.insert(command.end(), arguments.begin(), arguments.end());
        e2e::Child driver;
        // Unbuffered, so that a driver stopped at its time limit leaves every line it wrote.
        if (!driver.start(command,
                          {{"DISPLAY", display->name()},
                           {"DBUS_SESSION_BUS_ADDRESS", bus->address()},
                           {"PYTHONUNBUFFERED", "1"}},
                          driverLog))
            return ::testing::AssertionFailure() << "the driver did not start";
        const auto code = driver.wait(600s);
        if (!code)
            return ::testing::AssertionFailure() << "the driver did not end\n" << testsupport::readFile(driverLog);
        if (*code != 0)
            return ::testing::AssertionFailure() << testsupport::readFile(driverLog);
        return ::testing::AssertionSuccess();
    }

    // Closes the Edit menu the driver left open, quits with Ctrl+Q and expects exit code 0.
    // On a busy machine the keys can come while the menu is still closing and
    // be lost: they are given again until the program ends, for two minutes.
    void expectCleanQuitAfterTheDriver(e2e::Child& app, const fs::path& log)
    {
        const std::string window = xdotool(display->name(), {"search", "--onlyvisible", "--name", "^Orbalo$"});
        ASSERT_FALSE(window.empty()) << testsupport::readFile(log);
        std::optional<int> code;
        for (int attempt = 0; attempt < 6 && !code; ++attempt) {
            xdotool(display->name(), {"windowfocus", "--sync", window.substr(0, window.find('\n'))});
            xdotool(display->name(), {"key", "Escape"});
            xdotool(display->name(), {"key", "ctrl+q"});
            code = app.wait(20s);
        }
        ASSERT_TRUE(code.has_value()) << "the program did not end\n" << testsupport::readFile(log);
        EXPECT_EQ(*code, 0) << testsupport::readFile(log);
    }

    TempDir work;
    const ProgramFolders folders{work};
    fs::path a, b;
    std::optional<e2e::VirtualDisplay> display;
    std::optional<e2e::AccessibilityBus> bus;
    std::map<std::string, std::string> environment;
};

} // namespace

TEST(EndToEnd, OpensTwoMoviesTakesKeysAndQuitsCleanly)
{
    if (!haveTools())
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is missing";
    TempDir work;
    const auto [a, b] = twoMovies(work);
    const ProgramFolders folders(work);
    const fs::path& runtime = folders.runtime;
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const auto environment = folders.environment(display.name(), work / "no-sound-server");
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, "--f", a.string(), "--f", b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();

    // The window has its first-run size and no window manager changed it.
    const std::string window = xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Orbalo$"});
    ASSERT_FALSE(window.empty()) << showLog();
    const std::string id = window.substr(0, window.find('\n'));
    const std::string geometry = xdotool(display.name(), {"getwindowgeometry", id});
    EXPECT_NE(geometry.find("Geometry: 1010x702"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Position: 455,189"), std::string::npos) << geometry; // centred on 1920 x 1080

    xdotool(display.name(), {"windowfocus", "--sync", id});
    xdotool(display.name(), {"key", "space"});
    EXPECT_TRUE(e2e::waitForLine(log, "orbalo: play", 60s, &app)) << showLog();
    xdotool(display.name(), {"key", "ctrl+q"});
    const auto code = app.wait(120s);
    ASSERT_TRUE(code.has_value()) << "the program did not end\n" << showLog();
    EXPECT_EQ(*code, 0) << showLog();
    EXPECT_TRUE(e2e::waitForLine(log, "orbalo: temporary files removed", 1s)) << showLog();

    // Nothing of the run is left in the temporary folder.
    const auto leftOver = [&] {
        std::vector<std::string> left;
        if (fs::exists(runtime / "TIL"))
            for (const auto& e : fs::recursive_directory_iterator(runtime / "TIL"))
                left.push_back(e.path().string());
        return left;
    };
    EXPECT_TRUE(leftOver().empty()) << testing::PrintToString(leftOver());

    // Ended by the desktop session (SIGTERM), plain movie paths this time: the same clean end.
    const fs::path log2 = work / "orbalo-2.log";
    e2e::Child second;
    ASSERT_TRUE(second.start({ORBALO_APP_PATH, a.string()}, environment, log2));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: players ready", 300s, &second)) << testsupport::readFile(log2);
    kill(second.pid(), SIGTERM);
    const auto code2 = second.wait(120s);
    ASSERT_TRUE(code2.has_value()) << testsupport::readFile(log2);
    EXPECT_EQ(*code2, 0) << testsupport::readFile(log2);
    EXPECT_TRUE(leftOver().empty()) << testing::PrintToString(leftOver());
}

TEST(EndToEnd, SpacePlaysThePreviewAndPausesIt)
{
    if (!haveTools())
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is missing";
    TempDir work;
    const auto [a, b] = twoMovies(work, 8);
    const ProgramFolders folders(work);
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    auto environment = folders.environment(display.name(), work / "no-sound-server");
    const fs::path stats = work / "stats.jsonl";
    environment["ORBALO_PLAYBACK_STATS"] = stats.string();
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, "--f", a.string(), "--f", b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();
    const std::string window = xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Orbalo$"});
    ASSERT_FALSE(window.empty()) << showLog();
    const std::string id = window.substr(0, window.find('\n'));
    xdotool(display.name(), {"windowfocus", "--sync", id});

    xdotool(display.name(), {"key", "space"});
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: play", 60s, &app)) << showLog();
    // Once a second a statistics line; the timeline time moves on between them.
    for (int i = 0; i < 100 && timelineTimes(stats).size() < 3; ++i)
        std::this_thread::sleep_for(100ms);
    const auto times = timelineTimes(stats);
    ASSERT_GE(times.size(), 3u) << showLog();
    EXPECT_GT(times[2], times[0] + 1.0);

    xdotool(display.name(), {"key", "space"});
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: pause", 60s, &app)) << showLog();
    const size_t linesAtPause = timelineTimes(stats).size();
    std::this_thread::sleep_for(2s);
    EXPECT_LE(timelineTimes(stats).size(), linesAtPause + 1) << "statistics go on while paused";

    xdotool(display.name(), {"key", "ctrl+q"});
    const auto code = app.wait(120s);
    ASSERT_TRUE(code.has_value()) << "the program did not end\n" << showLog();
    EXPECT_EQ(*code, 0) << showLog();
}

TEST_F(AccessibleEndToEnd, ControlsAreFoundAndPressedByTheirNames)
{
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, "--f", a.string(), "--f", b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();

    // The driver uses the program through the accessibility tree, as a screen reader would.
    EXPECT_TRUE(drive("", work / "driver.log")) << showLog();

    expectCleanQuitAfterTheDriver(app, log);

    // Started again with nothing to open: the welcome offers the set opened before.
    const fs::path log2 = work / "orbalo-2.log";
    e2e::Child second;
    ASSERT_TRUE(second.start({ORBALO_APP_PATH}, environment, log2));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: window shown", 300s, &second)) << testsupport::readFile(log2);
    EXPECT_TRUE(drive("welcome", work / "driver-welcome.log")) << testsupport::readFile(log2);
    EXPECT_TRUE(e2e::waitForLine(log2, "orbalo: players ready", 300s, &second)) << testsupport::readFile(log2);
    kill(second.pid(), SIGTERM);
    const auto code2 = second.wait(120s);
    ASSERT_TRUE(code2.has_value()) << testsupport::readFile(log2);
    EXPECT_EQ(*code2, 0) << testsupport::readFile(log2);
}

// Three movies: each has its row of controls in the right-hand panel, found
// by their names; pressing movie C's sound chooses it and Undo takes it back.
TEST_F(AccessibleEndToEnd, ThreeMoviesHaveARowEachWhoseControlsAct)
{
    const fs::path c = work / "ZNTC0001.MP4";
    makeMovie(c, "rgbtestsrc", 880);
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, a.string(), b.string(), c.string()}, environment, log));
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << testsupport::readFile(log);

    EXPECT_TRUE(drive("rows", work / "driver.log")) << testsupport::readFile(log);

    expectCleanQuitAfterTheDriver(app, log);
}

// Movies without tracks of their own, recorded at 2026-01-01 10:00:00 UTC,
// and a GPX file of a ride from 09:59:55 to 10:00:14 written here: given to
// movie A through the file dialog, its meters appear; Undo takes them away.
TEST_F(AccessibleEndToEnd, ATrackFileGivenToAMovieShowsItsMetersUntilUndone)
{
    makeMovie(a, "testsrc2", 440, 2, "2026-01-01T10:00:00Z");
    makeMovie(b, "smptebars", 660, 2, "2026-01-01T10:00:00Z");
    const fs::path gpx = work / "ride.gpx";
    std::string points;
    for (int i = 0; i < 20; ++i) {
        char point[160];
        // 0.0001 degrees of longitude a second on the equator: 11.1 m/s, 40 km/h.
        std::snprintf(point, sizeof point, "<trkpt lat=\"0.0\" lon=\"%.4f\"><time>2026-01-01T%02d:%02d:%02dZ</time></trkpt>\n",
                      1.0 + 0.0001 * i, i < 5 ? 9 : 10, i < 5 ? 59 : 0, i < 5 ? 55 + i : i - 5);
        points += point;
    }
    testsupport::writeFile(gpx, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                                "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n" +
                                    points + "</trkseg></trk></gpx>\n");
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, a.string(), b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();

    EXPECT_TRUE(drive("trackfile", work / "driver.log", {gpx.string()})) << showLog();

    expectCleanQuitAfterTheDriver(app, log);
}

TEST(EndToEnd, SavesTheEditedMovieFromTheKeyboard)
{
    if (!haveTools() || !haveProbe())
        GTEST_SKIP() << "Xvfb, xdotool, ffmpeg or ffprobe is missing";
    TempDir work;
    const auto [a, b] = twoMovies(work, 1);
    const ProgramFolders folders(work);
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const auto environment = folders.environment(display.name(), work / "no-sound-server");
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, a.string(), b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();

    // The movie beside the first one: H.264 and AAC, as long as the result.
    const fs::path saved = work / "ZNTA0001 (1).MP4";
    ASSERT_TRUE(exportFromTheKeyboard(display.name(), log, app, saved)) << showLog();
    const std::string probe = probeMovie(saved);
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
    ASSERT_TRUE(movieLength(probe)) << probe;
    EXPECT_NEAR(*movieLength(probe), 1.0, 0.15) << probe;

    quitFromTheKeyboard(display.name());
    const auto code = app.wait(120s);
    ASSERT_TRUE(code.has_value()) << "the program did not end\n" << showLog();
    EXPECT_EQ(*code, 0) << showLog();
}

TEST_F(AccessibleEndToEnd, ASegmentAddedAndNudgedMakesTheTotalAndTheSavedMoviesLength)
{
    if (!haveProbe())
        GTEST_SKIP() << "ffprobe is missing";
    // Three seconds each, so that a new segment (1.988755 s) is not cut at the end.
    std::tie(a, b) = twoMovies(work, 3);
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, a.string(), b.string()}, environment, log));
    const auto showLog = [&] { return testsupport::readFile(log); };
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << showLog();

    // Through the accessibility tree: the segment added at 0 at x1/8, its in point
    // 44 frames later, the total shown worked out by hand before and after.
    ASSERT_TRUE(drive("segment", work / "driver.log")) << showLog();

    // The segment is 1.466667 s to 1.988755 s (0.522088 s) at an eighth of the
    // speed: 3 - 0.522088 + 8 * 0.522088 = 6.654617 s of movie.
    const fs::path saved = work / "ZNTA0001 (1).MP4";
    ASSERT_TRUE(exportFromTheKeyboard(display->name(), log, app, saved)) << showLog();
    const std::string probe = probeMovie(saved);
    ASSERT_TRUE(movieLength(probe)) << probe;
    EXPECT_NEAR(*movieLength(probe), 6.654617, 0.15) << probe;

    quitFromTheKeyboard(display->name());
    const auto code = app.wait(120s);
    ASSERT_TRUE(code.has_value()) << "the program did not end\n" << showLog();
    EXPECT_EQ(*code, 0) << showLog();
}

TEST_F(AccessibleEndToEnd, AKilledProgramLosesNoEditOfTheMoviesReopened)
{
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, a.string(), b.string()}, environment, log));
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << testsupport::readFile(log);

    // An edit, then the program is killed without a chance to save anything.
    ASSERT_TRUE(drive("mirror", work / "driver.log"));
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: kept edit written", 120s, &app)) << testsupport::readFile(log);
    kill(app.pid(), SIGKILL);
    ASSERT_TRUE(app.wait(60s).has_value());

    // Started again on the same movies in the other order: the edit is back, with the notice.
    const fs::path log2 = work / "orbalo-2.log";
    e2e::Child second;
    ASSERT_TRUE(second.start({ORBALO_APP_PATH, b.string(), a.string()}, environment, log2));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: kept edit restored", 300s, &second)) << testsupport::readFile(log2);
    EXPECT_TRUE(drive("restored", work / "checker.log"));
    kill(second.pid(), SIGTERM);
    const auto code = second.wait(120s);
    ASSERT_TRUE(code.has_value()) << testsupport::readFile(log2);
    EXPECT_EQ(*code, 0) << testsupport::readFile(log2);
}

TEST_F(AccessibleEndToEnd, ANamedProjectsEditOutlivesAQuitSignalAndAKill)
{
    const fs::path ride = work / "ride.orbalo";
    writeProject(ride, {a, b});
    const auto start = [&](e2e::Child& app, const fs::path& log) {
        return app.start({ORBALO_APP_PATH, ride.string()}, environment, log);
    };

    // Ended by a quit signal right after an edit: the edit is kept on the way out.
    const fs::path log = work / "orbalo.log";
    e2e::Child app;
    ASSERT_TRUE(start(app, log));
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: players ready", 300s, &app)) << testsupport::readFile(log);
    ASSERT_TRUE(drive("mirror", work / "driver.log"));
    kill(app.pid(), SIGTERM);
    const auto code = app.wait(120s);
    ASSERT_TRUE(code.has_value()) << testsupport::readFile(log);
    EXPECT_EQ(*code, 0) << testsupport::readFile(log);
    std::vector<fs::path> kept;
    for (const auto& e : fs::recursive_directory_iterator(folders.home / "data"))
        if (e.path().extension() == ".orbalo" && firstMirrored(testsupport::readFile(e.path())))
            kept.push_back(e.path());
    EXPECT_EQ(kept.size(), 1u) << testsupport::readFile(log);
    EXPECT_FALSE(firstMirrored(testsupport::readFile(ride))) << "the project file is the user's to save";

    // Opened again: the kept edit is offered. Another edit, then the program is killed.
    const fs::path log2 = work / "orbalo-2.log";
    e2e::Child second;
    ASSERT_TRUE(start(second, log2));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: kept edit restored", 300s, &second)) << testsupport::readFile(log2);
    EXPECT_TRUE(drive("restored", work / "checker.log"));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: players ready", 300s, &second)) << testsupport::readFile(log2);
    ASSERT_TRUE(drive("mirror-b", work / "driver-2.log"));
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: kept edit written", 120s, &second)) << testsupport::readFile(log2);
    kill(second.pid(), SIGKILL);
    ASSERT_TRUE(second.wait(60s).has_value());

    // Opened again after the kill: the edit is offered again, with the notice.
    const fs::path log3 = work / "orbalo-3.log";
    e2e::Child third;
    ASSERT_TRUE(start(third, log3));
    ASSERT_TRUE(e2e::waitForLine(log3, "orbalo: kept edit restored", 300s, &third)) << testsupport::readFile(log3);
    EXPECT_TRUE(drive("restored", work / "checker-3.log"));
    kill(third.pid(), SIGTERM);
    const auto code3 = third.wait(120s);
    ASSERT_TRUE(code3.has_value()) << testsupport::readFile(log3);
    EXPECT_EQ(*code3, 0) << testsupport::readFile(log3);
}

// The alerts answer Escape as their OK would: started by the host with a
// movie that is gone, the alert names it and Escape ends the program; with a
// damaged movie beside a good one, Escape leaves the offer to open the good
// one alone.
TEST(EndToEnd, EscapeClosesTheAlertsOfMoviesThatCannotBeOpened)
{
    if (!haveTools())
        GTEST_SKIP() << "Xvfb, xdotool or ffmpeg is missing";
    TempDir work;
    const auto [a, b] = twoMovies(work, 1);
    const fs::path damaged = work / "ZNTC0001.MP4";
    testsupport::writeFile(damaged, std::string(4096, 'x'));
    const ProgramFolders folders(work);
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const auto environment = folders.environment(display.name(), work / "no-sound-server");
    // Escape, pressed until the line comes.
    const auto escapeUntil = [&](const fs::path& log, const std::string& line, e2e::Child& app) {
        for (int i = 0; i < 300; ++i) {
            if (e2e::waitForLine(log, line, 1s, &app))
                return true;
            xdotool(display.name(), {"key", "Escape"});
        }
        return false;
    };

    const fs::path log = work / "orbalo-missing.log";
    e2e::Child missing;
    ASSERT_TRUE(missing.start({ORBALO_APP_PATH, "--f", (work / "missing.mp4").string()}, environment, log));
    ASSERT_TRUE(e2e::waitForLine(log, "orbalo: alert shown SOME_MODULE_LOST_MSG", 300s, &missing))
        << testsupport::readFile(log);
    ASSERT_TRUE(escapeUntil(log, "orbalo: alert closed SOME_MODULE_LOST_MSG", missing)) << testsupport::readFile(log);
    const auto code = missing.wait(120s);
    ASSERT_TRUE(code.has_value()) << testsupport::readFile(log);
    EXPECT_EQ(*code, 0) << testsupport::readFile(log);

    const fs::path log2 = work / "orbalo-damaged.log";
    e2e::Child app;
    ASSERT_TRUE(app.start({ORBALO_APP_PATH, "--f", a.string(), "--f", damaged.string()}, environment, log2));
    const auto showLog = [&] { return testsupport::readFile(log2); };
    ASSERT_TRUE(e2e::waitForLine(log2, "orbalo: alert shown", 300s, &app)) << showLog();
    ASSERT_TRUE(escapeUntil(log2, "orbalo: alert closed", app)) << showLog();
    // The offer was not taken: no second opening starts (counted at the end).
    const std::string window = xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Orbalo$"});
    ASSERT_FALSE(window.empty()) << showLog();
    xdotool(display.name(), {"windowfocus", "--sync", window.substr(0, window.find('\n'))});
    xdotool(display.name(), {"key", "ctrl+q"});
    const auto code2 = app.wait(120s);
    ASSERT_TRUE(code2.has_value()) << "the program did not end\n" << showLog();
    EXPECT_EQ(*code2, 0) << showLog();
    const std::string text = showLog();
    size_t openings = 0;
    for (auto at = text.find("orbalo: opening "); at != std::string::npos; at = text.find("orbalo: opening ", at + 1))
        ++openings;
    EXPECT_EQ(openings, 1u) << text;
}
