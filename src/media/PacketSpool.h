#pragma once
// Private to the media layer: encoded packets waiting to be written, oldest first.
// Past a memory limit the packet data goes to a spool file (already unlinked, so
// nothing is left behind whatever happens) and is read back when its turn comes.
#include "media/FFmpegSupport.h"

#include <cstdint>
#include <deque>
#include <string>

namespace orbalo {

namespace media::ff {

class PacketSpool {
public:
    PacketSpool(std::string folder, size_t memoryLimit) : folder_(std::move(folder)), memoryLimit_(memoryLimit) { }
    ~PacketSpool();
    PacketSpool(const PacketSpool&) = delete;
    PacketSpool& operator=(const PacketSpool&) = delete;

    // Takes the packet's data. False when the spool file cannot be written.
    bool push(AVPacket* packet, std::string* error);
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Decode time of the oldest packet (stream time base).
    int64_t frontDts() const { return entries_.front().dts; }
    // The oldest packet into *packet (replacing its content). False on a read error.
    bool pop(AVPacket* packet, std::string* error);
    // errno of the last failed spool file operation (0 when none failed).
    int systemError() const { return systemError_; }

private:
    struct Entry {
        int64_t pts, dts, duration;
        int flags;
        int size;
        PacketPtr packet;    // in memory, or
        int64_t offset = -1; // in the spool file
    };
    bool openFile(std::string* error);

    std::string folder_;
    size_t memoryLimit_;
    size_t memoryBytes_ = 0;
    std::deque<Entry> entries_;
    int fd_ = -1;
    int64_t fileEnd_ = 0;
    size_t spooled_ = 0; // entries whose data is in the file
    int systemError_ = 0;
};

} // namespace media::ff

} // namespace orbalo
