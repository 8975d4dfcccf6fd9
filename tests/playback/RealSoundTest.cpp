// Plays a tone through Qt's audio sink into a private sound server's null
// output and checks the recording of its monitor: pitch and length, at x1 and
// at x1/2.
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PlaybackFixtures.h"
#include "TestSupport.h"
#include "playback/StretchedSoundPlayer.h"
#include "playback/QtAudioOutput.h"

using namespace orbalo;

using namespace playbacktest;
using namespace std::chrono_literals;

namespace {

// The server's null sink is loaded under this name and the recorder listens on the name plus
// ".monitor", so both must come from this one constant.
constexpr const char* kSinkName = "orbalo_test_sink";
constexpr double kToneHz = 440.0;
constexpr double kToneSeconds = 1.5;

// Walks PATH entry by entry and tests for an executable file in each. With "/usr/bin:/bin" the
// first colon is at 8, so the next entry starts at 9 and ends at 13, and the loop stops once start
// is 14.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // For the last entry find gives npos, which min turns into the string's length. Without
        // that, end + 1 would wrap to 0 and the search would begin again forever.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Starts a program as a direct child and returns its process id, which the caller must pass to
// stop(). The child's stderr is dropped; its stdout goes to the given file, emptied first, or is
// dropped too when no path is given.
pid_t spawn(const std::vector<std::string>& argv, const std::string& stdoutPath = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        if (!stdoutPath.empty()) {
            const int fd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
        } else {
            dup2(devnull, STDOUT_FILENO);
        }
        testsupport::execArguments(argv);
    }
    return pid;
}

void stop(pid_t pid, int signal)
{
    // A negative or zero id is no child of ours: kill() would take 0 as the whole process group
    // and -1 as every process it may signal.
    if (pid <= 0)
        return;
    kill(pid, signal);
    int status = 0;
    // Waiting here reaps the child and makes sure it has ended before the caller reads its output
    // or removes its folder.
    waitpid(pid, &status, 0);
}

// The sound server, started once for the binary as its child with a runtime folder of its own.
class SoundServer : public testing::Environment {
public:
    void SetUp() override
    {
        // Returning early leaves ready false and pid at -1, so TearDown has no process to stop and
        // the test can skip itself.
        if (!onPath("pulseaudio") || !onPath("parec"))
            return;
        runtime = std::make_unique<testsupport::TempDir>();
        // Both variables are set before the server is spawned, since children inherit the
        // environment. The recorder and the audio sink, started later, find the same private
        // socket through them.
        setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + (runtime->path() / "pulse" / "native").string()).c_str(), 1);
        // Without daemonizing, the server stays the process that spawn() returned, so stop() can
        // signal and reap it. The negative idle time keeps it from quitting while no client is
        // connected.
        pid = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                     std::string("--load=module-null-sink sink_name=") + kSinkName + " rate=48000",
                     "--load=module-native-protocol-unix"});
        // Looks for the server's socket up to 100 times, 50 ms apart, so a server that fails to
        // start costs about 5 s.
        for (int i = 0; i < 100 && !std::filesystem::exists(runtime->path() / "pulse" / "native"); ++i)
            std::this_thread::sleep_for(50ms);
        ready = std::filesystem::exists(runtime->path() / "pulse" / "native");
        // QCoreApplication keeps references to argc and argv, so they are static and outlive this
        // function.
        static int argc = 1;
        static char name[] = "playback_sound_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override
    {
        // Taken down in reverse order: the Qt application first, then the server, and last the
        // folder that holds its socket.
        app.reset();
        stop(pid, SIGTERM);
        runtime.reset();
    }

    static inline bool ready = false;
    static inline pid_t pid = -1;
    std::unique_ptr<testsupport::TempDir> runtime;
    std::unique_ptr<QCoreApplication> app;
};

// What one run gave. The frequency stays 0 when the longest loud run is 0.3 s or shorter.
struct Recording {
    double loudSeconds = 0; // 5 ms windows that carry the tone
    double frequency = 0;   // in the longest loud run
    int underruns = 0;
    double playedSeconds = 0;
};

// Records the sink's monitor while the player runs, then measures the recording. The recorder
// starts before the player and stops after the player is gone, so neither end of the tone is cut.
Recording playAndRecord(const std::filesystem::path& wav, float rate)
{
    testsupport::TempDir dir;
    const std::filesystem::path raw = dir / "monitor.raw";
    const pid_t recorder = spawn(
        {"parec", "-d", std::string(kSinkName) + ".monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=2"},
        raw.string());
    // The monitor sends silence while nothing plays: once the file grows, the recorder is listening.
    const auto listening = std::chrono::steady_clock::now() + 10s;
    std::error_code ec;
    // 48000 * 4 / 10 is 19200 bytes, a tenth of a second of 16-bit stereo.
    while (std::chrono::steady_clock::now() < listening &&
           !(std::filesystem::exists(raw, ec) && std::filesystem::file_size(raw, ec) >= 48000 * 4 / 10))
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(100ms);

    Recording result;
    {
        // One segment far longer than the tone gives all of it a single rate. The map is declared
        // before the player, so it is destroyed after it and stays valid for the callback.
        RateMap map{{rateSegment(0, 1000, rate)}};
        StretchedSoundPlayer player(std::make_unique<QtAudioOutput>());
        player.CreateQueueForFile(wav.string());
        player.SetRateTimeCallback(&RateMap::answer, &map);
        player.StartQueue();
        const double expected = kToneSeconds / rate;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(expected + 4);
        // isDone() alone is not enough, as it turns true while queued sound is still playing. The
        // played time must also come within 0.05 s of the expected length, 3 s at x1/2.
        while (std::chrono::steady_clock::now() < deadline &&
               !(player.isDone() && player.playedSeconds() >= expected - 0.05))
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(300ms);
        result.underruns = player.underruns();
        result.playedSeconds = player.playedSeconds();
        EXPECT_EQ(player.outputName().value_or(""), "Null Output");
    }
    std::this_thread::sleep_for(200ms);
    stop(recorder, SIGINT);

    const std::string bytes = testsupport::readFile(raw);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t frames = bytes.size() / 4;
    const std::size_t window = 240;
    std::size_t loud = 0, runStart = 0, bestStart = 0, bestLength = 0, run = 0;
    for (std::size_t w = 0; w + window <= frames; w += window) {
        double sum = 0;
        for (std::size_t i = w; i < w + window; ++i)
            sum += double(samples[2 * i]) * samples[2 * i];
        // The level is the root mean square of the left channel. A sine at amplitude 0.5 gives
        // about 11600, far above this threshold, while silence gives 0.
        if (std::sqrt(sum / window) > 2000) {
            ++loud;
            if (run++ == 0)
                runStart = w;
            if (run > bestLength) {
                bestLength = run;
                bestStart = runStart;
            }
        } else {
            run = 0;
        }
    }
    result.loudSeconds = double(loud * window) / kRate;
    const std::size_t trim = 20 * window; // 0.1 s at each end of the run
    // A clean 1.5 s tone is 300 windows or 72000 frames; cutting 4800 at each end leaves 62400 to
    // measure.
    if (bestLength * window > 3 * trim)
        result.frequency =
            zeroCrossingFrequency(samples + 2 * (bestStart + trim), bestLength * window - 2 * trim, 2, kRate);
    return result;
}

TEST(RealSound, ToneKeepsItsPitchAndHalfSpeedLastsTwiceAsLong)
{
    if (!SoundServer::ready) {
        if (!onPath("pulseaudio") || !onPath("parec"))
            GTEST_SKIP() << "pulseaudio or parec is not installed";
        FAIL() << "the private sound server did not start";
    }
    testsupport::TempDir dir;
    writeWav(dir / "tone.wav", toneSamples(kToneSeconds, kToneHz));

    const Recording normal = playAndRecord(dir / "tone.wav", 1.0f);
    const Recording slow = playAndRecord(dir / "tone.wav", 0.5f);
    RecordProperty("x1_seconds", std::to_string(normal.loudSeconds));
    RecordProperty("x0.5_seconds", std::to_string(slow.loudSeconds));
    std::printf("x1: %.3f s heard, %.2f Hz, %d underruns, played clock %.3f s\n", normal.loudSeconds, normal.frequency,
                normal.underruns, normal.playedSeconds);
    std::printf("x1/2: %.3f s heard, %.2f Hz, %d underruns, played clock %.3f s\n", slow.loudSeconds, slow.frequency,
                slow.underruns, slow.playedSeconds);

    // Within 8.8 Hz of 440. Slowing the tone by plain resampling would halve it to 220 Hz and fail
    // the second check.
    EXPECT_NEAR(normal.frequency, kToneHz, kToneHz * 0.02);
    EXPECT_NEAR(slow.frequency, kToneHz, kToneHz * 0.02);
    EXPECT_NEAR(normal.loudSeconds, kToneSeconds, kToneSeconds * 0.03);
    // Guards the division in the next check.
    ASSERT_GT(normal.loudSeconds, 0);
    EXPECT_NEAR(slow.loudSeconds / normal.loudSeconds, 2.0, 2.0 * 0.03);
    EXPECT_NEAR(normal.playedSeconds, normal.loudSeconds, 0.1) << "the played clock follows what is heard";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The server is started only for a run, not for the listing of the tests.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0;
    if (!listing)
        testing::AddGlobalTestEnvironment(new SoundServer);
    // Googletest owns the registered environment; it runs its SetUp before the first test and its
    // TearDown after the last.
    return RUN_ALL_TESTS();
}
