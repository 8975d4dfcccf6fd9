#pragma once
// An audio output without a device: the queued bytes are taken at the rate a
// device would play them, on the wall clock, and nothing is heard. Used when
// the machine has no sound output.
#include <chrono>
#include <mutex>

#include "playback/AudioOutput.h"

namespace orbalo {

class SilentAudioOutput : public AudioOutput {
public:
    bool open(int sampleRate, int channels, int bitsPerSample, bool floatSamples, std::size_t queueBytes) override;
    void start() override;
    void pause() override;
    void resume() override;
    void finish() override;
    void reset() override;
    void setVolume(float volume) override;
    float volume() const override;
    std::size_t bytesFree() const override;
    std::size_t write(const char* data, std::size_t bytes) override;
    double playedSeconds() const override;
    std::optional<std::string> deviceName() const override { return std::nullopt; }
    int underruns() const override;

private:
    using Clock = std::chrono::steady_clock;
    // Brings the played position up to now; call with lock_ held.
    void advance() const;

    mutable std::mutex lock_;
    double byteRate_ = 0;
    std::size_t frameBytes_ = 1;
    std::size_t capacity_ = 0;
    std::size_t written_ = 0;
    float volume_ = 1;
    bool running_ = false;
    bool finishing_ = false;
    mutable double played_ = 0; // bytes
    mutable Clock::time_point since_;
    mutable int underruns_ = 0;
};

} // namespace orbalo
