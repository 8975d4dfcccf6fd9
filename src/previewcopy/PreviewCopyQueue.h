#pragma once
// Makes the preview copies of a list of movies one at a time, on a worker thread of
// its own at the lowest priority. Movies whose copy exists are reported at once; the
// cache is trimmed after each copy, never removing the copies of the list.
//
//   PreviewCopyQueue queue(cache, delegate, previewCopyCacheLimit());
//   queue.start({{"/movies/a.mp4", {960, 540}}, {"/movies/b.mp4", {640, 360}}});
//   queue.pause(true);  ...  queue.pause(false);   // while an export runs
//   queue.cancel();                                 // or let it finish
#include "media/PreviewCopyWriter.h"
#include "previewcopy/PreviewCopyCache.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbalo {

struct PreviewCopyJob {
    std::string movie;
    QSize box; // the largest view the movie is shown in (the copy is at most 960 x 540)
};

// Called on the queue's worker thread.
class PreviewCopyQueueDelegate {
public:
    virtual ~PreviewCopyQueueDelegate() = default;
    virtual void previewCopyProgress(const std::string& movie, double fraction) { (void)movie, (void)fraction; }
    // The copy is complete (made now or found).
    virtual void previewCopyReady(const std::string& movie, const std::string& copy) { (void)movie, (void)copy; }
    virtual void previewCopyFailed(const std::string& movie, const std::string& error) { (void)movie, (void)error; }
    // Every movie of the list was handled (not called when the queue was cancelled).
    virtual void previewCopiesFinished() { }
};

class PreviewCopyQueue {
public:
    PreviewCopyQueue(std::shared_ptr<PreviewCopyCache> cache, std::shared_ptr<PreviewCopyQueueDelegate> delegate,
                     int64_t cacheLimitBytes, media::PreviewCopyOptions options = {});
    ~PreviewCopyQueue();
    PreviewCopyQueue(const PreviewCopyQueue&) = delete;
    PreviewCopyQueue& operator=(const PreviewCopyQueue&) = delete;

    // Starts on the list; a list still being made is cancelled first.
    void start(std::vector<PreviewCopyJob> jobs);
    // While paused, making waits between pictures (and before the next movie).
    void pause(bool paused);
    bool isPaused() const { return control_.pause.load(); }
    // Stops making and waits for the worker; the unfinished copy's working file is removed.
    void cancel();
    // Blocks until the list is done or cancelled.
    void wait();

private:
    void run(std::vector<PreviewCopyJob> jobs);

    std::shared_ptr<PreviewCopyCache> cache_;
    std::shared_ptr<PreviewCopyQueueDelegate> delegate_;
    const int64_t cacheLimit_;
    const media::PreviewCopyOptions options_;
    media::PreviewCopyControl control_;
    std::mutex mutex_; // guards worker_
    std::thread worker_;
};

} // namespace orbalo
