#pragma once
// The preview's sound player: reads a movie's WAV sound, asks its owner at
// which speeds each stretch is to be played, stretches the pieces whose speed
// is not 1 without changing their pitch, and feeds the result through a byte
// ring to an audio output.
//
// The public calls are made from one thread (the GUI thread) and return at
// once: they queue their work, in order, to the player's own worker thread,
// which also refills the output whenever it has room for a buffer. The rate
// question is therefore asked on the worker thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/WavFile.h"
#include "playback/AudioOutput.h"
#include "playback/PieceStretcher.h"
#include "playback/RingBuffer.h"
#include "playback/SourceSpanMap.h"
#include "timeline/SpeedMap.h"

namespace orbalo {

// Appends to pieces the pieces of [start, end] (their sources in seconds of the
// sound file) with the speed of each; called on the player's worker thread.
using RateTimeCallback = void (*)(double start, double end, std::vector<timeline::Piece>& pieces, void* userData);

// The PCM layout the file is read in.
struct StreamFormat {
    double sampleRate = 0;
    bool isFloat = false;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
};

struct BufferSize {
    std::uint32_t bytes = 0;
    std::uint32_t packets = 0;
};

class StretchedSoundPlayer {
public:
    static constexpr std::uint64_t kRingBytes = 0x500000;
    static constexpr std::uint32_t kMaxBufferBytes = 0x16000;
    static constexpr std::uint32_t kMinBufferBytes = 0x4000;
    static constexpr int kBufferCount = 3;
    static constexpr double kBufferSeconds = 0.5;

    // Plays through output; without one, through the system's default output.
    explicit StretchedSoundPlayer(std::unique_ptr<AudioOutput> output = nullptr);
    // Stops the sound and closes the file; waits for the worker to finish its current buffer.
    ~StretchedSoundPlayer();
    StretchedSoundPlayer(const StretchedSoundPlayer&) = delete;
    StretchedSoundPlayer& operator=(const StretchedSoundPlayer&) = delete;

    // Opens the WAV file and prepares the output. Failures are printed as
    // "Error: <reason>" and leave the player silent.
    void CreateQueueForFile(const std::string& path);
    void SetRateTimeCallback(RateTimeCallback callback, void* userData);
    // Starts from where the file stands (its start, after a seek, or rewound
    // after the end), with the output's queue emptied.
    void StartQueue();
    void PauseQueue();
    // Drops what the output holds and plays on.
    void ResumeQueue();
    // Moves the read position to time (seconds of the file) and empties the ring.
    void Seek(double time);
    // 0..1, applied to the output at once.
    void SetVolume(float volume);
    // Plays the file's sound from spanEnd back to spanStart (seconds of the
    // file), reversed, at rate (stretched when rate is not 1). Drops what the
    // output holds; the output then runs out at spanStart. Seek, StartQueue
    // and ResumeQueue return to forward play.
    void PlayBackward(double spanStart, double spanEnd, double rate);

    // Buffer byte size and packets per buffer for seconds of sound.
    static BufferSize CalculateBytesForTime(const StreamFormat& format, std::uint32_t maxPacketSize, double seconds);

    // State as last set by the worker.
    bool isInitialized() const { return isInitialized_; }
    std::uint32_t numPacketsToRead() const { return numPacketsToRead_; }
    std::int64_t currentPacket() const { return currentPacket_; }
    bool isDone() const { return isDone_; }
    bool isRunning() const { return isRunning_; }

    // The source time being heard now (seconds of the file), best estimate.
    double playedSourceTime() const;
    // Seconds of sound heard since the output was last emptied.
    double playedSeconds() const;
    // The output device's name; none when the player is silent.
    std::optional<std::string> outputName() const;
    int underruns() const;
    // Valid until the next CreateQueueForFile (which may put a silent output
    // in place of one without a device).
    AudioOutput& output() const { return *output_; }

    // Blocks until the worker has done every queued call and every refill the
    // output has room for. For tests.
    void waitUntilIdle();
    // Buffers read from the file so far. For tests and statistics.
    std::uint64_t fileReads() const { return fileReads_; }

private:
    void post(std::function<void()> work);
    void run();
    bool refillIfRoom();
    // The work of the public calls, on the worker thread.
    void openFile(const std::string& path);
    void setupOutput();
    void dispose(bool withFile);
    void start();
    void resume();
    // Starts the output, emptied first unless a seek just did.
    void restartOutput();
    void seek(double time);
    void playBackward(double spanStart, double spanEnd, double rate);
    // Refills, on the worker thread.
    void refillForward();
    void refillBackward();
    void reachEnd();
    // Puts bytes made from a stretch of source (start..end seconds) into the ring at rate.
    void process(const std::uint8_t* bytes, std::uint64_t count, double sourceStart, double sourceEnd, float rate);
    // Closes the stretched run, putting its held-back tail into the ring.
    void finishRun();
    // Puts the stretcher's output into the ring with the source it stands for.
    void ringWriteRun(float rate);
    void ringWrite(const std::uint8_t* bytes, std::uint64_t count, double sourceStart, double sourceEnd);
    // Moves up to bytes bytes from the ring to the output; returns how many.
    std::uint64_t ringToOutput(std::uint64_t bytes);
    void resetOutput();
    bool positionReader(std::int64_t frame);
    std::int64_t frameForTime(double seconds) const;

    // Worker thread and its queue.
    std::thread worker_;
    mutable std::mutex queueLock_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::deque<std::function<void()>> work_;
    std::uint64_t idlePasses_ = 0;
    bool quit_ = false;

    // The output; replaced (under outputLock_) only by the worker.
    mutable std::mutex outputLock_;
    std::unique_ptr<AudioOutput> output_;
    std::atomic<float> volume_{1.0f};

    // Published state.
    std::atomic<bool> isInitialized_{false};
    std::atomic<std::uint32_t> numPacketsToRead_{0};
    std::atomic<std::int64_t> currentPacket_{0};
    std::atomic<bool> isDone_{false};
    std::atomic<bool> isRunning_{false};
    std::atomic<std::uint64_t> fileReads_{0};

    mutable std::mutex callbackLock_;
    RateTimeCallback rateTimeCallback_ = nullptr;
    void* userData_ = nullptr;

    // Worker-only state.
    audio::WavFileReader audioFile_;
    std::string filePath_;
    StreamFormat clientFormat_;
    PieceStretcher speedWrapper_;
    std::vector<std::uint8_t> stretched_;
    double runNextInput_ = 0; // source time where the open run's input goes on
    double runOutSource_ = 0; // source time of the run's next output byte
    int runDirection_ = 1;    // -1 while a reversed span is stretched
    std::unique_ptr<RingBuffer> ring_;
    SourceSpanQueue ringSpans_;
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> outBuffer_;
    std::vector<timeline::Piece> segments_;
    std::uint32_t bufferBytes_ = 0;
    std::int64_t readerFrame_ = 0;
    bool outputRunning_ = false;
    // The output was emptied by a seek and holds only sound from the new
    // position: the start or resume that follows keeps it.
    bool outputFresh_ = false;
    bool backward_ = false;
    bool backwardDone_ = false;
    std::int64_t backwardStart_ = 0;
    std::int64_t backwardCursor_ = 0;
    float backwardRate_ = 1;

    // Where the output's bytes come from in the file.
    mutable std::mutex mapLock_;
    PlayedSourceMap played_;
    double byteRate_ = 0;
    double lastSourceTime_ = 0;
};

} // namespace orbalo
