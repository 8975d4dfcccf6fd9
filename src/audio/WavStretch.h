#pragma once
// Changes the speed of a WAV file the way the export builds its sound track:
// 128-frame chunks through the speed-control wrapper, the pitch kept up to x2,
// every n-th sample frame kept above.
#include <cstdint>
#include <filesystem>
#include <string>

namespace orbalo {

struct WavStretchResult {
    bool ok = false;
    std::string error; // what failed, naming the file
    std::int64_t framesIn = 0;
    std::int64_t framesOut = 0;
};

// Reads inPath and writes the result to outPath in the input's format; the
// caller makes outPath a working name and moves it into place.
// displayOut names the output in messages.
WavStretchResult stretchWavFile(const std::filesystem::path& inPath, const std::filesystem::path& outPath, double speed,
                                const std::string& displayOut);

} // namespace orbalo
