/*
 * Runs the WAV extractor on fixture media and checks the paths, progress values and files that
 * come out. The start helper hands the extractor two callbacks that fill an Extraction under its
 * mutex, and the test thread blocks in wait until the completion callback sets finished. Results
 * are read after wait returns, so the order is start, wait, then the expectations.
 */
#include "extract/WavStreamExtractor.h"

#include "ExtractFixture.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

using ExtractorTest = ExtractTest;

// Both callbacks hold a reference to this object, so it has to outlive the run; the tests keep it
// on the stack and call wait before leaving.
struct Extraction {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<std::string> paths;
    std::vector<float> progress;
    std::thread::id completionThread;

    void wait()
    {
        std::unique_lock lock(mutex);
        // The predicate covers a completion that came before the wait began. A timeout fails the
        // test, but the assertion returns from wait alone, not from the calling test.
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(120), [&] { return finished; }));
    }
};

// stopWhen is copied into the progress callback because the parameter itself is gone once start
// returns.
bool start(Extraction& run, const std::vector<std::string>& files, int64_t rate,
           std::function<bool(float)> stopWhen = nullptr)
{
    return WavStreamExtractor::extractor()->extractAudioToWavFromFileList(
        files, rate,
        [&run, stopWhen](float p, std::atomic<bool>* stop) {
            std::lock_guard lock(run.mutex);
            run.progress.push_back(p);
            if (stopWhen && stopWhen(p))
                *stop = true;
        },
        [&run](const std::vector<std::string>& paths, const std::optional<std::string>& error) {
            EXPECT_FALSE(error);
            std::lock_guard lock(run.mutex);
            run.paths = paths;
            run.completionThread = std::this_thread::get_id();
            run.finished = true;
            run.done.notify_all();
        });
}

} // namespace

TEST_F(ExtractorTest, ThreeMoviesInListOrderWithOverallProgress)
{
    Extraction run;
    const std::vector<std::string> files{file("movie.mp4").string(), file("camera.mov").string(),
                                         file("mono.mp4").string()};
    ASSERT_TRUE(start(run, files, 48000));
    run.wait();
    EXPECT_NE(run.completionThread, std::this_thread::get_id());
    ASSERT_EQ(run.paths.size(), 3u);
    EXPECT_EQ(fs::path(run.paths[0]).filename(), "movie.wav");
    EXPECT_EQ(fs::path(run.paths[1]).filename(), "camera (1).wav");
    EXPECT_EQ(fs::path(run.paths[2]).filename(), "mono.wav");
    for (const auto& p : run.paths)
        EXPECT_EQ(readWav(p).rate, 48000) << p;
    ASSERT_FALSE(run.progress.empty());
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_FLOAT_EQ(run.progress.back(), 1.0f);
    // Each third of the bar belongs to one file: 1/3 and 2/3 are reached on the way.
    EXPECT_TRUE(
        std::any_of(run.progress.begin(), run.progress.end(), [](float p) { return std::abs(p - 1.0f / 3) < 1e-4; }));
    EXPECT_TRUE(
        std::any_of(run.progress.begin(), run.progress.end(), [](float p) { return std::abs(p - 2.0f / 3) < 1e-4; }));
    EXPECT_FALSE(WavStreamExtractor::extractor()->isRunning());
}

// With two files each takes half of the bar, so stopping below 0.5 hits the first and leaves the
// second to finish.
TEST_F(ExtractorTest, StoppedFileIsDeletedAndTheNextOneStillComes)
{
    Extraction run;
    // Stop within the first file only.
    ASSERT_TRUE(
        start(run, {file("ramp.wav").string(), file("movie.mp4").string()}, 8000, [](float p) { return p < 0.5f; }));
    run.wait();
    ASSERT_EQ(run.paths.size(), 2u); // every input yields a path
    EXPECT_FALSE(fs::exists(run.paths[0]));
    EXPECT_TRUE(fs::exists(run.paths[1]));
    EXPECT_EQ(readWav(run.paths[1]).rate, 8000);
}

TEST_F(ExtractorTest, EmptyListCompletesAtOnceAndBadFilesStillGetPaths)
{
    Extraction empty;
    ASSERT_TRUE(start(empty, {}, 48000));
    // An empty list still has to reach the completion callback, or this wait would run into its
    // timeout.
    empty.wait();
    EXPECT_TRUE(empty.paths.empty());

    Extraction bad;
    ASSERT_TRUE(start(bad, {file("missing.mp4").string(), file("silent.mp4").string()}, 48000));
    bad.wait();
    ASSERT_EQ(bad.paths.size(), 2u);
    EXPECT_FALSE(fs::exists(bad.paths[0]));
    EXPECT_FALSE(fs::exists(bad.paths[1]));
}
