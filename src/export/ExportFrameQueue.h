#pragma once
// The short queue of frames from the export's reader thread to its writer
// thread: at most three frames, every change under one lock. The threads wait
// on it instead of sleeping, so neither side idles once the other has moved.
#include "render/OutputFrame.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace orbalo {

class ExportFrameQueue {
public:
    static constexpr size_t kCapacity = 3;

    // Waits while the queue is full, then appends the frame. Answers false
    // (frame not queued) when stop() became true meanwhile.
    bool push(OutputFrame frame, const std::function<bool()>& stop);
    // Waits for a frame; none when the queue is empty and done() is true.
    // done() is asked under the queue's lock after every wake-up.
    std::optional<OutputFrame> pop(const std::function<bool()>& done);
    // Wakes the waiting threads so that they look at their flags again.
    void wake();
    size_t count() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<OutputFrame> frames_;
};

} // namespace orbalo
