#pragma once
// Converts buffers of PCM at a speed through the speed-control engine: one
// wrapper per sound file, Convert once per chunk with the speed of that chunk.
// The engine's state persists between calls, so samples held back at the end
// of one chunk come out with the next.
//
// Speeds above 2 bypass the engine: every skip-th whole sample frame is kept
// (skip = the speed truncated to an integer), without filtering.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/BufferInfo.h"
#include "audio/StretchEngine.h"
#include "audio/WavHeader.h"

namespace orbalo {

class TimeStretcher {
public:
    TimeStretcher();
    // Finalises the engine.
    virtual ~TimeStretcher();
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    // Configures the wrapper for the format of header: 16, 24, 32 (integer, or
    // float with format tag 3) or 64-bit (float) samples, 1 to 8 channels,
    // 8000 to 192000 Hz. False for anything else (8-bit samples included).
    bool InitializeWithWavHeader(const WAV_HEADER* header);

    // Converts the samples of input from its cursor to its end at speed.
    // On success *output receives a new buffer whose size is the number of
    // valid bytes, in the input's format. False when the wrapper is not
    // initialised, input or output is null, or the engine fails (a speed below
    // 0.125, for example); *output then holds what was converted before the
    // failure.
    bool Convert(BufferInfo* input, std::unique_ptr<BufferInfo>* output, float speed);

    StretchHandle handle = nullptr;
    std::int32_t inputFrameSize = 512;
    std::int32_t outputFrameSize = 0;
    std::int32_t workBytes = 0; // bytes per sample in the engine's buffers
    std::int32_t channels = 0;
    std::int32_t fileBytes = 0; // bytes per sample in the caller's buffers

private:
    bool convertFast(BufferInfo* input, BufferInfo* output, float speed, std::int64_t* total);
    bool convertWithEngine(BufferInfo* input, BufferInfo* output, float speed, std::int64_t* total);
    // Appends produced engine frames to output.
    void append(BufferInfo* output, int frames, std::int64_t* total);

    std::vector<std::uint8_t> inputWork_;
    std::vector<std::uint8_t> outputWork_;
};

} // namespace orbalo
