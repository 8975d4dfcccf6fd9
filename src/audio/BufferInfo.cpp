/*
 * Stores PCM bytes in a malloc-family block and moves one cursor through them for both reads and
 * writes. Reads go through readable, which rejects a cursor outside the data, and writes go
 * through reserve, which grows the block first. Since the cursor is shared, data just written can
 * be read back only after position is set back. Sizes are computed in 64 bits and stored in 32, so
 * the block is limited to the largest int32 value.
 */
#include "audio/BufferInfo.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace orbalo {

namespace {

constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();

// Bytes readable at the cursor, or -1 when the cursor is outside the buffer.
std::int64_t readable(const BufferInfo& b)
{
    if (b.position < 0 || b.position >= b.size || b.buffer == nullptr) {
        return -1;
    }
    return static_cast<std::int64_t>(b.size) - b.position;
}

// Bit 7 of the third byte is the sample's sign and fills the fourth: 00 00 80 becomes 00 00 80 FF,
// which is -8388608 as a little-endian int32.
void unpack24(const std::uint8_t* from, std::uint8_t* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    to[3] = (from[2] & 0x80) ? 0xFF : 0x00;
}

} // namespace

BufferInfo::BufferInfo(std::int32_t bytes)
{
    const std::int32_t n = bytes > 0 ? bytes : 0;
    // At least one byte is requested, because calloc(0) may return null and a null buffer would
    // look like a failed allocation. If the allocation does fail, size becomes 0.
    buffer = static_cast<std::uint8_t*>(std::calloc(n > 0 ? n : 1, 1));
    size = buffer ? n : 0;
}

BufferInfo::~BufferInfo()
{
    std::free(buffer);
}

void BufferInfo::InitializeWithBuffer(const void* source, std::int32_t length)
{
    if (source == nullptr || buffer == nullptr || length <= 0) {
        return;
    }
    std::memcpy(buffer, source, static_cast<std::size_t>(length < size ? length : size));
}

std::int32_t BufferInfo::Read(void* destination, std::int32_t unitBytes, std::int32_t count, std::int32_t skip)
{
    const std::int64_t left = readable(*this);
    if (left < 0) {
        return -1;
    }
    if (destination == nullptr || unitBytes < 1 || count < 1 || skip < 0) {
        return -1;
    }
    const std::int64_t wanted = static_cast<std::int64_t>(count) * unitBytes;
    const std::int64_t available = wanted < left ? wanted : left;
    // Only whole units count: with 5 bytes left and 2-byte units, two are read and the odd byte
    // stays. Fewer bytes than one unit give -1, as at the end.
    const std::int64_t units = available / unitBytes;
    if (units < 1) {
        return -1;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    if (skip == 0) {
        const std::size_t bytes = static_cast<std::size_t>(units * unitBytes);
        std::memcpy(out, buffer + position, bytes);
        position += static_cast<std::int32_t>(bytes);
        return static_cast<std::int32_t>(units);
    }
    // Decimating read: one unit every stride bytes, only whole units.
    const std::int64_t stride = static_cast<std::int64_t>(skip) * unitBytes;
    std::int64_t copied = 0;
    for (std::int64_t from = position; copied < count && from + unitBytes <= size; from += stride) {
        std::memcpy(out + copied * unitBytes, buffer + from, static_cast<std::size_t>(unitBytes));
        ++copied;
    }
    // The cursor moves by full strides and may land beyond the end. With 10 bytes, 2-byte units
    // and skip 2, units are taken at 0, 4 and 8 and the cursor goes to 12, so the next read
    // returns -1.
    const std::int64_t next = position + stride * copied;
    position = static_cast<std::int32_t>(next < kMaxBytes ? next : kMaxBytes);
    return static_cast<std::int32_t>(copied);
}

std::int32_t BufferInfo::MultiBitRead(void* destination, std::int32_t unitBytes, std::int32_t count, std::int32_t skip)
{
    if (unitBytes != 3) {
        return Read(destination, unitBytes, count, skip);
    }
    // Unlike Read, this branch reports nothing left or bad arguments as 0, so callers have to
    // expect both 0 and -1 depending on unitBytes.
    const std::int64_t left = readable(*this);
    if (left < 0 || destination == nullptr || count < 1) {
        return 0;
    }
    std::int64_t samples = left / 3;
    if (samples > count) {
        samples = count;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    for (std::int64_t i = 0; i < samples; ++i) {
        // Input advances by 3 bytes and output by 4, so destination needs 4 * count bytes.
        unpack24(buffer + position + 3 * i, out + 4 * i);
    }
    position += static_cast<std::int32_t>(3 * samples);
    return static_cast<std::int32_t>(samples);
}

std::int32_t BufferInfo::ReadFrames(void* destination, std::int32_t unitBytes, std::int32_t channels,
                                    std::int32_t frames, std::int32_t skip)
{
    const std::int64_t left = readable(*this);
    if (left < 0 || destination == nullptr || unitBytes < 1 || channels < 1 || frames < 1) {
        return 0;
    }
    const std::int64_t frameBytes = static_cast<std::int64_t>(unitBytes) * channels;
    // A skip of 0 or 1, or a negative one, means every frame. For 16-bit stereo a frame is 4
    // bytes, so skip 3 gives a stride of 12.
    const std::int64_t stride = frameBytes * (skip > 1 ? skip : 1);
    const std::int64_t outFrameBytes = static_cast<std::int64_t>(unitBytes == 3 ? 4 : unitBytes) * channels;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int64_t copied = 0;
    std::int64_t from = position;
    // A frame is taken only if it fits completely. With 40 bytes and a stride of 12, frames start
    // at 0, 12, 24 and 36; from then reaches 48 and the cursor is set to 40.
    for (; copied < frames && from + frameBytes <= size; from += stride, ++copied) {
        std::uint8_t* to = out + copied * outFrameBytes;
        if (unitBytes == 3) {
            for (std::int32_t c = 0; c < channels; ++c) {
                unpack24(buffer + from + 3 * c, to + 4 * c);
            }
        } else {
            std::memcpy(to, buffer + from, static_cast<std::size_t>(frameBytes));
        }
    }
    // The cursor never passes the end, so the next chunk starts cleanly.
    position = static_cast<std::int32_t>(from < size ? from : size);
    return static_cast<std::int32_t>(copied);
}

// Callers make sure that position is not negative. When the block can't grow, the result is what
// fits in the present storage, so a write may be cut short.
std::int64_t BufferInfo::reserve(std::int64_t bytes)
{
    const std::int64_t end = static_cast<std::int64_t>(position) + bytes;
    if (end <= size) {
        return bytes;
    }
    if (end <= kMaxBytes) {
        auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer, static_cast<std::size_t>(end)));
        if (grown != nullptr) {
            // A cursor placed beyond the end leaves a gap; keep it zero.
            if (position > size) {
                std::memset(grown + size, 0, static_cast<std::size_t>(position - size));
            }
            // buffer is replaced only after realloc succeeds; on failure the old block stays valid
            // and owned.
            buffer = grown;
            size = static_cast<std::int32_t>(end);
            return bytes;
        }
    }
    const std::int64_t fit = static_cast<std::int64_t>(size) - position;
    return fit > 0 ? fit : 0;
}

std::int32_t BufferInfo::Write(const void* source, std::int32_t unitBytes, std::int32_t count)
{
    if (source == nullptr || unitBytes < 1 || count < 1 || position < 0) {
        return 0;
    }
    const std::int64_t bytes = reserve(static_cast<std::int64_t>(count) * unitBytes);
    // Rounds down to whole units, since a failed growth can leave room for part of one: 7 bytes
    // with 2-byte units write 6.
    const std::int64_t whole = bytes / unitBytes * unitBytes;
    if (whole > 0) {
        std::memcpy(buffer + position, source, static_cast<std::size_t>(whole));
        position += static_cast<std::int32_t>(whole);
    }
    return static_cast<std::int32_t>(whole / unitBytes);
}

std::int32_t BufferInfo::MultiBitWrite(const void* source, std::int32_t unitBytes, std::int32_t count)
{
    if (unitBytes != 3) {
        return Write(source, unitBytes, count);
    }
    if (source == nullptr || count < 1 || position < 0) {
        return 0;
    }
    const std::int64_t samples = reserve(static_cast<std::int64_t>(count) * 3) / 3;
    const auto* in = static_cast<const std::uint8_t*>(source);
    for (std::int64_t i = 0; i < samples; ++i) {
        // The low three bytes of each container hold the sample, so the copy undoes unpack24 for
        // values within 24 bits.
        std::memcpy(buffer + position + 3 * i, in + 4 * i, 3);
    }
    position += static_cast<std::int32_t>(3 * samples);
    return static_cast<std::int32_t>(samples);
}

} // namespace orbalo
