#pragma once
// Follows which source time the sound bytes stand for on their way through
// the sound player: bytes enter with the source span they were made from
// (backward for a reversed pass) and leave in order; the map answers the
// source time of any byte that has left.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace orbalo {

struct SourceSpan {
    std::uint64_t bytes = 0;
    double sourceStart = 0; // source time of the first byte
    double sourceEnd = 0;   // source time just after the last byte
};

// Bytes waiting in order (the ring's bytes).
class SourceSpanQueue {
public:
    void push(const SourceSpan& span);
    // Takes the spans of the next bytes bytes, splitting one when needed.
    std::vector<SourceSpan> take(std::uint64_t bytes);
    void clear() { spans_.clear(); }

private:
    std::deque<SourceSpan> spans_;
};

// Bytes that have left, by their offset in the output since its last reset.
class PlayedSourceMap {
public:
    void append(const SourceSpan& span);
    // The source time of the byte at offset; none when nothing is known.
    std::optional<double> sourceTimeAt(double offset) const;
    // Forgets spans that end before offset.
    void forgetBefore(double offset);
    void clear();

private:
    struct Entry {
        std::uint64_t start;
        SourceSpan span;
    };
    std::deque<Entry> entries_;
    std::uint64_t end_ = 0;
};

} // namespace orbalo
