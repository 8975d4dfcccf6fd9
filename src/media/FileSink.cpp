/*
 * Puts an FFmpeg byte stream on top of a file descriptor: FFmpeg fills a buffer and calls back
 * into write() and seek(), which act on the descriptor. The first system error is kept, as
 * FFmpeg's own code passes through layers that may hide it. close() reports failures; the
 * destructor neither flushes nor reports.
 */
#include "media/FileSink.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace media::ff {

namespace {

constexpr int kSinkBufferBytes = 64 * 1024;

} // namespace

FileSink::FileSink(int fd) : fd_(fd)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kSinkBufferBytes));
    if (buffer)
        pb_ = avio_alloc_context(buffer, kSinkBufferBytes, 1, this, nullptr, &FileSink::write, &FileSink::seek);
    // Without a context the buffer still belongs to this constructor; av_free accepts null.
    if (!pb_)
        av_free(buffer);
}

FileSink::~FileSink()
{
    release();
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSink::flushToDisk()
{
    if (!pb_ || fd_ < 0)
        return false;
    avio_flush(pb_);
    if (pb_->error < 0)
        return false;
    if (::fdatasync(fd_) != 0) {
        keep(errno);
        return false;
    }
    return true;
}

bool FileSink::close()
{
    if (pb_)
        avio_flush(pb_);
    const bool flushed = !pb_ || pb_->error >= 0;
    release();
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close a number that may by then belong to
    // another file.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
        keep(errno);
        return false;
    }
    return flushed;
}

void FileSink::release()
{
    if (!pb_)
        return;
    // Freed through the context, because FFmpeg may have replaced the buffer given to it at the
    // start.
    av_freep(&pb_->buffer);
    avio_context_free(&pb_);
}

void FileSink::keep(int error)
{
    if (errno_ == 0)
        errno_ = error;
}

int FileSink::write(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<FileSink*>(opaque);
    int left = size;
    // A write may take only part of the data: if 40000 of 65536 bytes go out, the loop continues
    // with the remaining 25536.
    while (left > 0) {
        const ssize_t n = ::write(self->fd_, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC; // a write of nothing: the device is full
            self->keep(error);
            return AVERROR(error);
        }
        data += n;
        left -= static_cast<int>(n);
    }
    return size;
}

int64_t FileSink::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FileSink*>(opaque);
    // FFmpeg uses this flag to ask for the file's size, which must not move the position.
    if (whence & AVSEEK_SIZE) {
        struct stat st { };
        return fstat(self->fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is masked out.
    const off_t at = lseek(self->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    if (at < 0) {
        self->keep(errno);
        return AVERROR(errno);
    }
    return at;
}

} // namespace media::ff

} // namespace orbalo
