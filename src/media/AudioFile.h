#pragma once
// Reading the sound of a file as interleaved PCM in a chosen client format: the
// file's own samples are converted to the client's rate, channel count (mono fills
// every channel) and sample format.
//
// The service knows the common sound file types: WAVE, AIFF, CAF, MP3, FLAC and
// MPEG-4 files (.mp4/.m4a, camera movies included) whose sound is AAC, ALAC, MP3 or
// linear PCM. QuickTime movies (.mov) and other containers or codecs are refused:
// their sound is read through an AssetReader instead.
#include "media/SampleBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orbalo {

namespace media {

struct PcmDescription {
    int sampleRate = 0;
    int channelCount = 0;
    PcmFormat format = PcmFormat::Int16;
    bool isLinearPcm = true; // the file's own data is linear PCM (fileFormat only)
    int bitsPerSample = 16;  // of the file's own data when it is linear PCM

    int bytesPerFrame() const { return channelCount * bytesPerSample(format); }
};

class AudioFile {
public:
    // None when the file cannot be opened, has no sound or is not of a type the
    // service reads (see above).
    static std::unique_ptr<AudioFile> openForReading(const std::string& path, std::string* error = nullptr);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    PcmDescription fileFormat() const;
    // The file's length in its own frames; 0 when unknown.
    int64_t fileLengthFrames() const;

    // The format read() delivers; by default the file's rate and channels, 16-bit.
    // False when the description is not usable (no rate, no channels).
    bool setClientFormat(const PcmDescription& client);
    PcmDescription clientFormat() const;

    // Reads up to maxFrames client frames into buffer. Returns the frames read, 0 at the
    // end, -1 on a read or decode error.
    int64_t read(void* buffer, int64_t maxFrames);
    // Moves to a client frame index; false when it cannot.
    bool seekToFrame(int64_t frame);

private:
    AudioFile();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace media

} // namespace orbalo
