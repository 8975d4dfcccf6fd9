// Feeds arbitrary bytes to the WAV header reader (through a memory stream, as
// a file) and, when a header is accepted, reads the samples and runs a few
// chunks of them through the speed-control wrapper.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/BufferInfo.h"
#include "audio/TimeStretcher.h"
#include "audio/WavHeader.h"

using namespace orbalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return 0;
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return 0;
    }
    std::rewind(file);
    RiffWaveHeader header;
    std::string error;
    std::string skipped;
    if (parseRiffWaveHeader(file, &header, &error, &skipped) == 0) {
        // The header promised this many bytes; they must really be there.
        std::vector<std::uint8_t> samples(header.dataSize);
        const std::size_t got = std::fread(samples.data(), 1, samples.size(), file);
        if (got != header.dataSize) {
            __builtin_trap();
        }
        TimeStretcher wrapper;
        const WAV_HEADER wav = wavHeaderFrom(header);
        if (wrapper.InitializeWithWavHeader(&wav)) {
            const std::size_t bytes = std::min<std::size_t>(samples.size(), 1 << 16);
            for (float speed : {0.5f, 1.0f, 2.0f, 4.0f}) {
                BufferInfo input(static_cast<std::int32_t>(bytes));
                input.InitializeWithBuffer(samples.data(), static_cast<std::int32_t>(bytes));
                std::unique_ptr<BufferInfo> output;
                wrapper.Convert(&input, &output, speed);
            }
        }
    }
    std::fclose(file);
    return 0;
}
