#pragma once
// An audio output driven by hand: what is written is kept, and nothing is
// played until consume() says so. For tests of the sound player.
#include <cstdint>
#include <mutex>
#include <vector>

#include "playback/AudioOutput.h"

namespace orbalo {

class TestAudioOutput : public AudioOutput {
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
    std::optional<std::string> deviceName() const override { return std::string("Test Output"); }
    int underruns() const override { return 0; }

    // Plays bytes of what is queued (all of it when it holds less).
    void consume(std::size_t bytes);
    // Everything written since the last takeWritten(), and the size of each write.
    std::vector<char> takeWritten();
    std::vector<std::size_t> takeWriteSizes();

    // Set when open() should fail, as it does without a device.
    bool refuseOpen = false;
    // Holds at most this many bytes, when less than what open() asked for.
    void setCapacityLimit(std::size_t bytes);
    bool isOpen() const;
    bool isRunning() const;
    bool isFinishing() const;
    int resets() const;

private:
    std::size_t room() const;

    mutable std::mutex lock_;
    double byteRate_ = 0;
    std::size_t capacity_ = 0;
    std::size_t limit_ = SIZE_MAX;
    std::size_t queued_ = 0;
    std::size_t played_ = 0;
    float volume_ = 1;
    bool open_ = false;
    bool running_ = false;
    bool finishing_ = false;
    int resets_ = 0;
    std::vector<char> written_;
    std::vector<std::size_t> writeSizes_;
};

} // namespace orbalo
