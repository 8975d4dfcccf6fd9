#include "playback/PreviewClock.h"

#include <algorithm>
#include <cmath>

namespace {

// Further apart than this, the clock jumps to the sound; closer, it slides.
constexpr double kJump = 0.25;
constexpr double kSlide = 0.1;

} // namespace

void PreviewClock::followSound(SoundTime sound)
{
    std::lock_guard lock(mutex_);
    sound_ = std::move(sound);
    haveBase_ = false;
}

double PreviewClock::now() const
{
    std::lock_guard lock(mutex_);
    const double wall = wall_.now();
    double value = wall + offset_;
    if (sound_) {
        if (const auto played = sound_()) {
            // The output was emptied (a seek or a new start): its new run counts from here.
            if (!haveBase_ || *played < lastPlayed_ - 0.05) {
                base_ = value - *played;
                haveBase_ = true;
            }
            lastPlayed_ = *played;
            const double error = base_ + *played - value;
            offset_ += std::fabs(error) > kJump ? error : error * kSlide;
            value = wall + offset_;
        } else {
            haveBase_ = false;
        }
    }
    last_ = std::max(last_, value);
    return last_;
}
