/*
 * Thin wrappers that set up the WAV converter, the audio file reader and the WAV stretcher for one
 * file per call, keeping no state between calls.
 */
#include "session/SoundFiles.h"

#include "audio/WavStretch.h"
#include "extract/WavConverter.h"
#include "media/AudioFile.h"

namespace orbalo {

std::string extractSoundToWav(const std::string& source, const std::string& workFolder, int rate)
{
    auto converter = WavConverter::init();
    converter->sampleRate = rate;
    converter->workFolder = workFolder;
    // Stays empty unless the converter fills in a path, and that empty string is how the caller
    // learns of a failure.
    std::string wav;
    converter->convertFile(source, &wav);
    return wav;
}

double wavSeconds(const std::string& wav)
{
    auto sound = media::AudioFile::openForReading(wav);
    const int soundRate = sound ? sound->fileFormat().sampleRate : 0;
    // A rate of 0 stands for an unreadable file and must not reach the division. The cast keeps
    // fractions: 66150 frames at 44100 Hz give 1.5 s.
    return soundRate > 0 ? double(sound->fileLengthFrames()) / soundRate : 0.0;
}

void trimWav(const std::string& wav, const std::string& out, int rate, double start, double end)
{
    auto trim = WavConverter::initWithDelegate({}, wav, out);
    trim->sampleRate = rate;
    trim->startTime = start;
    trim->endTime = end;
    trim->startTrimAudio();
}

SoundStretch stretchWav(const std::filesystem::path& inPath, const std::filesystem::path& outPath, double speed,
                        const std::string& displayOut)
{
    const WavStretchResult r = stretchWavFile(inPath, outPath, speed, displayOut);
    return {r.ok, r.error, r.framesIn, r.framesOut};
}

} // namespace orbalo
