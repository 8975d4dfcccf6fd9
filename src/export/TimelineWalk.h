#pragma once
// The walk over the speed segments that both export threads run: for every
// output frame it tells which source timeline time the frame shows.
#include <cstddef>
#include <cstdint>
#include <vector>

// What the walk needs to know of one speed segment.
struct WalkSegment {
    double start = 0; // timeline seconds
    double end = 0;
    float rate = 1;
    bool isReverse = false; // shown forward, backward and forward again
    // Rates of the three passes of a reverse segment; a missing pass plays at 1.
    std::vector<float> passRates;

    float passRate(size_t pass) const { return pass < passRates.size() ? passRates[pass] : 1.0f; }
};

class TimelineWalk {
public:
    // fps: output frames per second (frameRate / 100).
    TimelineWalk(std::vector<WalkSegment> segments, double fps);

    // Steps 1 to 3: picks the segment and rate for the current position and
    // answers the source timeline time t the frame shows.
    double beginFrame();
    // Step 5: moves on by the current rate and changes pass at the segment's ends.
    void advance();

    double time() const { return double(position_) / fps_; }
    float position() const { return position_; }
    float rate() const { return rate_; }
    // 0 outside a reverse segment; 1, 2 and 3 are its passes.
    int pass() const { return pass_; }
    // True while the frames come from the sequential readers (not in passes 2 and 3).
    bool readsForward() const { return pass_ == 0 || pass_ == 1; }
    double fps() const { return fps_; }

    // Output frames the walk makes for a timeline of the given length (stops
    // when the time passes the end; a rate of zero or less adds nothing).
    static int64_t estimatedFrameCount(const std::vector<WalkSegment>& segments, double timelineSeconds, double fps);

private:
    std::vector<WalkSegment> segments_;
    double fps_;
    float position_ = 0; // counted in output frames of source time
    float rate_ = 1;
    int pass_ = 0;
    const WalkSegment* segment_ = nullptr;
};
