// One export run of a session: progress and the result arrive on the thread
// that started it, and a cancel at any stage (trimming the sound, applying the
// segments to it, writing the pictures) ends it with nothing left behind.
#include "SessionTestMovies.h"

#include "session/ExportRun.h"
#include "session/ProjectSession.h"

#include "common/CommonUtility.h"
#include "common/NotificationCenter.h"
#include "export/ExportDesktopServices.h"
#include "export/ExportSoundTrack.h"
#include "timeline/Segment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Runs the event loop until the condition holds; false after three minutes.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass handles pending events for at most 20 ms, so the condition is looked at again soon
    // after a queued signal has been delivered.
    while (!condition() && timer.elapsed() < 180000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition that came true in the last pass before the time ran out
    // still counts.
    return condition();
}

// The names in a folder, sorted because directory iteration has no set order. A folder that cannot
// be opened gives an empty list instead of an exception, so a check for emptiness also holds when
// the folder does not exist.
std::vector<std::string> entriesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The working folders export jobs keep in the temporary folder while they run.
std::vector<fs::path> jobFolders()
{
    std::vector<fs::path> folders;
    const fs::path temporary = CommonUtility::temporaryDirectory();
    // rfind with position 0 can match only at the start of the name, which makes it a test for the
    // prefix.
    for (const auto& name : entriesIn(temporary))
        if (name.rfind("export-", 0) == 0 || name == ExportSoundTrack::kFolderName)
            folders.push_back(temporary / name);
    return folders;
}

// The WAV files inside the job folders (the trimmed sound, the sound track).
std::vector<fs::path> soundFilesOfJobs()
{
    std::vector<fs::path> files;
    for (const auto& folder : jobFolders()) {
        std::error_code ec;
        // Written out because a range-for would advance with the throwing operator. The folders
        // belong to a job that may be adding and removing files meanwhile, and increment(ec) turns
        // a failed step into an error code.
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().extension() == ".wav")
                files.push_back(it->path());
    }
    return files;
}

// Gives each test a session with two opened movies with sound and an existing, empty export
// folder. A failed opening is fatal in SetUp, so the test body is then not run.
class ExportRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        OpeningRequest request;
        request.movies = {sessiontest::makeMovie(dir / "front.mp4", 2.0, true, 440),
                          sessiontest::makeMovie(dir / "back.mp4", 2.0, true, 660)};
        request.sound = SoundExtraction::MainSoundOnly;
        request.exportDir = out.string();
        fs::create_directories(out);
        ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
        // A reverse segment gives the sound build several passes.
        session.setSegments({Segment::reverse({0.4, 0.8})});
    }

    // A run of the session's snapshot at a small size.
    std::unique_ptr<ExportRun> makeRun()
    {
        // The output settings are handed over before the run is returned, so they are in place
        // whichever way the test starts it.
        auto run = std::make_unique<ExportRun>(session);
        ExportOutputSettings small;
        small.renderSize = {320, 180};
        small.outBitrate = 1'000'000;
        run->setOutputSettings(small);
        return run;
    }

    // The order of these members matters: out is built from dir, and session, declared last, is
    // destroyed first, while dir still exists.
    testsupport::TempDir dir;
    const fs::path out = dir / "out";
    ProjectSession session{SessionServices::own()};
};

TEST_F(ExportRunTest, ExportsTwoMoviesReportingProgressThenSuccessOnTheStartingThread)
{
    auto run = makeRun();
    QThread* const starter = QThread::currentThread();
    // What arrived, in order, and whether each came on the starting thread.
    std::vector<std::string> events;
    std::vector<int> percents;
    bool elsewhere = false;
    std::optional<ExportRunResult> result;
    // With run as the context object and the default connection type, a signal emitted on another
    // thread is queued to the thread run lives in. The handlers therefore run inside waitUntil and
    // may write plain variables without a lock.
    QObject::connect(run.get(), &ExportRun::soundProgressed, run.get(), [&](int percent) {
        elsewhere |= QThread::currentThread() != starter;
        events.push_back("sound");
        (void)percent;
    });
    QObject::connect(run.get(), &ExportRun::progressed, run.get(), [&](int percent) {
        elsewhere |= QThread::currentThread() != starter;
        events.push_back("pictures");
        percents.push_back(percent);
    });
    QObject::connect(run.get(), &ExportRun::finished, run.get(), [&](const ExportRunResult& r) {
        elsewhere |= QThread::currentThread() != starter;
        events.push_back("finished");
        result = r;
    });
    std::string announced;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        ExportDesktopServices::kSuccessNotification, [&](const Notification& n) {
            elsewhere |= QThread::currentThread() != starter;
            // any_cast throws unless the notification carries exactly a std::string, so this line
            // also checks the type of its object.
            announced = std::any_cast<std::string>(n.object);
        });

    run->start();
    EXPECT_TRUE(run->isRunning());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // One more pass delivers anything still queued behind the result. A progress report arriving
    // late would then stand after "finished" and fail the check of the last event.
    QCoreApplication::processEvents();

    ASSERT_TRUE(result->succeeded()) << result->code << ": " << result->failureReason;
    EXPECT_FALSE(result->cancelled);
    EXPECT_FALSE(run->isRunning());
    EXPECT_EQ(fs::path(result->outputPath).parent_path(), out);
    EXPECT_TRUE(fs::is_regular_file(result->outputPath));
    EXPECT_GT(result->framesWritten, 0);
    EXPECT_EQ(announced, result->outputPath);
    EXPECT_FALSE(elsewhere);
    // The sound first, then the pictures from 0 up to 100, then the end.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "sound");
    EXPECT_EQ(events.back(), "finished");
    const auto firstPictures = std::find(events.begin(), events.end(), "pictures");
    // Searching from the first "pictures" onward shows that the two stages do not mix: sound,
    // sound, pictures, finished passes, while sound, pictures, sound fails. Had no pictures been
    // reported the search would pass on an empty range, which the check on percents below rules
    // out.
    EXPECT_EQ(std::find(firstPictures, events.end(), "sound"), events.end());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    // Repeats are allowed, only a step back fails: 0, 40, 40, 100 is sorted, 0, 40, 30 is not.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(jobFolders().empty());
    EXPECT_EQ(run->result()->outputPath, result->outputPath);
}

TEST_F(ExportRunTest, BlockingFormReturnsTheResult)
{
    auto run = makeRun();
    int polls = 0;
    // The callback answers false each time, and the run must still go through to success. The
    // count shows that it was called while the run was waited for.
    const ExportRunResult result = run->runAndWait([&] {
        ++polls;
        return false;
    });
    EXPECT_TRUE(result.succeeded()) << result.failureReason;
    EXPECT_TRUE(fs::is_regular_file(result.outputPath));
    EXPECT_GT(polls, 0);
}

// Each case cancels from inside a progress report, at the first percentage within its window, and
// first looks for files that prove the stage was under way. The sound's windows, 1 to 49 and 51 to
// 99, leave out 50, where one stage meets the next.
TEST_F(ExportRunTest, CancelAtAnyStageLeavesNothingBehind)
{
    enum class Signal { Sound, Pictures };
    struct Case {
        const char* stage;
        Signal signal;
        int from, to; // the percentages at which the cancel is asked for
        std::function<bool(const fs::path& out)> workInProgress;
    };
    const std::vector<Case> cases = {
        {"trimming the sound", Signal::Sound, 1, 49, [](const fs::path&) { return !soundFilesOfJobs().empty(); }},
        {"applying the segments to the sound", Signal::Sound, 51, 99,
         [](const fs::path&) { return soundFilesOfJobs().size() >= 2; }},
        {"writing the pictures", Signal::Pictures, 1, 99,
         [](const fs::path& folder) {
             for (const auto& name : entriesIn(folder))
                 if (name.rfind('.', 0) == 0)
                     return true; // the hidden working file
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        auto run = makeRun();
        // Asked for on the export's own thread, at an exact point of its work.
        std::atomic<bool> asked{false};
        // Atomic because cancelAt writes it on the export's thread while the test reads it on this
        // one.
        std::atomic<bool> sawWork{false};
        auto cancelAt = [&](int percent) {
            // The exchange comes last, so a percentage outside the window does not use up the
            // single cancel. With the window 51 to 99 and reports of 20, 55 and 60, 20 returns
            // with asked still false, 55 sets it and cancels, and 60 finds it set and returns.
            if (percent < c.from || percent > c.to || asked.exchange(true))
                return;
            // Looked at before the cancel, since the files may be gone soon after it.
            sawWork = c.workInProgress(out);
            run->cancel();
        };
        // A direct connection runs cancelAt on the emitting thread, while the export stands at
        // that percentage. Queued to this thread, the cancel could come when the work had already
        // moved on to another stage.
        if (c.signal == Signal::Sound)
            QObject::connect(run.get(), &ExportRun::soundProgressed, run.get(), cancelAt, Qt::DirectConnection);
        else
            QObject::connect(run.get(), &ExportRun::progressed, run.get(), cancelAt, Qt::DirectConnection);
        std::optional<ExportRunResult> result;
        QObject::connect(run.get(), &ExportRun::finished, run.get(), [&](const ExportRunResult& r) { result = r; });

        run->start();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        // If no report fell inside the window, nothing was cancelled and the case has shown
        // nothing about its stage.
        EXPECT_TRUE(asked);
        EXPECT_TRUE(sawWork);
        EXPECT_TRUE(result->cancelled);
        // A cancelled run carries the general failure code but no reason, so the cancelled flag is
        // what tells it from a real failure.
        EXPECT_EQ(result->code, kExportGeneralFailure);
        EXPECT_EQ(result->outputPath, "");
        EXPECT_EQ(result->failureReason, "");
        EXPECT_TRUE(entriesIn(out).empty());
        EXPECT_TRUE(jobFolders().empty());
    }
}

TEST_F(ExportRunTest, CancelBeforeTheStartEndsAtOnce)
{
    auto run = makeRun();
    std::atomic<int> reports{0};
    QObject::connect(run.get(), &ExportRun::soundProgressed, run.get(), [&](int) { ++reports; });
    // The request comes before there is any work to stop, and the start must not clear it: the run
    // ends as cancelled, with no sound progress reported.
    run->cancel();
    const ExportRunResult result = run->runAndWait(nullptr);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(entriesIn(out).empty());
    EXPECT_TRUE(jobFolders().empty());
}

TEST_F(ExportRunTest, AMovieGoneFromItsFinalNameIsNoSuccess)
{
    auto run = makeRun();
    run->start();
    // The end reaches this thread only through its event loop: the movie is
    // taken away before that, as soon as it has its final name.
    const fs::path written = out / "front.mp4";
    QElapsedTimer timer;
    timer.start();
    // Sleeps instead of running the event loop. Processing events here could deliver the end of
    // the run before the movie is removed.
    while (!fs::exists(written) && timer.elapsed() < 180000)
        QThread::msleep(2);
    // remove returns false when there is no such file, so a wait that ran out of time fails here.
    ASSERT_TRUE(fs::remove(written));
    ASSERT_TRUE(waitUntil([&] { return run->result().has_value(); }));
    const ExportRunResult& result = *run->result();
    // The same code as a cancel gives, but with the flag unset and a reason naming the missing
    // movie.
    EXPECT_EQ(result.code, kExportGeneralFailure);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.outputPath.empty());
    EXPECT_NE(result.failureReason.find("front.mp4"), std::string::npos) << result.failureReason;
}

} // namespace
