#pragma once
// The clock that movie players follow: seconds advancing at wall rate. All
// players of a preview share one, so their pictures never drift apart.
#include <atomic>
#include <chrono>

namespace orbalo {

namespace media {

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    // Seconds since an arbitrary origin; never goes backwards.
    virtual double now() const = 0;
};

// The steady wall clock.
class WallClock final : public PlaybackClock {
public:
    double now() const override;

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// A clock that moves only when told (tests, and tools that step time themselves).
class ManualClock final : public PlaybackClock {
public:
    double now() const override { return now_.load(); }
    void set(double seconds) { now_.store(seconds); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<double> now_{0.0};
};

} // namespace media

} // namespace orbalo
