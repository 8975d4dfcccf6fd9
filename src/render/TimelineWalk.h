#pragma once
// The walk over the speed map that both export threads run: for every output
// frame it tells which source timeline time the frame shows. It cuts the
// edited result at the map's pieces, each boundary rounded to the frame grid as
// the sound track rounds it to the sample grid, so that each piece's pictures
// last exactly as long as its sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "timeline/ReversePass.h"
#include "timeline/Segment.h"
#include "timeline/SpeedMap.h"

namespace orbalo {

class TimelineWalk {
public:
    // fps: output frames per second (frameRate / 100); timelineSeconds: the
    // timeline's length (segments are clipped to it; infinite for no clipping).
    TimelineWalk(const std::vector<Segment>& segments, double timelineSeconds, double fps);

    // Picks the pass of the current frame and answers the source timeline
    // time t the frame shows.
    double beginFrame();
    // Moves on to the next output frame.
    void advance() { ++frame_; }

    double time() const { return time_; }
    // The source time counted in output frames (t x fps).
    double position() const { return time_ * fps_; }
    // Speed of the current pass; negative while it runs backwards.
    float rate() const;
    // The pass of a reverse segment the walk is in, or none.
    ReversePass pass() const;
    // True while the frames come from the sequential readers (not in the backward and third passes).
    bool readsForward() const { return pass() != kReversePlaybackBackward && pass() != kReversePlaybackThird; }
    double fps() const { return fps_; }

    // Output frames of the edited result for a timeline of the given length.
    static int64_t estimatedFrameCount(const std::vector<Segment>& segments, double timelineSeconds, double fps);

private:
    // The first frame after the piece.
    int64_t endFrame(size_t piece) const;

    timeline::SpeedMap map_;
    double fps_;
    size_t current_ = 0;
    int64_t frame_ = 0;
    double time_ = 0;
};

} // namespace orbalo
