/*
 * Works through a list of jobs on one worker thread: run() waits out a pause, takes a copy from
 * the cache or has it made there, and tells the delegate. Callers steer the worker through the
 * flags in control_. Delegate callbacks run on that worker, so they must not call start(),
 * cancel() or wait(), which join it.
 */
#include "previewcopy/PreviewCopyQueue.h"

#include "common/LogSink.h"
#include "common/ThreadPriority.h"

#include <chrono>

namespace orbalo {

namespace {

constexpr auto kPausePoll = std::chrono::milliseconds(20);

} // namespace

PreviewCopyQueue::PreviewCopyQueue(std::shared_ptr<PreviewCopyCache> cache,
                                   std::shared_ptr<PreviewCopyQueueDelegate> delegate, int64_t cacheLimitBytes,
                                   media::PreviewCopyOptions options)
    : cache_(std::move(cache))
    , delegate_(delegate ? std::move(delegate) : std::make_shared<PreviewCopyQueueDelegate>())
    , cacheLimit_(cacheLimitBytes)
    , options_(std::move(options))
{
}

PreviewCopyQueue::~PreviewCopyQueue()
{
    cancel();
}

void PreviewCopyQueue::start(std::vector<PreviewCopyJob> jobs)
{
    cancel();
    std::lock_guard lock(mutex_);
    // Cleared only after the old worker is joined and before the new one starts: left set, run()
    // would return at its first job.
    control_.cancel.store(false);
    worker_ = std::thread([this, jobs = std::move(jobs)]() mutable { run(std::move(jobs)); });
}

void PreviewCopyQueue::pause(bool paused)
{
    // start() leaves this flag alone, so a queue paused beforehand holds before its first movie.
    control_.pause.store(paused);
}

void PreviewCopyQueue::cancel()
{
    control_.cancel.store(true); // first: a wait() in another thread may hold the lock
    std::lock_guard lock(mutex_);
    if (worker_.joinable())
        worker_.join();
}

void PreviewCopyQueue::wait()
{
    std::lock_guard lock(mutex_);
    if (worker_.joinable())
        worker_.join();
}

void PreviewCopyQueue::run(std::vector<PreviewCopyJob> jobs)
{
    // Before anything is started here: the decoder's and encoder's threads inherit it.
    if (!lowerCurrentThreadPriority())
        logsink::write(LogLevel::Warning, "previewcopy", "cannot lower the priority of the preview copy thread");
    // Collected for the whole list up front, so trimming after an early copy also spares those
    // listed later.
    std::vector<std::string> inUse;
    for (const auto& job : jobs)
        if (auto path = cache_->copyPath(job.movie, job.box))
            inUse.push_back(*path);
    auto stopped = [this] {
        // Cancel is tested too, or cancelling a paused queue would wait here until it was resumed.
        while (control_.pause.load() && !control_.cancel.load())
            std::this_thread::sleep_for(kPausePoll);
        return control_.cancel.load();
    };
    for (const auto& job : jobs) {
        if (stopped())
            return;
        if (auto existing = cache_->find(job.movie, job.box)) {
            delegate_->previewCopyReady(job.movie, *existing);
            continue;
        }
        control_.progress = [&](double fraction) { delegate_->previewCopyProgress(job.movie, fraction); };
        media::PreviewCopyResult result;
        const auto copy = cache_->make(job.movie, job.box, options_, control_, &result);
        // The callback refers to this iteration's job, so it must not outlive it.
        control_.progress = nullptr;
        // Tested before the missing copy, so that a cancelled one is not reported as a failure.
        if (result.cancelled)
            return;
        if (!copy) {
            logsink::write(LogLevel::Warning, "previewcopy", result.error);
            delegate_->previewCopyFailed(job.movie, result.error);
            continue;
        }
        delegate_->previewCopyReady(job.movie, *copy);
        cache_->trim(cacheLimit_, inUse);
    }
    delegate_->previewCopiesFinished();
}

} // namespace orbalo
