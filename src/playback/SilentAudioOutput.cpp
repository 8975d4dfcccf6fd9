/*
 * Simulates a playing device by arithmetic on a steady clock. Each call that depends on the
 * position first runs advance, which turns the time since since_ into played bytes, and the free
 * room follows from written_ minus played_. The sample data is never looked at, only counted.
 * Every method holds lock_ while it touches the state, and open must come first, since it sets the
 * rate and the capacity.
 */
#include "playback/SilentAudioOutput.h"

#include <algorithm>

namespace orbalo {

bool SilentAudioOutput::open(int sampleRate, int channels, int bitsPerSample, bool, std::size_t queueBytes)
{
    std::lock_guard guard(lock_);
    // The lower bound of 1 keeps the later divisions by frameBytes_ from dividing by zero. Two
    // channels of 16 bits give 4 bytes.
    frameBytes_ = static_cast<std::size_t>(std::max(1, channels * bitsPerSample / 8));
    byteRate_ = static_cast<double>(sampleRate) * static_cast<double>(frameBytes_);
    capacity_ = queueBytes / frameBytes_ * frameBytes_;
    written_ = 0;
    played_ = 0;
    running_ = false;
    finishing_ = false;
    return byteRate_ > 0;
}

void SilentAudioOutput::advance() const
{
    const Clock::time_point now = Clock::now();
    if (running_) {
        played_ += std::chrono::duration<double>(now - since_).count() * byteRate_;
        if (played_ > static_cast<double>(written_)) {
            // Playing cannot pass what was written. Running dry counts as an underrun, except
            // after finish, when it is the expected end.
            played_ = static_cast<double>(written_);
            if (!finishing_)
                ++underruns_;
        }
    }
    // Moves on even while stopped, so paused time is not counted as played after the next start.
    since_ = now;
}

void SilentAudioOutput::start()
{
    std::lock_guard guard(lock_);
    advance();
    running_ = true;
    finishing_ = false;
}

void SilentAudioOutput::pause()
{
    std::lock_guard guard(lock_);
    advance();
    running_ = false;
}

void SilentAudioOutput::resume()
{
    start();
}

void SilentAudioOutput::finish()
{
    std::lock_guard guard(lock_);
    advance();
    finishing_ = true;
}

void SilentAudioOutput::reset()
{
    std::lock_guard guard(lock_);
    running_ = false;
    finishing_ = false;
    written_ = 0;
    played_ = 0;
    since_ = Clock::now();
}

void SilentAudioOutput::setVolume(float volume)
{
    std::lock_guard guard(lock_);
    volume_ = volume;
}

float SilentAudioOutput::volume() const
{
    std::lock_guard guard(lock_);
    return volume_;
}

std::size_t SilentAudioOutput::bytesFree() const
{
    std::lock_guard guard(lock_);
    advance();
    // advance keeps played_ at or below written_, so this unsigned subtraction cannot wrap.
    const std::size_t queued = written_ - static_cast<std::size_t>(played_);
    const std::size_t free = queued < capacity_ ? capacity_ - queued : 0;
    return free / frameBytes_ * frameBytes_;
}

std::size_t SilentAudioOutput::write(const char*, std::size_t bytes)
{
    std::lock_guard guard(lock_);
    advance();
    const std::size_t queued = written_ - static_cast<std::size_t>(played_);
    const std::size_t free = queued < capacity_ ? capacity_ - queued : 0;
    const std::size_t taken = std::min(bytes, free) / frameBytes_ * frameBytes_;
    written_ += taken;
    if (taken > 0)
        finishing_ = false;
    return taken;
}

double SilentAudioOutput::playedSeconds() const
{
    std::lock_guard guard(lock_);
    advance();
    return byteRate_ > 0 ? played_ / byteRate_ : 0;
}

int SilentAudioOutput::underruns() const
{
    std::lock_guard guard(lock_);
    advance();
    return underruns_;
}

} // namespace orbalo
