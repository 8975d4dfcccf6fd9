/*
 * Feeds sound through a stretching engine and counts the frames going in and coming out of each
 * run. stretch() opens a run when needed and closes it when the rate changes; finishRun() uses the
 * two counts to work out how much is still missing. configure() must come first, since it sets the
 * frame size that the others calculate with.
 */
#include "playback/PieceStretcher.h"

#include <algorithm>
#include <cmath>

#include "audio/BufferInfo.h"

namespace orbalo {

namespace {

// Silence fed per step when a run's tail is pushed out, and the most steps.
constexpr std::int64_t kFlushFrames = 4096;
constexpr int kMaxFlushSteps = 64;

} // namespace

bool PieceStretcher::configure(const WAV_HEADER& header)
{
    header_ = header;
    frameBytes_ = static_cast<std::int64_t>(header.channels) * (header.bitsPerSample / 8);
    inRun_ = false;
    wrapper_ = std::make_unique<TimeStretcher>();
    // A frame size of 0 is refused here, as append() divides by it.
    configured_ = frameBytes_ > 0 && wrapper_->InitializeWithWavHeader(&header_);
    fresh_ = true;
    return configured_;
}

bool PieceStretcher::startRun()
{
    // Every run starts from an empty engine: nothing of an earlier run comes out in it.
    if (!fresh_) {
        wrapper_ = std::make_unique<TimeStretcher>();
        configured_ = wrapper_->InitializeWithWavHeader(&header_);
        fresh_ = true;
    }
    inRun_ = configured_;
    framesIn_ = 0;
    framesOut_ = 0;
    return configured_;
}

std::int64_t PieceStretcher::append(const BufferInfo& converted, std::int64_t limit, std::vector<std::uint8_t>& out)
{
    // Whole frames only, and no more than the limit.
    const std::int64_t frames = std::min<std::int64_t>(converted.size / frameBytes_, limit);
    if (frames > 0)
        out.insert(out.end(), converted.buffer, converted.buffer + frames * frameBytes_);
    return std::max<std::int64_t>(frames, 0);
}

bool PieceStretcher::stretch(const std::uint8_t* bytes, std::int64_t frames, float rate, std::vector<std::uint8_t>& out)
{
    // Must run before rate_ is replaced, because the old run's missing length is worked out with
    // the old rate.
    if (inRun_ && rate != rate_)
        finishRun(out);
    if (!inRun_ && !startRun())
        return false;
    rate_ = rate;
    const auto count = static_cast<std::int32_t>(frames * frameBytes_);
    BufferInfo input(count);
    input.InitializeWithBuffer(bytes, count);
    std::unique_ptr<BufferInfo> converted;
    // Set before converting, so that even a failed call leads to a new engine for the next run.
    fresh_ = false;
    if (!wrapper_->Convert(&input, &converted, rate) || !converted) {
        dropRun();
        return false;
    }
    framesIn_ += frames;
    framesOut_ += append(*converted, INT64_MAX, out);
    return true;
}

void PieceStretcher::finishRun(std::vector<std::uint8_t>& out)
{
    if (!inRun_)
        return;
    inRun_ = false;
    // With 48000 frames in at rate 2 and 23000 out so far, 1000 are owed. Output beyond that comes
    // from the silence and is cut off by append().
    std::int64_t owed = std::llround(static_cast<double>(framesIn_) / rate_) - framesOut_;
    const auto silenceBytes = static_cast<std::int32_t>(kFlushFrames * frameBytes_);
    // The step limit ends the loop even if the engine gives nothing back.
    for (int step = 0; owed > 0 && step < kMaxFlushSteps; ++step) {
        BufferInfo silence(silenceBytes);
        std::unique_ptr<BufferInfo> converted;
        if (!wrapper_->Convert(&silence, &converted, rate_) || !converted)
            break;
        owed -= append(*converted, owed, out);
    }
}

void PieceStretcher::dropRun()
{
    inRun_ = false;
}

} // namespace orbalo
