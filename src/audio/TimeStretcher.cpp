/*
 * Sets up the speed-control engine for one PCM format and runs whole buffers through it. A
 * successful initialisation leaves a non-null handle and two byte buffers sized for one engine
 * frame each, and conversion refuses to start without that handle. Convert estimates the output
 * size, allocates the result and sends speeds above 2 to a plain frame-skipping loop, the rest to
 * the engine. The engine path alternates reading and converting until a read comes up short, then
 * hands over the remainder and drains. Both paths add up the bytes written, and that total becomes
 * the size of the result.
 */
#include "audio/TimeStretcher.h"

#include <cassert>
#include <cstdio>
#include <limits>
#include <new>

namespace orbalo {

namespace {

constexpr int kFrameSize = 512;

int formatCodeFor(int fileBytes, int formatTag)
{
    // The format tag matters only for 4-byte samples; 8-byte samples are taken as float whatever
    // the tag says. 0 means unsupported.
    switch (fileBytes) {
    case 2: return kStretchFormatInt16;
    case 3: return kStretchFormatInt24;
    case 4: return formatTag == kWaveFormatIeeeFloat ? kStretchFormatFloat32 : kStretchFormatInt32;
    case 8: return kStretchFormatFloat64;
    default: return 0;
    }
}

bool reportConvertError(int code)
{
    std::fprintf(stderr, "Error at stretchConvert.(%d).\n", code);
    return false;
}

} // namespace

TimeStretcher::TimeStretcher() = default;

TimeStretcher::~TimeStretcher()
{
    stretchFinalize(handle);
}

bool TimeStretcher::InitializeWithWavHeader(const WAV_HEADER* header)
{
    assert(header != nullptr);
    if (header == nullptr) {
        return false;
    }
    // The old engine goes first and the handle is cleared, so a failure further down leaves the
    // wrapper uninitialised instead of tied to the previous format.
    stretchFinalize(handle);
    handle = nullptr;
    outputFrameSize = 0;

    channels = header->channels;
    fileBytes = header->bitsPerSample / 8;
    const int code = formatCodeFor(fileBytes, header->formatTag);
    // The remainder test catches widths that the division hides: 20 bits gives 20 / 8 = 2 bytes
    // and would otherwise pass as 16-bit.
    if (code == 0 || header->bitsPerSample % 8 != 0) {
        return false;
    }
    handle = stretchGetHandle();
    if (handle == nullptr) {
        return false;
    }
    if (stretchInitialize(handle, kFrameSize, channels, code, static_cast<float>(header->sampleRate)) != 0) {
        stretchFinalize(handle);
        handle = nullptr;
        return false;
    }
    inputFrameSize = kFrameSize;
    outputFrameSize = stretchGetOutputFrameSample(handle);
    if (outputFrameSize < 1) {
        stretchFinalize(handle);
        handle = nullptr;
        return false;
    }
    workBytes = stretchSampleBytes(code);
    const int keyResult = stretchSetKey(handle, 0);
    if (keyResult < 0) {
        std::fprintf(stderr, "Error at stretchSetKey.(%d).\n", keyResult);
        stretchFinalize(handle);
        handle = nullptr;
        return false;
    }
    try {
        inputWork_.assign(static_cast<std::size_t>(inputFrameSize) * workBytes * channels, 0);
        outputWork_.assign(static_cast<std::size_t>(outputFrameSize) * workBytes * channels, 0);
    } catch (const std::bad_alloc&) {
        // Releasing the engine here keeps the rule that a non-null handle implies allocated work
        // buffers.
        stretchFinalize(handle);
        handle = nullptr;
        return false;
    }
    return true;
}

bool TimeStretcher::Convert(BufferInfo* input, std::unique_ptr<BufferInfo>* output, float speed)
{
    if (handle == nullptr || output == nullptr) {
        return false;
    }
    const int size = stretchGetOutputFrameSample(handle);
    // The engine's output frame size may differ from the one seen at initialisation, so the work
    // buffer is resized before anything is written to it.
    if (size > 0 && size != outputFrameSize) {
        outputFrameSize = size;
        outputWork_.assign(static_cast<std::size_t>(outputFrameSize) * workBytes * channels, 0);
    }
    if (input == nullptr) {
        return false;
    }

    // Room for the expected output, so that writing rarely has to grow it.
    const std::int64_t inputBytes = input->size > input->position ? input->size - input->position : 0;
    // Mirrors the path chosen below: speed 2.9 keeps every 2nd frame, so the ratio is 0.5, not 1 /
    // 2.9. Below the engine's minimum the ratio is 0, which leaves just the two-frame margin.
    const double ratio = speed > 2.0f ? 1.0 / static_cast<int>(std::min(speed, 65536.0f))
        : speed >= kStretchMinSpeed   ? 1.0 / speed
                                      : 0.0;
    const std::int64_t frameBytes = static_cast<std::int64_t>(fileBytes) * channels;
    std::int64_t expected = static_cast<std::int64_t>(static_cast<double>(inputBytes) * ratio) +
        2 * static_cast<std::int64_t>(outputFrameSize) * frameBytes;
    expected = std::min<std::int64_t>(expected, std::numeric_limits<std::int32_t>::max() / 2);
    *output = std::make_unique<BufferInfo>(static_cast<std::int32_t>(expected));

    std::int64_t total = 0;
    const bool ok = speed > 2.0f ? convertFast(input, output->get(), speed, &total)
                                 : convertWithEngine(input, output->get(), speed, &total);
    (*output)->size = static_cast<std::int32_t>(std::min<std::int64_t>(total, (*output)->size));
    return ok;
}

bool TimeStretcher::convertFast(BufferInfo* input, BufferInfo* output, float speed, std::int64_t* total)
{
    // Whole sample frames, so every channel keeps its own sound.
    const int skip = static_cast<int>(std::min(speed, 65536.0f));
    for (;;) {
        const int frames = input->ReadFrames(inputWork_.data(), fileBytes, channels, inputFrameSize, skip);
        if (frames < 1) {
            break;
        }
        const int written = output->MultiBitWrite(inputWork_.data(), fileBytes, frames * channels);
        *total += static_cast<std::int64_t>(written) * fileBytes;
    }
    return true;
}

void TimeStretcher::append(BufferInfo* output, int frames, std::int64_t* total)
{
    const int written = output->MultiBitWrite(outputWork_.data(), fileBytes, frames * channels);
    *total += static_cast<std::int64_t>(written) * fileBytes;
}

bool TimeStretcher::convertWithEngine(BufferInfo* input, BufferInfo* output, float speed, std::int64_t* total)
{
    int produced = 0;
    int partial = 0;
    for (;;) {
        int frames = 0;
        // Input is read only when the status is 0; otherwise frames stays 0 and the call below
        // advances on what the engine already holds.
        if (stretchGetInputBufferStatus(handle) == 0) {
            const int n = input->MultiBitRead(inputWork_.data(), fileBytes, channels * inputFrameSize, 0);
            frames = n > 0 ? n / channels : 0;
            // A short read ends the loop with its samples still in inputWork_, for the call after
            // the loop. With 512-sample frames, 1300 frames of input give two full reads and a
            // partial of 276.
            if (frames < inputFrameSize) {
                partial = frames;
                break;
            }
        }
        const int result = stretchConvert(handle, inputWork_.data(), frames, outputWork_.data(), &produced, speed);
        if (result < 0) {
            return reportConvertError(result);
        }
        if (produced >= 1) {
            append(output, produced, total);
        }
    }

    // The end of this input: hand over the partial frame, then drain. Every
    // frame drained consumes buffered input, so this ends; the bound only
    // guards against a fault.
    int result = stretchConvert(handle, inputWork_.data(), partial, outputWork_.data(), &produced, speed);
    // Scales with the ring: a ringLength of 8192 and frames of 512 allow 64 + 16 * 17 = 336
    // rounds.
    const int maxDrained = 64 + 16 * (handle->core->ringLength / inputFrameSize + 1);
    // produced == 0 marks the engine as drained. A negative result also stops the loop and is
    // reported below, after the frames already appended were counted.
    for (int drained = 0; result >= 0 && produced != 0 && drained < maxDrained; ++drained) {
        append(output, produced, total);
        result = stretchConvert(handle, nullptr, 0, outputWork_.data(), &produced, speed);
    }
    if (result < 0) {
        return reportConvertError(result);
    }
    return true;
}

} // namespace orbalo
