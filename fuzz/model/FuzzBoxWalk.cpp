// The input is written to a file and walked as a movie; the date writer then
// runs on a copy, which must keep its size.
#include "model/MP4DateTimeExtractor.h"
#include "model/RecordingTimeReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace orbalo;

namespace {

std::string scratchPath()
{
    // The process id keeps fuzzers running side by side from overwriting each other's file. Within
    // one process the path stays the same, so each input replaces the last.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-box-walk-" + std::to_string(getpid()) + ".mp4")).string();
    return path;
}

void writeInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static's initialiser runs once per process, so the null device is opened on the first
    // input and not again for later ones.
    static bool quiet = [] {
        RecordingTimeReader::SetMessageStream(std::fopen("/dev/null", "w"));
        return true;
    }();
    (void)quiet;
    writeInput(data, size);
    {
        // The inner scope destroys the reader before the date writer is given the same path.
        RecordingTimeReader decoder(scratchPath());
        const bool parsed = decoder.ParseMovie();
        double seconds = 0;
        decoder.TimeIntervalSince1970(&seconds);
        if (parsed && decoder.MvhdOffset() < 0)
            std::abort();
        if (!decoder.NoTimeZone() && decoder.TimeZoneOffset() < 0)
            std::abort();
    }
    MP4DateTimeExtractor extractor;
    extractor.setDateTaken(QDateTime::fromSecsSinceEpoch(1404207000), scratchPath());
    // The input's size is the yardstick, so the date must be written without growing or truncating
    // the file.
    if (std::filesystem::file_size(scratchPath()) != size)
        std::abort();
    return 0;
}
