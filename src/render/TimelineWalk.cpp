/*
 * Steps through the edited result one output frame at a time and finds the source time of each
 * through the speed map. beginFrame settles which piece the frame belongs to and stores its time;
 * the rate, pass and position then read refer to that piece until the next beginFrame.
 */
#include "render/TimelineWalk.h"

#include <algorithm>

namespace orbalo {

namespace {

double usableFps(double fps)
{
    return fps > 0 ? fps : 29.97;
}

} // namespace

TimelineWalk::TimelineWalk(const std::vector<Segment>& segments, double timelineSeconds, double fps)
    : map_(segments, timelineSeconds), fps_(usableFps(fps))
{
}

int64_t TimelineWalk::endFrame(size_t piece) const
{
    return timeline::SpeedMap::unitAt(map_.pieces()[piece].result.end, fps_);
}

// At 25 fps a piece ending at 2 s has end frame 50, so frame 49 is its last and frame 50 belongs
// to the next. The piece index only moves forward.
double TimelineWalk::beginFrame()
{
    // Pieces too short to take a frame of their own are stepped over; the last
    // one runs on until the movies end.
    while (current_ + 1 < map_.pieces().size() && frame_ >= endFrame(current_))
        ++current_;
    time_ = map_.sourceTimeIn(current_, double(frame_) / fps_);
    return time_;
}

float TimelineWalk::rate() const
{
    const timeline::Piece& p = map_.pieces()[current_];
    return float(p.backward ? -p.rate : p.rate);
}

ReversePass TimelineWalk::pass() const
{
    const std::optional<Segment::Pass> pass = map_.pieces()[current_].pass;
    if (!pass)
        return kReversePlaybackNone;
    switch (*pass) {
    case Segment::kBackwardPass: return kReversePlaybackBackward;
    case Segment::kForwardAgainPass: return kReversePlaybackThird;
    default: return kReversePlaybackFirst;
    }
}

int64_t TimelineWalk::estimatedFrameCount(const std::vector<Segment>& segments, double timelineSeconds, double fps)
{
    const timeline::SpeedMap map(segments, timelineSeconds);
    return std::max<int64_t>(0, timeline::SpeedMap::unitAt(map.resultLength(), usableFps(fps)));
}

} // namespace orbalo
