/*
 * Turns a running count of output frames into source timeline times by stepping through a list of
 * speed passes; beginFrame() settles the pass that rate() and pass() then report.
 */
#include "render/TimelineWalk.h"

#include <algorithm>

namespace {

double usableFps(double fps)
{
    return fps > 0 ? fps : 29.97;
}

} // namespace

TimelineWalk::TimelineWalk(const ORBSlowList& segments, double timelineSeconds, double fps)
    : passes_(ORBSpeedPasses::passesOfTimeline(segments, timelineSeconds, usableFps(fps))), fps_(usableFps(fps))
{
}

// The frame number only grows, so the search never goes back. With passes ending at units 10, 10
// and 25, frame 10 goes straight to the third; the last pass is never left.
double TimelineWalk::beginFrame()
{
    // Passes too short to take a frame of their own are stepped over.
    while (current_ + 1 < passes_.size() && frame_ >= passes_[current_].unitEnd)
        ++current_;
    time_ = passes_.empty() ? double(frame_) / fps_ : passes_[current_].sourceTimeAt(double(frame_) / fps_);
    return time_;
}

float TimelineWalk::rate() const
{
    if (passes_.empty())
        return 1.0f;
    const ORBSpeedPass& p = passes_[current_];
    return p.backward ? -p.rate : p.rate;
}

ORBReversePlaybackStatus TimelineWalk::pass() const
{
    return passes_.empty() ? kReversePlaybackNone : passes_[current_].reversePass;
}

int64_t TimelineWalk::estimatedFrameCount(const ORBSlowList& segments, double timelineSeconds, double fps)
{
    fps = usableFps(fps);
    return ORBSpeedPasses::totalUnits(ORBSpeedPasses::passesOfTimeline(segments, timelineSeconds, fps), timelineSeconds,
                                      fps);
}
