#pragma once
// Whole-file WAV reading and writing on top of the header routines.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/WavHeader.h"

namespace orbalo {

namespace audio {

// Reads the samples of a RIFF/WAVE PCM file, never past its "data" chunk.
class WavFileReader {
public:
    WavFileReader() = default;
    ~WavFileReader();
    WavFileReader(const WavFileReader&) = delete;
    WavFileReader& operator=(const WavFileReader&) = delete;

    // Opens the file and reads its header. False (with error()) when the file
    // cannot be opened or its header is refused.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    const RiffWaveHeader& header() const { return header_; }
    WAV_HEADER wavHeader() const { return wavHeaderFrom(header_); }
    int channels() const { return header_.channels; }
    int sampleRate() const { return static_cast<int>(header_.sampleRate); }
    int bytesPerSample() const { return header_.bitsPerSample / 8; }
    int frameBytes() const { return header_.blockAlign; }
    // Whole sample frames in the data chunk.
    std::int64_t frameCount() const { return header_.blockAlign ? header_.dataSize / header_.blockAlign : 0; }
    std::int64_t framesLeft() const { return header_.blockAlign ? bytesLeft_ / header_.blockAlign : 0; }

    // Reads up to frames whole sample frames into destination (frameBytes()
    // each). Returns the frames read: 0 at the end, -1 on a read error.
    std::int64_t readFrames(void* destination, std::int64_t frames);
    // Moves the read position to a sample frame of the data chunk (clamped to
    // its end). False on a seek error or when no file is open.
    bool seekFrame(std::int64_t frame);

    const std::string& error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    RiffWaveHeader header_;
    std::int64_t bytesLeft_ = 0;
    std::int64_t dataStart_ = 0; // file offset of the first sample byte
    std::string error_;
};

// Writes a plain 44-byte-header PCM WAV file: the header is reserved when the
// file is opened and filled in by finish(), once the data size is known.
class WavFileWriter {
public:
    WavFileWriter() = default;
    // Finishes the file when finish() was not called.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates (or replaces) the file. formatTag is kWaveFormatPcm, or
    // kWaveFormatIeeeFloat for 32-bit float samples.
    bool open(const std::filesystem::path& path, int channels, int sampleRate, int bitsPerSample,
              int formatTag = kWaveFormatPcm);
    // Creates a new file: fails when anything (a file, a link) is at the path
    // already, so two writers never share a file. alreadyExists() says why.
    bool create(const std::filesystem::path& path, int channels, int sampleRate, int bitsPerSample,
                int formatTag = kWaveFormatPcm);
    // Whether the last create() failed because the path was taken.
    bool alreadyExists() const { return exists_; }
    bool isOpen() const { return file_ != nullptr; }

    // Appends bytes of interleaved samples. False on a write error (disk full)
    // or when the data would pass the largest size a WAV header can hold;
    // nothing is written then.
    bool write(const void* data, std::int64_t bytes);
    bool writeFrames(const void* frames, std::int64_t count) { return write(frames, count * frameBytes_); }

    // Writes the header with the final data size and closes the file.
    bool finish();

    std::int64_t dataBytes() const { return dataBytes_; }
    const std::string& error() const { return error_; }

    // Largest number of data bytes a file can hold.
    static constexpr std::int64_t kMaxDataBytes = 0x7FFFFFFF - kWaveHeaderBytes;

private:
    bool openWithMode(const std::filesystem::path& path, const char* mode, int channels, int sampleRate,
                      int bitsPerSample, int formatTag);

    std::FILE* file_ = nullptr;
    bool exists_ = false;
    int channels_ = 0;
    int sampleRate_ = 0;
    int bitsPerSample_ = 0;
    int formatTag_ = kWaveFormatPcm;
    int frameBytes_ = 0;
    std::int64_t dataBytes_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace audio

} // namespace orbalo
