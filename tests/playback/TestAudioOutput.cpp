/*
 * Stands in for a sound device with byte counts: write() accepts what room() allows and adds it to
 * queued_, and consume() moves bytes from queued_ to played_, from which playedSeconds() works out
 * the time. Until open() succeeds there is no room, so writes take nothing. The counters are
 * guarded by lock_, which room() expects its caller to hold already.
 */
#include "TestAudioOutput.h"

#include <algorithm>
#include <utility>

namespace orbalo {

bool TestAudioOutput::open(int sampleRate, int channels, int bitsPerSample, bool, std::size_t queueBytes)
{
    std::lock_guard guard(lock_);
    if (refuseOpen)
        return false;
    // 44100 Hz, 2 channels and 16 bits give 176400 bytes per second; the cast comes first so that
    // the product is not computed in int.
    byteRate_ = static_cast<double>(sampleRate) * channels * bitsPerSample / 8;
    capacity_ = queueBytes;
    queued_ = 0;
    played_ = 0;
    open_ = true;
    return true;
}

void TestAudioOutput::start()
{
    std::lock_guard guard(lock_);
    running_ = true;
    finishing_ = false;
}

void TestAudioOutput::pause()
{
    std::lock_guard guard(lock_);
    running_ = false;
}

void TestAudioOutput::resume()
{
    // Must not hold lock_ here: start() takes it, and std::mutex cannot be locked twice by one
    // thread.
    start();
}

void TestAudioOutput::finish()
{
    std::lock_guard guard(lock_);
    finishing_ = true;
}

void TestAudioOutput::reset()
{
    std::lock_guard guard(lock_);
    running_ = false;
    finishing_ = false;
    queued_ = 0;
    played_ = 0;
    // The output stays open, and volume, capacity and the record of written data survive.
    ++resets_;
}

void TestAudioOutput::setVolume(float volume)
{
    std::lock_guard guard(lock_);
    volume_ = volume;
}

float TestAudioOutput::volume() const
{
    std::lock_guard guard(lock_);
    return volume_;
}

std::size_t TestAudioOutput::room() const
{
    // With capacity 1000, limit 400 and 300 queued, 100 is left. A limit lowered below queued_
    // gives 0, not a wrapped unsigned difference.
    const std::size_t capacity = std::min(capacity_, limit_);
    return open_ && queued_ < capacity ? capacity - queued_ : 0;
}

std::size_t TestAudioOutput::bytesFree() const
{
    std::lock_guard guard(lock_);
    return room();
}

void TestAudioOutput::setCapacityLimit(std::size_t bytes)
{
    std::lock_guard guard(lock_);
    limit_ = bytes;
}

std::size_t TestAudioOutput::write(const char* data, std::size_t bytes)
{
    std::lock_guard guard(lock_);
    const std::size_t taken = std::min(bytes, room());
    if (taken == 0)
        return 0;
    written_.insert(written_.end(), data, data + taken);
    writeSizes_.push_back(taken);
    queued_ += taken;
    // New data takes back an earlier finish(); a write that found no room has returned before
    // this.
    finishing_ = false;
    return taken;
}

double TestAudioOutput::playedSeconds() const
{
    std::lock_guard guard(lock_);
    return byteRate_ > 0 ? static_cast<double>(played_) / byteRate_ : 0;
}

void TestAudioOutput::consume(std::size_t bytes)
{
    std::lock_guard guard(lock_);
    const std::size_t n = std::min(bytes, queued_);
    queued_ -= n;
    played_ += n;
}

std::vector<char> TestAudioOutput::takeWritten()
{
    std::lock_guard guard(lock_);
    return std::exchange(written_, {});
}

std::vector<std::size_t> TestAudioOutput::takeWriteSizes()
{
    std::lock_guard guard(lock_);
    return std::exchange(writeSizes_, {});
}

bool TestAudioOutput::isOpen() const
{
    std::lock_guard guard(lock_);
    return open_;
}

bool TestAudioOutput::isRunning() const
{
    std::lock_guard guard(lock_);
    return running_;
}

bool TestAudioOutput::isFinishing() const
{
    std::lock_guard guard(lock_);
    return finishing_;
}

int TestAudioOutput::resets() const
{
    std::lock_guard guard(lock_);
    return resets_;
}

} // namespace orbalo
