#pragma once
// Private to the media layer: the byte stream of an output file, an open
// descriptor written and sought directly, so that the file written is exactly
// the one opened (never a file a name was pointed to meanwhile), and the cause
// of a failed write is kept.
#include "media/FFmpegSupport.h"

#include <memory>

namespace orbalo {

namespace media::ff {

class FileSink {
public:
    // Takes over the descriptor (closed with the sink).
    explicit FileSink(int fd);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Null when out of memory.
    AVIOContext* context() const { return pb_; }
    // errno of the first write or seek that failed; 0 while none did.
    int systemError() const { return errno_; }
    // Flushes the buffered bytes and waits until the file's data are on the disk.
    bool flushToDisk();
    // Flushes and closes; false (with the cause kept) when that failed.
    bool close();

private:
    void release();
    void keep(int error);
    static int write(void* opaque, uint8_t* data, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int fd_ = -1;
    int errno_ = 0;
    AVIOContext* pb_ = nullptr;
};

// An output context whose byte stream belongs to a FileSink.
struct OutputCloser {
    void operator()(AVFormatContext* c) const
    {
        c->pb = nullptr;
        avformat_free_context(c);
    }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

} // namespace media::ff

} // namespace orbalo
