#pragma once
// A growable byte buffer of interleaved PCM samples with one cursor shared by
// reading and writing.
//
// A "unit" is one sample of one channel, unitBytes long. 3-byte samples have
// an in-memory form of their own: a 4-byte little-endian container holding
// the sample in its low 24 bits, sign-extended from bit 23 (MultiBitRead and
// MultiBitWrite convert between the two).
#include <cstdint>

namespace orbalo {

class BufferInfo {
public:
    // size zero bytes; position 0. A negative size is taken as 0.
    explicit BufferInfo(std::int32_t size);
    virtual ~BufferInfo();
    BufferInfo(const BufferInfo&) = delete;
    BufferInfo& operator=(const BufferInfo&) = delete;

    // Copies min(length, size) bytes from source to the start of the storage;
    // the position is not changed. A null source does nothing.
    void InitializeWithBuffer(const void* source, std::int32_t length);

    // Copies up to count units from the cursor into destination and returns
    // how many, or -1 at or beyond the end (or for a null destination or a
    // count below one). With skip != 0 it keeps one unit in every skip units
    // (a decimating read): the stride counts single samples, not frames.
    std::int32_t Read(void* destination, std::int32_t unitBytes, std::int32_t count, std::int32_t skip);

    // Read, except that 3-byte samples are delivered in 4-byte containers
    // (skip is ignored for them). Returns the samples delivered; for 3-byte
    // samples 0 when none remained.
    std::int32_t MultiBitRead(void* destination, std::int32_t unitBytes, std::int32_t count, std::int32_t skip);

    // Keeps every skip-th whole sample frame (all channels of it) from the
    // cursor, at most frames frames; destination receives them in the
    // MultiBitRead form. Returns the frames delivered, 0 at the end.
    std::int32_t ReadFrames(void* destination, std::int32_t unitBytes, std::int32_t channels, std::int32_t frames,
                            std::int32_t skip);

    // Writes count units at the cursor, growing the storage to exactly what
    // is needed. Returns the units written (0 for a null source).
    std::int32_t Write(const void* source, std::int32_t unitBytes, std::int32_t count);

    // Write, except that 3-byte samples are taken from 4-byte containers (the
    // top byte is dropped). Returns the samples written.
    std::int32_t MultiBitWrite(const void* source, std::int32_t unitBytes, std::int32_t count);

    std::uint8_t* buffer = nullptr; // owned storage
    std::int32_t size = 0;          // bytes held (a producer may lower it to the valid bytes)
    std::int32_t position = 0;      // cursor, in bytes from the start

private:
    // Makes room for bytes more bytes at the cursor; returns how many fit.
    std::int64_t reserve(std::int64_t bytes);
};

} // namespace orbalo
