#pragma once
// Where the preview's sound goes: a queue of PCM bytes that an audio device
// (or a clock standing in for one) plays. Every call may come from any thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace orbalo {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Prepares the output for interleaved PCM (8, 16 or 32-bit integers, or
    // 32-bit float when floatSamples is set), holding at most queueBytes not
    // yet played. False when there is no device; the caller then falls back
    // to a silent output.
    virtual bool open(int sampleRate, int channels, int bitsPerSample, bool floatSamples, std::size_t queueBytes) = 0;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Plays what is queued to its end and then stops, without counting the
    // silence after it as an underrun.
    virtual void finish() = 0;
    // Drops everything queued; the played position returns to 0. The output
    // stays stopped until start().
    virtual void reset() = 0;
    // 0..1; takes effect at once.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    // How many bytes write() takes now.
    virtual std::size_t bytesFree() const = 0;
    // Queues at most bytesFree() bytes (whole sample frames) and returns how
    // many were taken.
    virtual std::size_t write(const char* data, std::size_t bytes) = 0;
    // Seconds of sound heard since the last reset, smoothed and never going
    // back while running.
    virtual double playedSeconds() const = 0;
    // The device's name; none when silent.
    virtual std::optional<std::string> deviceName() const = 0;
    // Times the output ran dry while it was running.
    virtual int underruns() const = 0;
};

// The system's default audio device, or a silent output on a wall clock when
// there is none.
std::unique_ptr<AudioOutput> makeDefaultAudioOutput();

} // namespace orbalo
