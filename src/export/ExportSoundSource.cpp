/*
 * Reads PCM sample frames from a WAV file by frame index, so that a caller can walk the sound in
 * either direction. Opening checks the header and fixes the data offset and frame count; seeking
 * and reading then share one position, which must keep matching the file's own.
 */
#include "export/ExportSoundSource.h"

#include <cerrno>
#include <cstring>

#include "audio/WavHeader.h"

namespace orbalo {

std::unique_ptr<ExportSoundWavSource> ExportSoundWavSource::open(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<ExportSoundWavSource> source(new ExportSoundWavSource);
    // From here the source owns the file, so each early return below closes it through the
    // destructor.
    source->file_ = file;
    RiffWaveHeader header;
    std::string reason;
    if (parseRiffWaveHeader(file, &header, &reason, nullptr) != 0) {
        error = path + " is not a usable WAV file: " + reason;
        return nullptr;
    }
    int bytesPerSample = header.bitsPerSample / 8;
    if (header.channels < 1 || header.channels > 8 || header.bitsPerSample % 8 != 0 || bytesPerSample < 2 ||
        bytesPerSample > 4 || header.sampleRate == 0) {
        error = path + ": unsupported sample format";
        return nullptr;
    }
    // Relies on the header parser leaving the file at the first sample byte.
    source->dataOffset_ = std::ftell(file);
    if (source->dataOffset_ < 0) {
        error = "cannot read " + path;
        return nullptr;
    }
    source->channels_ = header.channels;
    source->sampleRate_ = static_cast<int>(header.sampleRate);
    source->bitsPerSample_ = header.bitsPerSample;
    // Needs the channels and bits set above. A trailing partial frame is dropped: 4002 bytes of
    // 16-bit stereo, 4 bytes a frame, give 1000 frames.
    source->totalFrames_ = header.dataSize / static_cast<uint32_t>(source->bytesPerFrame());
    return source;
}

ExportSoundWavSource::~ExportSoundWavSource()
{
    if (file_)
        std::fclose(file_);
}

bool ExportSoundWavSource::seekToFrame(int64_t frame)
{
    if (frame < 0)
        return false;
    long offset = dataOffset_ + static_cast<long>(frame * bytesPerFrame());
    if (std::fseek(file_, offset, SEEK_SET) != 0)
        return false;
    // Set only after the seek succeeded. A frame past the end is not refused here; the next read
    // then returns 0.
    position_ = frame;
    return true;
}

int ExportSoundWavSource::readFrames(uint8_t* buffer, int maxFrames)
{
    int64_t left = totalFrames_ - position_;
    if (left <= 0 || maxFrames <= 0)
        return 0;
    int wanted = left < maxFrames ? static_cast<int>(left) : maxFrames;
    size_t bytes = static_cast<size_t>(wanted) * static_cast<size_t>(bytesPerFrame());
    size_t got = std::fread(buffer, 1, bytes, file_);
    // The data chunk promised these frames: a short read means the file is
    // damaged or shrank underneath us.
    if (got != bytes)
        return -1;
    position_ += wanted;
    return wanted;
}

} // namespace orbalo
