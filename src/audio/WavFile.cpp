/*
 * Streams sample frames out of and into WAV files through stdio, leaving the header bytes to the
 * routines in WavHeader. The reader parses the header in open(), then keeps bytesLeft_ in step
 * with the file position, so that reads stop at the end of the data chunk. The writer puts down a
 * header with size 0, appends samples while counting them in dataBytes_, and rewrites the header
 * in finish(). Both report failure by return value and keep the text in error_.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orbalo {

namespace audio {

namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

WavFileReader::~WavFileReader()
{
    close();
}

bool WavFileReader::open(const std::filesystem::path& path)
{
    close();
    error_.clear();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        error_ = systemError("cannot open", path);
        return false;
    }
    std::string reason;
    if (parseRiffWaveHeader(file_, &header_, &reason, nullptr) != 0) {
        error_ = path.string() + ": " + reason;
        close();
        return false;
    }
    bytesLeft_ = header_.dataSize;
    // The parser leaves the file at the first sample byte. On a stream that cannot tell its
    // position this is -1: seekFrame() then refuses, while readFrames() still works.
    dataStart_ = ftello(file_);
    return true;
}

bool WavFileReader::seekFrame(std::int64_t frame)
{
    if (file_ == nullptr || header_.blockAlign == 0 || dataStart_ < 0) {
        return false;
    }
    const std::int64_t target = std::clamp<std::int64_t>(frame, 0, frameCount());
    const std::int64_t offset = target * header_.blockAlign;
    if (fseeko(file_, static_cast<off_t>(dataStart_ + offset), SEEK_SET) != 0) {
        error_ = "seek error";
        return false;
    }
    // With 1002 data bytes and 4-byte frames, seeking to frame 999 clamps to 250, offset 1000. The
    // 2 bytes left are no whole frame, so the next read returns 0.
    bytesLeft_ = static_cast<std::int64_t>(header_.dataSize) - offset;
    return true;
}

// header_ is kept, so frameCount() and the format getters still answer after closing, while
// framesLeft() drops to 0.
void WavFileReader::close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    bytesLeft_ = 0;
}

std::int64_t WavFileReader::readFrames(void* destination, std::int64_t frames)
{
    if (file_ == nullptr || destination == nullptr || frames < 1 || header_.blockAlign == 0) {
        return file_ == nullptr ? -1 : 0;
    }
    // Limits the request to whole frames of the data chunk, so chunks stored after it are not read
    // as sound: with 1000 bytes left and 4-byte frames, a request for 300 gives 250.
    const std::int64_t available = bytesLeft_ / header_.blockAlign;
    const std::int64_t want = frames < available ? frames : available;
    if (want < 1) {
        return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(want * header_.blockAlign);
    const std::size_t got = std::fread(destination, 1, bytes, file_);
    const std::int64_t whole = static_cast<std::int64_t>(got) / header_.blockAlign;
    bytesLeft_ -= static_cast<std::int64_t>(got);
    if (got < bytes && std::ferror(file_)) {
        error_ = "read error";
        // Frames that arrived before the error are handed over first; -1 means not even one whole
        // frame was read.
        return whole > 0 ? whole : -1;
    }
    if (got < bytes) {
        bytesLeft_ = 0; // the file ended early
    }
    return whole;
}

WavFileWriter::~WavFileWriter()
{
    if (file_ != nullptr) {
        finish();
    }
}

bool WavFileWriter::open(const std::filesystem::path& path, int channels, int sampleRate, int bitsPerSample,
                         int formatTag)
{
    return openWithMode(path, "wb", channels, sampleRate, bitsPerSample, formatTag);
}

bool WavFileWriter::create(const std::filesystem::path& path, int channels, int sampleRate, int bitsPerSample,
                           int formatTag)
{
    // "x": O_CREAT | O_EXCL, which also refuses a link, even one to nowhere.
    return openWithMode(path, "wbx", channels, sampleRate, bitsPerSample, formatTag);
}

bool WavFileWriter::openWithMode(const std::filesystem::path& path, const char* mode, int channels, int sampleRate,
                                 int bitsPerSample, int formatTag)
{
    if (file_ != nullptr) {
        finish();
    }
    error_.clear();
    failed_ = false;
    exists_ = false;
    dataBytes_ = 0;
    if (channels < 1 || channels > 0xFFFF || sampleRate < static_cast<int>(kWaveMinSampleRate) ||
        sampleRate > static_cast<int>(kWaveMaxSampleRate) || bitsPerSample < 8 || bitsPerSample % 8 != 0 ||
        bitsPerSample > 64) {
        error_ = "unsupported WAV format";
        return false;
    }
    file_ = std::fopen(path.c_str(), mode);
    if (file_ == nullptr) {
        // errno has to be looked at before the message is built, since later library calls may
        // change it.
        exists_ = errno == EEXIST;
        error_ = systemError("cannot create", path);
        return false;
    }
    channels_ = channels;
    sampleRate_ = sampleRate;
    bitsPerSample_ = bitsPerSample;
    formatTag_ = formatTag;
    frameBytes_ = channels * bitsPerSample / 8;
    // Size 0 is a placeholder. The call also moves the file to offset 44, where write() appends.
    if (WriteWaveHeader(channels_, sampleRate_, bitsPerSample_, formatTag_, 0, file_) != 0) {
        error_ = systemError("cannot write", path);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool WavFileWriter::write(const void* data, std::int64_t bytes)
{
    if (file_ == nullptr || failed_ || bytes < 0 || (bytes > 0 && data == nullptr)) {
        return false;
    }
    // The limit keeps the size within the int that finish() passes on. A refusal here does not set
    // failed_, so a shorter write can still succeed.
    if (dataBytes_ + bytes > kMaxDataBytes) {
        error_ = "the sound is too long for a WAV file";
        return false;
    }
    const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(bytes), file_);
    // A partial write counts too, so that finish() describes the bytes that did reach the stream.
    dataBytes_ += static_cast<std::int64_t>(written);
    if (written != static_cast<std::size_t>(bytes)) {
        error_ = std::string("write error: ") + std::strerror(errno);
        failed_ = true;
        return false;
    }
    return true;
}

bool WavFileWriter::finish()
{
    if (file_ == nullptr) {
        return false;
    }
    // Only whole frames count as data.
    const std::int64_t whole = frameBytes_ ? dataBytes_ / frameBytes_ * frameBytes_ : dataBytes_;
    bool ok = !failed_;
    // Done even after a failed write, so that the frames already stored get a matching header. The
    // result stays false in that case.
    if (WriteWaveHeader(channels_, sampleRate_, bitsPerSample_, formatTag_, static_cast<int>(whole), file_) != 0) {
        if (error_.empty()) {
            error_ = std::string("cannot write the header: ") + std::strerror(errno);
        }
        ok = false;
    }
    // Closing flushes what stdio still buffers and can fail. The pointer is unusable either way,
    // so file_ is cleared regardless, and a second finish() returns false.
    if (std::fclose(file_) != 0) {
        if (error_.empty()) {
            error_ = std::string("cannot close: ") + std::strerror(errno);
        }
        ok = false;
    }
    file_ = nullptr;
    return ok;
}

} // namespace audio

} // namespace orbalo
