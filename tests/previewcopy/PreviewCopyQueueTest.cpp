// The queue that makes preview copies in the background: one after the other, at
// the lowest priority, paused and cancelled on demand, existing copies reused.
#include "previewcopy/DecodingBudget.h"
#include "previewcopy/PreviewCopyQueue.h"

#include "MediaFixtures.h"

#include "common/UserDefaults.h"
#include "media/MediaAsset.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using mediatest::MovieRecipe;

namespace {

const QSize kBox(160, 120);

// Records what the queue reports, from its worker thread.
class Recorder : public PreviewCopyQueueDelegate {
public:
    void previewCopyProgress(const std::string& movie, double fraction) override
    {
        // Runs before the lock is taken and before the fraction is recorded. So once waitFor()
        // sees a fraction, a hook that pauses the queue at it has already done so, and it did not
        // hold the mutex meanwhile.
        if (hook)
            hook(fraction);
        std::lock_guard lock(mutex);
        progress[movie].push_back(fraction);
        // On Linux each thread has its own nice value, and getpriority() given a thread id returns
        // that thread's, so this is the worker's and not the main thread's.
        workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        changed.notify_all();
    }
    void previewCopyReady(const std::string& movie, const std::string& copy) override
    {
        std::lock_guard lock(mutex);
        ready.emplace_back(movie, copy);
    }
    void previewCopyFailed(const std::string& movie, const std::string& error) override
    {
        std::lock_guard lock(mutex);
        failed.emplace_back(movie, error);
    }
    void previewCopiesFinished() override
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    // Waits until the movie's copy is at least this far; false after 300 s (the
    // copy is made at the lowest priority, so a loaded machine gives it little time).
    bool waitFor(const std::string& movie, double fraction)
    {
        std::unique_lock lock(mutex);
        // The condition is checked before the first wait, so progress reported before this call
        // counts too. Only the latest fraction is compared.
        return changed.wait_for(lock, std::chrono::seconds(300), [&] {
            auto it = progress.find(movie);
            return it != progress.end() && !it->second.empty() && it->second.back() >= fraction;
        });
    }

    std::function<void(double)> hook; // called first, on the worker thread
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::vector<double>> progress;
    std::vector<std::pair<std::string, std::string>> ready, failed;
    bool finished = false;
    int workerNice = 0;
};

// Nice values of this process's threads.
std::vector<int> threadNiceValues()
{
    std::vector<int> values;
    // Linux keeps one directory here for each thread of the process.
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        std::ifstream stat(e.path() / "stat");
        // The command name stands in parentheses and may itself contain spaces or parentheses, so
        // the search is for the last one. Adding 2 skips it and the space, which puts the state
        // field first.
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // Fields after the command's closing parenthesis: state is field 3, nice field 19.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i)
            if (i == 19)
                values.push_back(std::stoi(field));
    }
    return values;
}

class PreviewCopyQueueTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        MovieRecipe counter;
        // The longer of the two movies, used where a test has to stop a copy partway.
        counter.seconds = 4.0;
        counter.audio = false;
        mediatest::makeCounterMovie(*dir / "a.mp4", counter);
        counter.seconds = 2.0;
        mediatest::makeCounterMovie(*dir / "b.mp4", counter);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        // Each test gets its own empty cache and recorder, while the movies are made once for the
        // suite.
        folder = std::make_unique<testsupport::TempDir>();
        cache = std::make_shared<PreviewCopyCache>((folder->path() / "copies").string());
        recorder = std::make_shared<Recorder>();
    }
    std::string movie(const char* name) const { return (*dir / name).string(); }
    std::vector<fs::path> workingFiles() const
    {
        std::vector<fs::path> found;
        // Working files are told from copies by their leading dot.
        for (const auto& e : fs::directory_iterator(cache->folder()))
            if (e.path().filename().string().front() == '.')
                found.push_back(e.path());
        return found;
    }

    std::unique_ptr<testsupport::TempDir> folder;
    std::shared_ptr<PreviewCopyCache> cache;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(PreviewCopyQueueTest, MakesEachCopyOnceAtTheLowestPriority)
{
    // The limit of 2^40 bytes is far above what these copies need, so trimming plays no part.
    PreviewCopyQueue queue(cache, recorder, int64_t(1) << 40);
    // The missing movie must be reported as failed without keeping the queue from finishing the
    // list or touching the two good copies.
    queue.start({{movie("a.mp4"), kBox}, {movie("b.mp4"), kBox}, {(*dir / "missing.mp4").string(), kBox}});
    queue.wait();
    ASSERT_TRUE(recorder->finished);
    ASSERT_EQ(recorder->ready.size(), 2u);
    EXPECT_EQ(recorder->ready[0].first, movie("a.mp4"));
    EXPECT_EQ(recorder->ready[1].first, movie("b.mp4"));
    for (const auto& [source, copy] : recorder->ready) {
        EXPECT_EQ(cache->find(source, kBox), copy);
        EXPECT_EQ(recorder->progress[source].back(), 1.0);
        auto track = media::MediaAsset::assetWithPath(copy)->firstTrack(media::MediaType::Video);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->naturalSize, kBox);
    }
    ASSERT_EQ(recorder->failed.size(), 1u);
    EXPECT_FALSE(recorder->failed[0].second.empty());
    // 19 is the weakest priority Linux offers.
    EXPECT_EQ(recorder->workerNice, 19);
    EXPECT_TRUE(workingFiles().empty());

    // Found again, not made again.
    const auto made = fs::last_write_time(recorder->ready[0].second);
    // A fresh recorder, so that its empty progress shows that the copy was found: making one
    // reports fractions, finding one reports only that it is ready.
    auto again = std::make_shared<Recorder>();
    PreviewCopyQueue second(cache, again, int64_t(1) << 40);
    second.start({{movie("a.mp4"), kBox}});
    second.wait();
    ASSERT_EQ(again->ready.size(), 1u);
    EXPECT_EQ(again->ready[0].second, recorder->ready[0].second);
    EXPECT_TRUE(again->progress.empty());
    // Not compared for equality, since finding a copy renews its time to mark it as used.
    EXPECT_GE(fs::last_write_time(again->ready[0].second), made);
}

// Pauses the queue from its own worker once the copy is that far.
void pauseAt(Recorder& recorder, PreviewCopyQueue& queue, double fraction)
{
    // The hook keeps a reference to the queue and must not run after the queue is gone. A fraction
    // of 1.0 is left out, as a copy that is done has nothing left to pause.
    recorder.hook = [&queue, fraction](double f) {
        if (f >= fraction && f < 1.0)
            queue.pause(true);
    };
}

TEST_F(PreviewCopyQueueTest, PausedCopiesWaitWithTheirThreadsAtTheLowestPriority)
{
    PreviewCopyQueue queue(cache, recorder, int64_t(1) << 40);
    // Set before start(), because the worker reads the hook without a lock.
    pauseAt(*recorder, queue, 0.2);
    queue.start({{movie("a.mp4"), kBox}});
    ASSERT_TRUE(recorder->waitFor(movie("a.mp4"), 0.2));
    // Long enough for an unpaused copy to move on. The bound of 0.3 leaves room for the first
    // report at or above 0.2 to overshoot a little.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard lock(recorder->mutex);
        EXPECT_LT(recorder->progress[movie("a.mp4")].back(), 0.3) << "no progress while paused";
    }
    // The worker and the decoder's threads it started.
    const auto nice = threadNiceValues();
    // A new Linux thread takes over the nice value of the thread that starts it, so the decoder's
    // threads are at 19 only if the worker lowered itself first. Three means the worker and at
    // least two others.
    EXPECT_GE(std::count(nice.begin(), nice.end(), 19), 3);
    // Cleared before the queue goes on; otherwise the next report below 1.0 would pause it again.
    recorder->hook = nullptr;
    queue.pause(false);
    queue.wait();
    EXPECT_TRUE(recorder->finished);
    EXPECT_TRUE(cache->find(movie("a.mp4"), kBox));
}

TEST_F(PreviewCopyQueueTest, ACancelledCopyIsNotUsedAndIsMadeAgain)
{
    {
        // The inner block destroys the queue, so the checks after it see what is left once the
        // queue is gone.
        PreviewCopyQueue queue(cache, recorder, int64_t(1) << 40);
        pauseAt(*recorder, queue, 0.5);
        queue.start({{movie("a.mp4"), kBox}});
        ASSERT_TRUE(recorder->waitFor(movie("a.mp4"), 0.5));
        EXPECT_EQ(workingFiles().size(), 1u);
        // The worker is paused at this point, so cancelling has to end that wait as well as the
        // copy.
        queue.cancel();
    }
    // A cancelled run reports neither a ready copy nor the end of the list, and takes its working
    // file with it.
    EXPECT_FALSE(recorder->finished);
    EXPECT_TRUE(recorder->ready.empty());
    EXPECT_FALSE(cache->find(movie("a.mp4"), kBox));
    EXPECT_TRUE(workingFiles().empty());

    // The first recorder still has the hook that refers to the destroyed queue, so the second run
    // needs its own.
    auto again = std::make_shared<Recorder>();
    PreviewCopyQueue queue(cache, again, int64_t(1) << 40);
    queue.start({{movie("a.mp4"), kBox}});
    queue.wait();
    ASSERT_EQ(again->ready.size(), 1u);
    EXPECT_EQ(again->progress[movie("a.mp4")].back(), 1.0);
    EXPECT_TRUE(cache->find(movie("a.mp4"), kBox));
}

TEST_F(PreviewCopyQueueTest, TrimsTheCacheButKeepsTheCopiesOfTheList)
{
    // An old copy of another movie and a limit that the two new copies alone exceed.
    const fs::path old = fs::path(cache->folder()) / "old.mov";
    testsupport::writeFile(old, std::string(4096, 'x'));
    // Makes it the least recently used file, and since it is not on the queue's list nothing
    // protects it.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // With 1 byte allowed, any copy is too much, so only being on the list keeps a.mp4's copy
    // while b.mp4's is made.
    PreviewCopyQueue queue(cache, recorder, 1);
    queue.start({{movie("a.mp4"), kBox}, {movie("b.mp4"), kBox}});
    queue.wait();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(cache->find(movie("a.mp4"), kBox));
    EXPECT_TRUE(cache->find(movie("b.mp4"), kBox));
}

TEST_F(PreviewCopyQueueTest, TheDecodingSpeedIsMeasuredOncePerDecoderVersion)
{
    // A store of its own keeps the test from finding a speed measured earlier and from changing
    // the user's settings.
    UserDefaults::setStoreFileForTesting((folder->path() / "defaults.ini").string());
    // The first call returns the speed as measured, but it is kept as a whole number, which is why
    // the later comparison rounds down.
    const DecodingSpeed measured = machineDecodingSpeed(movie("b.mp4"));
    EXPECT_GT(measured.pixelsPerCpuSecond, 0);
    EXPECT_GE(measured.cores, 1);
    // Kept: no movie is needed the next time.
    EXPECT_EQ(machineDecodingSpeed((*dir / "missing.mp4").string()).pixelsPerCpuSecond,
              std::floor(measured.pixelsPerCpuSecond));
    // Another decoder: measured again.
    UserDefaults::setString(kDecodingSpeedVersionKey, "another version");
    // The kept speed no longer counts, and a missing movie gives nothing to measure, so the result
    // is 0, the value for an unknown speed.
    EXPECT_EQ(machineDecodingSpeed((*dir / "missing.mp4").string()).pixelsPerCpuSecond, 0);
    UserDefaults::setStoreFileForTesting("");
}

} // namespace
