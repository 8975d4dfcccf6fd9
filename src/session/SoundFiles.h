#pragma once
// The sound tools of the command line on single files, done the way the
// program does them: a movie's sound extracted to a WAV file, a span of a WAV
// file kept, a WAV file played faster or slower the way the export builds its
// sound track.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace orbalo {

// The sound of source (a movie or a sound file) as a 16-bit stereo WAV file at
// rate Hz, written into workFolder; its path, or empty when no sound could be read.
std::string extractSoundToWav(const std::string& source, const std::string& workFolder, int rate);

// The length in seconds of a WAV file (0 when it cannot be read).
double wavSeconds(const std::string& wav);

// Writes the span start ... end (seconds) of the WAV file wav to out at rate
// Hz, cut in blocks of 128 frames.
void trimWav(const std::string& wav, const std::string& out, int rate, double start,
             double end = std::numeric_limits<double>::max());

struct SoundStretch {
    bool ok = false;
    std::string error; // what failed, naming the file
    std::int64_t framesIn = 0;
    std::int64_t framesOut = 0;
};

// Plays inPath at speed into outPath in the input's format (the pitch kept up
// to 2, every n-th sample frame kept above); displayOut names the output in messages.
SoundStretch stretchWav(const std::filesystem::path& inPath, const std::filesystem::path& outPath, double speed,
                        const std::string& displayOut);

} // namespace orbalo
