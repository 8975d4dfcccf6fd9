/*
 * Steps a position through source time, one output frame after another, at the rate of the speed
 * segment it lies in. For each frame beginFrame settles segment and rate, then advance moves by
 * that rate and switches pass, so the two must alternate. The pass number carries a reverse
 * segment across frames.
 */
#include "export/TimelineWalk.h"

#include <cmath>

TimelineWalk::TimelineWalk(std::vector<WalkSegment> segments, double fps)
    : segments_(std::move(segments))
    , fps_(fps > 0 ? fps : 29.97)
{
}

double TimelineWalk::beginFrame()
{
    const double t = time();
    if (pass_ == 0) {
        const WalkSegment* found = nullptr;
        for (const auto& s : segments_) {
            if (s.start <= t && t <= s.end) {
                found = &s;
                break;
            }
        }
        if (found) {
            rate_ = found->rate;
            pass_ = found->isReverse ? 1 : 0;
            segment_ = found;
        } else {
            rate_ = 1;
        }
    }
    if (segment_) {
        if (pass_ == 1)
            rate_ = segment_->passRate(0);
        else if (pass_ == 2)
            rate_ = -segment_->passRate(1);
        else if (pass_ == 3)
            rate_ = segment_->passRate(2);
    }
    return t;
}

void TimelineWalk::advance()
{
    position_ += rate_;
    if (!segment_)
        return;
    const double t = time();
    const double e = segment_->end;
    const double b = segment_->start;
    // Pass 3 ends strictly after the segment's end: at the end itself the inclusive search in
    // beginFrame would find the segment again and replay it.
    if (t > e && pass_ == 1)
        pass_ = 2;
    else if (b > t && pass_ == 2)
        pass_ = 3;
    else if (t > e && pass_ == 3)
        pass_ = 0;
}

int64_t TimelineWalk::estimatedFrameCount(const std::vector<WalkSegment>& segments, double timelineSeconds, double fps)
{
    double length = timelineSeconds;
    for (const auto& s : segments) {
        const double l = s.end - s.start;
        // Swaps the segment's length for its playing time: 10 s with 2 s of it at rate 2 gives 10
        // - 2 + 1 = 9 s, or 270 frames at 30 fps.
        length -= l;
        if (s.isReverse) {
            for (size_t pass = 0; pass < 3 && pass < s.passRates.size(); ++pass) {
                if (s.passRates[pass] > 0)
                    length += l / s.passRates[pass];
            }
        } else if (s.rate > 0) {
            length += l / s.rate;
        }
    }
    return int64_t(std::max(0.0, std::floor(length * fps)));
}
