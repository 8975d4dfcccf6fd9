/*
 * Plays a PCM WAV file with pieces slowed, sped up or reversed, and reports the source time being
 * heard. Most public calls post jobs that one worker thread runs in order; between jobs it refills
 * the output when a whole buffer fits. Blocks go from the file to scratch_, through process into
 * the ring, then to the output, while their source spans end up in played_. Starting, pausing and
 * playing backward do nothing until a file has been opened. Separate locks guard the job queue,
 * the callback, the output pointer and the played map.
 */
#include "playback/StretchedSoundPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "audio/WavHeader.h"
#include "common/LogSink.h"
#include "common/NotificationCenter.h"
#include "playback/SoundSetupError.h"
#include "playback/SilentAudioOutput.h"

namespace orbalo {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
// A frame or two for the rounding of the rate pieces' times to frames.
constexpr std::int64_t kSlackFrames = 2;

void reportError(const std::string& what)
{
    logsink::write(LogLevel::Error, "playback", "Error: " + what);
}

} // namespace

StretchedSoundPlayer::StretchedSoundPlayer(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : makeDefaultAudioOutput())
{
    // Started in the body, once output_ is set, because the thread may use it at once.
    worker_ = std::thread([this] { run(); });
}

StretchedSoundPlayer::~StretchedSoundPlayer()
{
    // Clearing the callback first waits for a call in progress and keeps the worker from calling
    // into userData_ again. The dispose job goes in before quit_ is set, and run empties the queue
    // before it leaves, so the output is reset and the file closed before the join returns.
    SetRateTimeCallback(nullptr, nullptr);
    post([this] { dispose(true); });
    {
        std::lock_guard guard(queueLock_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Sizes one buffer for the given time and keeps it within the byte limits. At 48000 Hz, one frame
// per packet and 4 bytes per packet, half a second comes to 96000 bytes before the limits apply.
// The byte count need not be a whole number of packets, so setupOutput works from the packet count
// instead.
BufferSize StretchedSoundPlayer::CalculateBytesForTime(const StreamFormat& format, std::uint32_t maxPacketSize,
                                                       double seconds)
{
    std::uint64_t size = 0;
    if (format.framesPerPacket != 0)
        size = static_cast<std::uint64_t>(format.sampleRate / format.framesPerPacket * seconds * maxPacketSize);
    else
        size = std::max<std::uint64_t>(maxPacketSize, kMaxBufferBytes);
    if (size > kMaxBufferBytes && size > maxPacketSize)
        size = kMaxBufferBytes;
    else if (size < kMinBufferBytes)
        size = kMinBufferBytes;
    BufferSize result;
    result.bytes = static_cast<std::uint32_t>(size);
    result.packets = maxPacketSize ? static_cast<std::uint32_t>(size / maxPacketSize) : 0;
    return result;
}

// ---- Public calls: queued to the worker in order.

void StretchedSoundPlayer::post(std::function<void()> work)
{
    {
        std::lock_guard guard(queueLock_);
        work_.push_back(std::move(work));
    }
    wake_.notify_all();
}

void StretchedSoundPlayer::CreateQueueForFile(const std::string& path)
{
    // The path is copied into the job, because the caller's string may be gone by the time the
    // worker runs it.
    post([this, path] { openFile(path); });
}

void StretchedSoundPlayer::SetRateTimeCallback(RateTimeCallback callback, void* userData)
{
    // The refill calls the callback under this same lock, so the function and its userData_ are
    // always swapped as a pair and no call with the old pair is running once this returns.
    std::lock_guard guard(callbackLock_);
    rateTimeCallback_ = callback;
    userData_ = userData;
}

void StretchedSoundPlayer::StartQueue()
{
    post([this] { start(); });
}

void StretchedSoundPlayer::PauseQueue()
{
    post([this] {
        if (!isInitialized_)
            return;
        output_->pause();
        // Stops the refills, since refillIfRoom asks for a running output.
        outputRunning_ = false;
        isRunning_ = false;
    });
}

void StretchedSoundPlayer::ResumeQueue()
{
    post([this] { resume(); });
}

void StretchedSoundPlayer::Seek(double time)
{
    post([this, time] { seek(time); });
}

void StretchedSoundPlayer::SetVolume(float volume)
{
    // A NaN or infinite volume becomes silence, and 1.5 becomes 1. Volume skips the job queue so
    // that it takes effect without waiting for earlier jobs; the stored value is applied again
    // when setupOutput opens an output.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    volume_ = volume;
    std::lock_guard guard(outputLock_);
    output_->setVolume(volume);
}

void StretchedSoundPlayer::PlayBackward(double spanStart, double spanEnd, double rate)
{
    post([this, spanStart, spanEnd, rate] { playBackward(spanStart, spanEnd, rate); });
}

// Turns the output's played time into a byte offset and looks that up in the map: 0.5 seconds at
// 192000 bytes per second is byte 96000. With an empty map the answer is lastSourceTime_, the
// position set by the last seek or backward start. The two locks are taken one after the other,
// never nested.
double StretchedSoundPlayer::playedSourceTime() const
{
    double seconds = 0;
    {
        std::lock_guard guard(outputLock_);
        seconds = output_->playedSeconds();
    }
    std::lock_guard guard(mapLock_);
    return played_.sourceTimeAt(seconds * byteRate_).value_or(lastSourceTime_);
}

double StretchedSoundPlayer::playedSeconds() const
{
    std::lock_guard guard(outputLock_);
    return output_->playedSeconds();
}

std::optional<std::string> StretchedSoundPlayer::outputName() const
{
    if (!isInitialized_)
        return std::nullopt;
    std::lock_guard guard(outputLock_);
    return output_->deviceName();
}

int StretchedSoundPlayer::underruns() const
{
    std::lock_guard guard(outputLock_);
    return output_->underruns();
}

void StretchedSoundPlayer::waitUntilIdle()
{
    std::unique_lock lock(queueLock_);
    // Two idle passes: the second one began after this call.
    const std::uint64_t target = idlePasses_ + 2;
    wake_.notify_all();
    idleChanged_.wait(lock, [&] { return idlePasses_ >= target || quit_; });
}

// ---- The worker.

void StretchedSoundPlayer::run()
{
    std::unique_lock lock(queueLock_);
    // Jobs still queued when quit_ is set are run before the loop ends; the destructor relies on
    // this for its dispose job.
    while (!quit_ || !work_.empty()) {
        if (!work_.empty()) {
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            // Jobs and refills run without the queue lock, so callers can post while a file is
            // being read.
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        lock.unlock();
        const bool refilled = refillIfRoom();
        lock.lock();
        // After a refill the loop goes round again without waiting, which fills the output quickly
        // but still lets a new job in between two buffers.
        if (refilled)
            continue;
        ++idlePasses_;
        idleChanged_.notify_all();
        // The wait is short because nothing signals that the output has played a buffer and has
        // room again; only jobs and quitting wake it early.
        wake_.wait_for(lock, kPollInterval, [&] { return quit_ || !work_.empty(); });
    }
    // Releases anyone in waitUntilIdle when the worker leaves.
    ++idlePasses_;
    idleChanged_.notify_all();
}

void StretchedSoundPlayer::openFile(const std::string& path)
{
    // Everything of the previous file goes first, so a failed open leaves no old sound that could
    // still be started.
    dispose(true);
    ring_ = std::make_unique<RingBuffer>(kRingBytes);
    currentPacket_ = 0;
    isDone_ = false;
    if (path.empty()) {
        logsink::write(LogLevel::Info, "playback", "can't parse file path");
        return;
    }
    try {
        if (!audioFile_.open(path))
            throw SoundSetupError("can't open file");
        const RiffWaveHeader& header = audioFile_.header();
        if (header.channels == 0 || header.blockAlign == 0 || header.bitsPerSample == 0)
            throw SoundSetupError("couldn't get file's data format");
        // The file holds linear PCM: it is read in its own format.
        clientFormat_.sampleRate = header.sampleRate;
        clientFormat_.isFloat = wavHeaderFrom(header).formatTag == kWaveFormatIeeeFloat ||
            (header.formatTag == kWaveFormatExtensible && header.bitsPerSample == 64);
        clientFormat_.bytesPerPacket = header.blockAlign;
        clientFormat_.framesPerPacket = 1;
        clientFormat_.bytesPerFrame = header.blockAlign;
        clientFormat_.channelsPerFrame = header.channels;
        clientFormat_.bitsPerChannel = header.bitsPerSample;
        const WAV_HEADER wavHeader =
            makeWavHeader(header.channels, static_cast<int>(clientFormat_.sampleRate), header.bitsPerSample,
                          clientFormat_.isFloat ? kWaveFormatIeeeFloat : kWaveFormatPcm);
        // A refusal is not fatal: pieces at rate 1 bypass the speed control in process and still
        // play.
        if (!speedWrapper_.configure(wavHeader))
            logsink::write(LogLevel::Warning, "playback",
                           "The speed control does not take this sound format; "
                           "slow and fast pieces stay silent.");
        filePath_ = path;
        readerFrame_ = 0;
        setupOutput();
    } catch (const std::exception& error) {
        reportError(error.what());
        audioFile_.close();
        filePath_.clear();
        isInitialized_ = false;
    }
}

void StretchedSoundPlayer::setupOutput()
{
    const std::uint32_t maxPacketSize = clientFormat_.bytesPerPacket;
    if (maxPacketSize == 0)
        throw SoundSetupError("couldn't get file's max packet size");
    const BufferSize size = CalculateBytesForTime(clientFormat_, maxPacketSize, kBufferSeconds);
    // Rounded down to whole packets, so a buffer never ends inside a frame: 1000 bytes with
    // packets of 6 give 166 packets and 996 bytes.
    bufferBytes_ = size.packets * maxPacketSize;
    numPacketsToRead_ = size.packets;
    const std::size_t queueBytes = static_cast<std::size_t>(bufferBytes_) * kBufferCount;
    const int rate = static_cast<int>(clientFormat_.sampleRate);
    const int channels = static_cast<int>(clientFormat_.channelsPerFrame);
    const int bits = static_cast<int>(clientFormat_.bitsPerChannel);
    if (!output_->open(rate, channels, bits, clientFormat_.isFloat, queueBytes)) {
        logsink::write(LogLevel::Info, "playback", "No sound output for this sound: playing silently.");
        auto silent = std::make_unique<SilentAudioOutput>();
        if (!silent->open(rate, channels, bits, clientFormat_.isFloat, queueBytes))
            throw SoundSetupError("AudioQueueNew failed");
        // Other threads reach output_ under this lock, so the swap needs it. The worker's own
        // calls go without it, since the pointer changes only on the worker.
        std::lock_guard guard(outputLock_);
        output_ = std::move(silent);
    }
    scratch_.assign(static_cast<std::size_t>(bufferBytes_), 0);
    outBuffer_.assign(static_cast<std::size_t>(bufferBytes_), 0);
    {
        std::lock_guard guard(mapLock_);
        byteRate_ = clientFormat_.sampleRate * clientFormat_.bytesPerFrame;
        lastSourceTime_ = 0;
    }
    output_->setVolume(volume_);
    isInitialized_ = true;
}

// Takes the player back to its state before a file was set up. With isInitialized_ false, start,
// resume, pause and the refills return early until openFile succeeds again.
void StretchedSoundPlayer::dispose(bool withFile)
{
    resetOutput();
    outputRunning_ = false;
    isRunning_ = false;
    backward_ = false;
    speedWrapper_.dropRun();
    ring_.reset();
    ringSpans_.clear();
    if (withFile) {
        audioFile_.close();
        filePath_.clear();
    }
    isInitialized_ = false;
}

// The map's offsets count from the output's last reset, so both are cleared together; otherwise
// new played times would be looked up among old spans.
void StretchedSoundPlayer::resetOutput()
{
    std::lock_guard guard(mapLock_);
    output_->reset();
    played_.clear();
}

void StretchedSoundPlayer::start()
{
    if (!isInitialized_)
        return;
    // Clears the end mark left by reachEnd, without which refillIfRoom would read nothing.
    isDone_ = false;
    backward_ = false;
    restartOutput();
    isRunning_ = true;
}

void StretchedSoundPlayer::resume()
{
    if (!isInitialized_)
        return;
    backward_ = false;
    restartOutput();
    // The end mark is left as it is here, so a resume after the end does not count as running;
    // start is what clears it.
    isRunning_ = !isDone_;
}

void StretchedSoundPlayer::restartOutput()
{
    // A seek has already emptied the output and may have been followed by refills, which a second
    // reset would throw away. In the other cases the reset makes the played time count from zero
    // again.
    if (!outputFresh_)
        resetOutput();
    outputFresh_ = false;
    output_->start();
    outputRunning_ = true;
}

std::int64_t StretchedSoundPlayer::frameForTime(double seconds) const
{
    // Rounds down to a whole frame: 1.5 seconds at 48000 Hz is frame 72000. The finite check comes
    // before the cast, as converting NaN or infinity to an integer is undefined, and the result
    // stays between 0 and the file's frame count.
    const double frames = std::floor(seconds * clientFormat_.sampleRate / std::max(1u, clientFormat_.framesPerPacket));
    if (!std::isfinite(frames) || frames <= 0)
        return 0;
    return std::min<std::int64_t>(static_cast<std::int64_t>(frames), audioFile_.frameCount());
}

void StretchedSoundPlayer::seek(double time)
{
    if (!audioFile_.isOpen() || !ring_)
        return;
    ring_->clear();
    ringSpans_.clear();
    speedWrapper_.dropRun();
    backward_ = false;
    // One position for the file and the packet count, in whole frames.
    const std::int64_t frame = frameForTime(time);
    positionReader(frame);
    currentPacket_ = frame;
    // What was queued from the old position goes now: sound read from the new
    // one before the start that follows is kept, never dropped with it.
    resetOutput();
    // Tells the next restartOutput to keep what gets queued from here on.
    outputFresh_ = true;
    std::lock_guard guard(mapLock_);
    lastSourceTime_ = static_cast<double>(frame) / clientFormat_.sampleRate;
}

void StretchedSoundPlayer::playBackward(double spanStart, double spanEnd, double rate)
{
    if (!isInitialized_ || !ring_)
        return;
    ring_->clear();
    ringSpans_.clear();
    speedWrapper_.dropRun();
    resetOutput();
    outputFresh_ = false;
    backward_ = true;
    backwardDone_ = false;
    // The two ends may come in either order. The cursor begins at the later one and moves down to
    // backwardStart_ block by block.
    backwardStart_ = frameForTime(std::min(spanStart, spanEnd));
    backwardCursor_ = frameForTime(std::max(spanStart, spanEnd));
    backwardRate_ = static_cast<float>(rate);
    {
        std::lock_guard guard(mapLock_);
        lastSourceTime_ = static_cast<double>(backwardCursor_) / clientFormat_.sampleRate;
    }
    output_->start();
    outputRunning_ = true;
    isRunning_ = true;
}

bool StretchedSoundPlayer::positionReader(std::int64_t frame)
{
    // readerFrame_ mirrors the file's read position, so blocks read one after another need no
    // seek. It changes only when a seek succeeds.
    if (readerFrame_ == frame)
        return true;
    if (!audioFile_.seekFrame(frame))
        return false;
    readerFrame_ = frame;
    return true;
}

// ---- Refills.

bool StretchedSoundPlayer::refillIfRoom()
{
    if (!isInitialized_ || !ring_ || !outputRunning_ || bufferBytes_ == 0)
        return false;
    // Each direction has its own end mark: a backward pass can run after the forward sound has
    // reached its end.
    if (backward_ ? backwardDone_ : isDone_.load())
        return false;
    // Waits for room for a full buffer, the most that one refill hands to the output.
    if (output_->bytesFree() < bufferBytes_)
        return false;
    if (backward_)
        refillBackward();
    else
        refillForward();
    return true;
}

// Moves at most one buffer to the output. A piece at rate 0.5 makes about twice the bytes that
// were read, so the surplus waits in the ring and later passes drain it first. The file is read
// only when the ring is empty, which leaves the ring's whole capacity for the next stretched
// block.
void StretchedSoundPlayer::refillForward()
{
    // Serve from the ring first: the surplus of slow pieces.
    if (ringToOutput(bufferBytes_) > 0)
        return;

    const std::uint32_t bytesPerPacket = clientFormat_.bytesPerPacket;
    const double sampleRate = clientFormat_.sampleRate;
    const std::int64_t firstFrame = currentPacket_;
    positionReader(firstFrame);
    std::int64_t frames = audioFile_.readFrames(scratch_.data(), numPacketsToRead_);
    if (frames < 0) {
        logsink::write(LogLevel::Info, "playback", "AudioFileReadPackets failed: -1");
        frames = 0;
    }
    if (frames == 0) {
        // The last stretched run's tail plays before the end.
        finishRun();
        // The end is reached only once the ring is empty too. If the tail gave bytes, a later pass
        // reads zero frames again and comes back here.
        if (ringToOutput(bufferBytes_) == 0)
            reachEnd();
        return;
    }
    ++fileReads_;
    readerFrame_ = firstFrame + frames;
    const std::int64_t endFrame = firstFrame + frames;

    segments_.clear();
    {
        std::lock_guard guard(callbackLock_);
        if (rateTimeCallback_ != nullptr)
            rateTimeCallback_(static_cast<double>(firstFrame) / sampleRate, static_cast<double>(endFrame) / sampleRate,
                              segments_, userData_);
    }
    // With no callback, or no answer from it, the whole block becomes one piece at the default
    // rate.
    if (segments_.empty()) {
        timeline::Piece whole;
        whole.source = {static_cast<double>(firstFrame) / sampleRate, static_cast<double>(endFrame) / sampleRate};
        segments_.push_back(whole);
    }

    // The pieces follow each other from the buffer's start. Their bounds are
    // taken in whole frames and kept inside what was read; the rest of the
    // buffer after the last piece keeps that piece's rate.
    std::int64_t cursor = firstFrame;
    float rate = 1;
    for (const timeline::Piece& piece : segments_) {
        const double endSeconds = piece.source.end;
        // At 48000 Hz an end of 0.09998 seconds gives 4799.04, rounded down to 4799. When the
        // block ends at frame 4800, the next step moves it there, so no single frame is left over.
        std::int64_t pieceEnd = static_cast<std::int64_t>(std::floor(endSeconds * sampleRate));
        // A piece ending within a frame or two of the buffer's end ends with it.
        if (std::llabs(pieceEnd - endFrame) <= kSlackFrames)
            pieceEnd = endFrame;
        // The lower bound keeps a piece that overlaps an earlier one from sending the same frames
        // twice, and the upper bound keeps it inside scratch_.
        pieceEnd = std::clamp(pieceEnd, cursor, endFrame);
        rate = float(piece.rate);
        if (pieceEnd == cursor)
            continue;
        process(scratch_.data() + (cursor - firstFrame) * bytesPerPacket,
                static_cast<std::uint64_t>(pieceEnd - cursor) * bytesPerPacket, cursor / sampleRate,
                pieceEnd / sampleRate, rate);
        cursor = pieceEnd;
    }
    if (cursor < endFrame)
        process(scratch_.data() + (cursor - firstFrame) * bytesPerPacket,
                static_cast<std::uint64_t>(endFrame - cursor) * bytesPerPacket, cursor / sampleRate,
                endFrame / sampleRate, rate);

    // Counts frames read from the file, which run ahead of what is heard by the contents of the
    // ring and the output.
    currentPacket_ = endFrame;
    ringToOutput(static_cast<std::uint64_t>(frames) * bytesPerPacket);
}

void StretchedSoundPlayer::refillBackward()
{
    if (ringToOutput(bufferBytes_) > 0)
        return;
    if (backwardCursor_ <= backwardStart_) {
        finishRun();
        if (ringToOutput(bufferBytes_) > 0)
            return;
        // Unlike the forward end, this one posts no notification and leaves currentPacket_ where
        // it was.
        backwardDone_ = true;
        output_->finish();
        isRunning_ = false;
        return;
    }
    const std::uint32_t frameBytes = clientFormat_.bytesPerFrame;
    const double sampleRate = clientFormat_.sampleRate;
    // Blocks are taken from the end of the span toward its start. With a start of 1000, a cursor
    // of 6000 and 4096 packets per read, the blocks are 1904 to 6000 and then 1000 to 1904.
    const std::int64_t blockStart = std::max<std::int64_t>(backwardStart_, backwardCursor_ - numPacketsToRead_);
    std::int64_t frames = 0;
    if (positionReader(blockStart)) {
        frames = audioFile_.readFrames(scratch_.data(), backwardCursor_ - blockStart);
        ++fileReads_;
    }
    if (frames <= 0) {
        readerFrame_ = -1; // unknown: the next forward read seeks
        backwardDone_ = true;
        output_->finish();
        isRunning_ = false;
        return;
    }
    readerFrame_ = blockStart + frames;
    // Reverse the frames of the block in place.
    std::vector<std::uint8_t> frame(frameBytes);
    // Whole frames are swapped, not bytes or samples, so each frame keeps its channel order. With
    // an odd count the middle frame stays in place.
    for (std::int64_t i = 0, j = frames - 1; i < j; ++i, --j) {
        std::uint8_t* a = scratch_.data() + i * frameBytes;
        std::uint8_t* b = scratch_.data() + j * frameBytes;
        std::memcpy(frame.data(), a, frameBytes);
        std::memcpy(a, b, frameBytes);
        std::memcpy(b, frame.data(), frameBytes);
    }
    // The source start is later than the source end, which is how process recognizes a backward
    // piece.
    process(scratch_.data(), static_cast<std::uint64_t>(frames) * frameBytes, (blockStart + frames) / sampleRate,
            blockStart / sampleRate, backwardRate_);
    backwardCursor_ = blockStart;
    ringToOutput(static_cast<std::uint64_t>(frames) * frameBytes);
}

// Ends the forward sound and goes back to the first frame, so a start without a seek plays from
// the beginning. The notification is posted on the worker's thread, so its observers must not
// expect the caller's.
void StretchedSoundPlayer::reachEnd()
{
    isDone_ = true;
    isRunning_ = false;
    // What is queued plays to its end.
    output_->finish();
    currentPacket_ = 0;
    positionReader(0);
    NotificationCenter::defaultCenter().post("playbackQueueStopped");
}

// Sends one piece at one rate to the ring, straight through at rate 1 and through the speed
// control otherwise. Consecutive pieces with equal rate and direction share a run. Any open run
// that does not fit is finished first, so its tail enters the ring ahead of the new piece.
void StretchedSoundPlayer::process(const std::uint8_t* bytes, std::uint64_t count, double sourceStart, double sourceEnd,
                                   float rate)
{
    const int direction = sourceEnd >= sourceStart ? 1 : -1;
    // A run goes on only with the same rate, direction and the very next source.
    const double oneFrame = 1.0 / clientFormat_.sampleRate;
    // Half a frame, about 10 microseconds at 48000 Hz, absorbs rounding in the times but still
    // notices a single skipped frame.
    if (speedWrapper_.inRun() &&
        (rate != speedWrapper_.rate() || direction != runDirection_ ||
         std::abs(sourceStart - runNextInput_) > oneFrame / 2))
        finishRun();
    if (rate == 1.0f) {
        ringWrite(bytes, count, sourceStart, sourceEnd);
        return;
    }
    // A zero, negative or NaN rate adds nothing to the ring, so such a piece is left out of the
    // sound.
    if (!(rate > 0) || !std::isfinite(rate))
        return;
    if (!speedWrapper_.inRun()) {
        runOutSource_ = sourceStart;
        runDirection_ = direction;
    }
    stretched_.clear();
    const auto frames = static_cast<std::int64_t>(count / clientFormat_.bytesPerFrame);
    if (speedWrapper_.stretch(bytes, frames, rate, stretched_))
        ringWriteRun(rate);
    runNextInput_ = sourceEnd;
}

void StretchedSoundPlayer::finishRun()
{
    if (!speedWrapper_.inRun())
        return;
    const float rate = speedWrapper_.rate();
    stretched_.clear();
    speedWrapper_.finishRun(stretched_);
    ringWriteRun(rate);
}

// The speed control's output need not line up with the input piece, as finishRun can bring more
// later, so source time is derived from the frames that came out. At rate 0.5 and 48000 Hz, 960
// frames cover 960 * 0.5 / 48000 = 0.01 seconds of source, counted downward in a backward run.
void StretchedSoundPlayer::ringWriteRun(float rate)
{
    if (stretched_.empty())
        return;
    const double frames = static_cast<double>(stretched_.size() / clientFormat_.bytesPerFrame);
    const double sourceEnd = runOutSource_ + runDirection_ * frames * rate / clientFormat_.sampleRate;
    ringWrite(stretched_.data(), stretched_.size(), runOutSource_, sourceEnd);
    runOutSource_ = sourceEnd;
}

void StretchedSoundPlayer::ringWrite(const std::uint8_t* bytes, std::uint64_t count, double sourceStart,
                                     double sourceEnd)
{
    const std::uint64_t written = ring_->write(bytes, count);
    if (written == 0)
        return;
    // If the ring took only part, the span shrinks to match: 1000 of 4000 bytes from 2.0 to 2.4
    // end at 2.1. Otherwise the spans would no longer match the ring's bytes.
    const double end =
        sourceStart + (sourceEnd - sourceStart) * static_cast<double>(written) / static_cast<double>(count);
    ringSpans_.push({written, sourceStart, end});
}

std::uint64_t StretchedSoundPlayer::ringToOutput(std::uint64_t bytes)
{
    bytes = std::min<std::uint64_t>(bytes, outBuffer_.size());
    const std::uint64_t got = ring_->read(outBuffer_.data(), bytes);
    if (got == 0)
        return 0;
    // Spans leave the queue in step with the ring's bytes, so both must be written, read and
    // cleared together.
    const std::vector<SourceSpan> spans = ringSpans_.take(got);
    output_->write(reinterpret_cast<const char*>(outBuffer_.data()), static_cast<std::size_t>(got));
    std::lock_guard guard(mapLock_);
    for (const SourceSpan& span : spans)
        played_.append(span);
    // Drops spans that have already been played, so the map does not grow with the length of the
    // sound.
    played_.forgetBefore(output_->playedSeconds() * byteRate_);
    return got;
}

} // namespace orbalo
