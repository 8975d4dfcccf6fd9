#pragma once
// The clock that every player of the preview follows: the sound output's played
// time while the main sound plays (each output smooths its own reports), so that
// pictures follow what is heard; the wall clock otherwise, going on from where
// the sound left it. Used on the main thread.
#include "media/PlaybackClock.h"

#include <functional>
#include <mutex>
#include <optional>

namespace orbalo {

class PreviewClock final : public media::PlaybackClock {
public:
    // Seconds heard since the output was last emptied, none while nothing plays.
    using SoundTime = std::function<std::optional<double>()>;

    double now() const override;
    // Follows this sound from now on (an empty function: the wall clock alone).
    void followSound(SoundTime sound);

private:
    media::WallClock wall_;
    mutable std::mutex mutex_;
    SoundTime sound_;
    mutable double offset_ = 0; // clock minus wall time
    mutable double base_ = 0;   // clock time at which the sound's current run started
    mutable bool haveBase_ = false;
    mutable double lastPlayed_ = 0;
    mutable double last_ = 0;
};

} // namespace orbalo
