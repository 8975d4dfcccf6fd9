/*
 * Hands frames from one thread to another in order, with a single condition variable serving both
 * directions: a push wakes a waiting pop, and a pop wakes a waiting push.
 */
#include "export/ExportFrameQueue.h"

namespace orbalo {

namespace {
// Upper bound of one wait, so that a flag set without wake() is still seen.
constexpr std::chrono::milliseconds kPollInterval{5};
} // namespace

bool ExportFrameQueue::push(OutputFrame frame, const std::function<bool()>& stop)
{
    std::unique_lock lock(mutex_);
    while (frames_.size() >= kCapacity) {
        if (stop && stop())
            return false;
        changed_.wait_for(lock, kPollInterval);
    }
    frames_.push_back(std::move(frame));
    // Unlocked before the notify so that a woken thread can take the lock at once.
    lock.unlock();
    changed_.notify_all();
    return true;
}

std::optional<OutputFrame> ExportFrameQueue::pop(const std::function<bool()>& done)
{
    std::unique_lock lock(mutex_);
    while (frames_.empty()) {
        // Asked only while the queue is empty, so frames already queued are still delivered after
        // done() has turned true.
        if (done && done())
            return std::nullopt;
        changed_.wait_for(lock, kPollInterval);
    }
    OutputFrame frame = std::move(frames_.front());
    frames_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return frame;
}

void ExportFrameQueue::wake()
{
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

size_t ExportFrameQueue::count() const
{
    std::lock_guard lock(mutex_);
    return frames_.size();
}

} // namespace orbalo
