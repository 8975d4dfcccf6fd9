/*
 * Moves sound from a WAV file to a writer input in small blocks, as far as the caller's picture
 * time asks. The caller repeats feedUntil with growing times and calls finish at the end; the
 * count of frames fed is what links one call to the next.
 */
#include "export/ExportAudioFeeder.h"

#include <algorithm>
#include <cmath>

namespace orbalo {

std::unique_ptr<ExportAudioFeeder> ExportAudioFeeder::open(const std::string& wavPath,
                                                           std::shared_ptr<media::MovieWriterInput> input)
{
    if (!input)
        return nullptr;
    std::string error;
    auto file = ExportSoundWavSource::open(wavPath, error);
    // Only 16-bit files pass, because the bytes are handed on unconverted as Int16.
    if (!file || file->bitsPerSample() != 16 || file->sampleRate() <= 0)
        return nullptr;
    std::unique_ptr<ExportAudioFeeder> feeder(new ExportAudioFeeder);
    feeder->file_ = std::move(file);
    feeder->input_ = std::move(input);
    return feeder;
}

bool ExportAudioFeeder::feedUntil(double seconds)
{
    const int rate = file_->sampleRate();
    // The target is counted from the start of the sound, so repeating a time or going back appends
    // nothing. At 48000 Hz, 1.001 seconds mean 48048 frames.
    const int64_t target = int64_t(std::llround(seconds * rate));
    constexpr int64_t kBlock = 4096;
    while (!atEnd_ && fed_ < target) {
        const int want = int(std::min(kBlock, target - fed_));
        bytes_.resize(size_t(want) * size_t(file_->bytesPerFrame()));
        const int got = file_->readFrames(bytes_.data(), want);
        if (got <= 0) {
            atEnd_ = true; // the end of the sound, or a read error: the rest stays silent
            break;
        }
        // A refused block is not counted in fed_.
        if (!input_->appendAudioSamples(bytes_.data(), got, media::PcmFormat::Int16, rate, file_->channels()))
            return false;
        fed_ += got;
    }
    return true;
}

void ExportAudioFeeder::finish()
{
    // The input is marked only once, however often this is called.
    if (!finished_)
        input_->markAsFinished();
    finished_ = true;
}

} // namespace orbalo
