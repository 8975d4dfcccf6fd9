/*
 * Holds packets in one arrival-order queue, each entry keeping its data either in memory or at an
 * offset in a temporary file. push chooses the place by the memory budget and pop goes by what the
 * entry holds, so both kinds can mix in the queue. The counters they share have no lock, so calls
 * must not overlap.
 */
#include "media/PacketSpool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orbalo {

namespace media::ff {

namespace {

enum class Direction { Read, Write };

// Reads or writes all n bytes at the offset; false on an error or the file's end.
bool transfer(Direction direction, int fd, uint8_t* p, size_t n, int64_t at)
{
    // One call may move fewer bytes than asked, so the loop carries on from where it stopped.
    while (n > 0) {
        const ssize_t done = direction == Direction::Write ? pwrite(fd, p, n, at) : pread(fd, p, n, at);
        if (done < 0 && errno == EINTR)
            continue;
        if (done == 0 && direction == Direction::Write)
            errno = ENOSPC; // a write of nothing: the device is full
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

} // namespace

PacketSpool::~PacketSpool()
{
    if (fd_ >= 0)
        close(fd_);
}

bool PacketSpool::openFile(std::string* error)
{
    std::string name = folder_ + "/.orbalo-spool-XXXXXX";
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        // The output's folder may refuse extra files: use the system temp folder.
        const char* tmp = std::getenv("TMPDIR");
        // mkstemp needs the XXXXXX ending and writes over it, so the second try builds a fresh
        // name.
        name = std::string(tmp && *tmp ? tmp : "/tmp") + "/.orbalo-spool-XXXXXX";
        fd_ = mkstemp(name.data());
    }
    if (fd_ < 0) {
        systemError_ = errno;
        if (error)
            *error = std::string("cannot create a spool file: ") + std::strerror(errno);
        return false;
    }
    // The data stays reachable through fd_ until the destructor closes it.
    unlink(name.c_str());
    return true;
}

bool PacketSpool::push(AVPacket* packet, std::string* error)
{
    Entry e{packet->pts, packet->dts, packet->duration, packet->flags, packet->size, nullptr, -1};
    // With a limit of 100 and 80 bytes held, a packet of 30 goes to the file, yet a following one
    // of 20 still fits in memory.
    if (memoryBytes_ + static_cast<size_t>(packet->size) <= memoryLimit_) {
        e.packet = makePacket();
        av_packet_move_ref(e.packet.get(), packet);
        memoryBytes_ += static_cast<size_t>(e.size);
    } else {
        if (fd_ < 0 && !openFile(error))
            return false;
        if (!transfer(Direction::Write, fd_, packet->data, static_cast<size_t>(packet->size), fileEnd_)) {
            systemError_ = errno;
            if (error)
                *error = std::string("cannot write the spool file: ") + std::strerror(errno);
            return false;
        }
        // The end moves only after a complete write, so a later push overwrites the remains of a
        // failed one.
        e.offset = fileEnd_;
        fileEnd_ += packet->size;
        ++spooled_;
        av_packet_unref(packet);
    }
    entries_.push_back(std::move(e));
    return true;
}

bool PacketSpool::pop(AVPacket* packet, std::string* error)
{
    // The queue must not be empty here.
    Entry e = std::move(entries_.front());
    entries_.pop_front();
    av_packet_unref(packet);
    if (e.packet) {
        memoryBytes_ -= static_cast<size_t>(e.size);
        av_packet_move_ref(packet, e.packet.get());
    } else {
        if (av_new_packet(packet, e.size) < 0) {
            if (error)
                *error = "out of memory";
            return false;
        }
        if (!transfer(Direction::Read, fd_, packet->data, static_cast<size_t>(e.size), e.offset)) {
            systemError_ = errno;
            if (error)
                *error = "cannot read the spool file back";
            return false;
        }
        // Offsets of waiting entries must stay valid, so space is reclaimed only when none is
        // left. If truncating fails, writing continues at the old end.
        if (--spooled_ == 0) {
            // Everything spooled has been read back: start the file over.
            if (ftruncate(fd_, 0) == 0)
                fileEnd_ = 0;
        }
    }
    // av_new_packet resets these fields, so a packet read from the file needs them restored.
    packet->pts = e.pts;
    packet->dts = e.dts;
    packet->duration = e.duration;
    packet->flags = e.flags;
    return true;
}

} // namespace media::ff

} // namespace orbalo
