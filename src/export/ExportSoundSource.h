#pragma once
// Where the export sound track reads its PCM from: frames by position, with
// seeking, as the build walks forwards and backwards through a replay.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace orbalo {

class ExportSoundSource {
public:
    virtual ~ExportSoundSource() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual int bitsPerSample() const = 0;
    int bytesPerFrame() const { return channels() * (bitsPerSample() / 8); }

    // Sample frames in the sound; -1 when not known.
    virtual int64_t frameCount() const { return -1; }
    // Moves the read position to a frame index; false on a seek error.
    virtual bool seekToFrame(int64_t frame) = 0;
    // Reads up to maxFrames frames into buffer; the number read (0 at the end
    // of the sound) or -1 on a read error.
    virtual int readFrames(uint8_t* buffer, int maxFrames) = 0;
};

// A PCM WAV file (plain or extensible header) opened for reading.
class ExportSoundWavSource : public ExportSoundSource {
public:
    // None when the file cannot be opened or is not a PCM WAV the build can
    // use (16, 24 or 32 bits, 1 to 8 channels); error says why.
    static std::unique_ptr<ExportSoundWavSource> open(const std::string& path, std::string& error);
    ~ExportSoundWavSource() override;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    int bitsPerSample() const override { return bitsPerSample_; }
    int64_t frameCount() const override { return totalFrames_; }

    bool seekToFrame(int64_t frame) override;
    int readFrames(uint8_t* buffer, int maxFrames) override;

private:
    ExportSoundWavSource() = default;

    std::FILE* file_ = nullptr;
    long dataOffset_ = 0;
    int64_t totalFrames_ = 0;
    int64_t position_ = 0; // frame index of the next read
    int channels_ = 0;
    int sampleRate_ = 0;
    int bitsPerSample_ = 0;
};

} // namespace orbalo
