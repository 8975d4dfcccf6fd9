/*
 * Keeps bytes in a circle: write copies in at writePos, read copies out at readPos, and both wrap
 * to zero at capacity. Equal positions mean either empty or full, so filled alone tells the two
 * apart and bounds both copies.
 */
#include "playback/RingBuffer.h"

#include <algorithm>
#include <cstring>

namespace orbalo {

RingBuffer::RingBuffer(std::uint64_t capacity) : capacity(capacity), data(new std::uint8_t[capacity])
{
}

std::uint64_t RingBuffer::write(const void* bytes, std::uint64_t n)
{
    const std::uint64_t count = std::min(n, capacity - filled);
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t done = 0;
    while (done < count) {
        // A run stops at the end of the storage, so a copy that wraps takes two passes: with
        // capacity 10, writePos 8 and count 5, it copies 2 bytes and then 3.
        const std::uint64_t run = std::min(count - done, capacity - writePos);
        std::memcpy(data.get() + writePos, source + done, run);
        done += run;
        writePos += run;
        if (writePos == capacity)
            writePos = 0;
    }
    filled += count;
    return count;
}

std::uint64_t RingBuffer::read(void* destination, std::uint64_t n)
{
    const std::uint64_t count = std::min(n, filled);
    auto* target = static_cast<std::uint8_t*>(destination);
    std::uint64_t done = 0;
    while (done < count) {
        const std::uint64_t run = std::min(count - done, capacity - readPos);
        std::memcpy(target + done, data.get() + readPos, run);
        done += run;
        readPos += run;
        if (readPos == capacity)
            readPos = 0;
    }
    filled -= count;
    return count;
}

void RingBuffer::clear()
{
    readPos = 0;
    writePos = 0;
    filled = 0;
}

} // namespace orbalo
