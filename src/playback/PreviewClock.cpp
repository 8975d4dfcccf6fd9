#include "playback/PreviewClock.h"

#include <algorithm>
#include <cmath>

namespace orbalo {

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
            // The output's played time is smooth already: the clock is it, and the
            // wall clock goes on from here when the sound stops.
            value = base_ + *played;
            offset_ = value - wall;
        } else {
            haveBase_ = false;
        }
    }
    last_ = std::max(last_, value);
    return last_;
}

} // namespace orbalo
