#pragma once
// A byte ring of fixed capacity. Bytes that do not fit are dropped.
#include <cstdint>
#include <memory>

namespace orbalo {

class RingBuffer {
public:
    explicit RingBuffer(std::uint64_t capacity);
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Writes min(n, capacity - filled) bytes and returns how many.
    std::uint64_t write(const void* bytes, std::uint64_t n);
    // Reads min(n, filled) bytes and returns how many.
    std::uint64_t read(void* destination, std::uint64_t n);
    void clear();

    std::uint64_t readPos = 0;
    std::uint64_t writePos = 0;
    std::uint64_t filled = 0;
    std::uint64_t capacity = 0;
    std::unique_ptr<std::uint8_t[]> data;
};

} // namespace orbalo
