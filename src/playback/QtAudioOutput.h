#pragma once
// The audio output over Qt's audio sink in push mode. The sink lives on a
// thread of its own, which moves the queued bytes into it in pieces of
// exactly the size it asks for; the callers only fill the queue.
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/AudioOutput.h"

class QAudioSink;
class QIODevice;
class QObject;
class QThread;
class QTimer;

namespace orbalo {

class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput();
    ~QtAudioOutput() override;
    QtAudioOutput(const QtAudioOutput&) = delete;
    QtAudioOutput& operator=(const QtAudioOutput&) = delete;

    // False when Qt offers no default device or the device refuses the format.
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
    std::optional<std::string> deviceName() const override;
    int underruns() const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Sink;

    // Runs fn on the sink's thread, waiting for it when wait is set.
    template <typename Fn> void onSinkThread(Fn fn, bool wait);
    // On the sink's thread:
    bool createSink();
    void destroySink();
    void pump();
    void feed();
    void sample();

    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr; // lives on thread_
    std::unique_ptr<Sink> sink_; // touched on thread_ only

    mutable std::mutex lock_;
    std::vector<char> pending_; // queued, not yet in the sink
    std::size_t pendingRead_ = 0;
    std::size_t capacity_ = 0;
    std::size_t frameBytes_ = 1;
    double byteRate_ = 0;
    std::size_t pushed_ = 0; // bytes given to the sink since the last reset
    double sinkBase_ = 0;    // seconds played by sinks replaced since the last reset
    float volume_ = 1;
    bool opened_ = false;
    bool running_ = false;
    bool finishing_ = false;
    bool begun_ = false; // the sink has reported played time
    int underruns_ = 0;
    std::string deviceName_;
    // The played-time estimate: anchor_ seconds at anchorTime_, running on the wall clock.
    double anchor_ = 0;
    Clock::time_point anchorTime_;
    mutable double lastPlayed_ = 0;
};

} // namespace orbalo
