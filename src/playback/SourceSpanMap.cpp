/*
 * Carries source times alongside sound bytes in two stages. SourceSpanQueue hands spans out in
 * byte order, and PlayedSourceMap lays them end to end by output offset and interpolates within
 * one to answer a time. Clearing the map restarts its offsets at zero, so it has to go with an
 * output reset.
 */
#include "playback/SourceSpanMap.h"

#include <algorithm>

namespace orbalo {

void SourceSpanQueue::push(const SourceSpan& span)
{
    if (span.bytes > 0)
        spans_.push_back(span);
}

std::vector<SourceSpan> SourceSpanQueue::take(std::uint64_t bytes)
{
    std::vector<SourceSpan> taken;
    while (bytes > 0 && !spans_.empty()) {
        SourceSpan& front = spans_.front();
        if (front.bytes <= bytes) {
            bytes -= front.bytes;
            taken.push_back(front);
            spans_.pop_front();
            continue;
        }
        // A span of 400 bytes from 1.0 to 2.0, asked for 100 bytes, splits at 1.25; the 300 bytes
        // left then start there.
        const double split = front.sourceStart +
            (front.sourceEnd - front.sourceStart) * static_cast<double>(bytes) / static_cast<double>(front.bytes);
        taken.push_back({bytes, front.sourceStart, split});
        front.bytes -= bytes;
        front.sourceStart = split;
        bytes = 0;
    }
    return taken;
}

void PlayedSourceMap::append(const SourceSpan& span)
{
    if (span.bytes == 0)
        return;
    entries_.push_back({end_, span});
    end_ += span.bytes;
}

std::optional<double> PlayedSourceMap::sourceTimeAt(double offset) const
{
    if (entries_.empty())
        return std::nullopt;
    if (offset <= static_cast<double>(entries_.front().start))
        return entries_.front().span.sourceStart;
    // Finds the first entry starting after offset; the one before it holds the offset, and exists
    // because offset is past the front's start.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), offset, [](double value, const Entry& entry) {
        return value < static_cast<double>(entry.start);
    });
    const Entry& entry = *std::prev(it);
    const double into =
        std::min(1.0, (offset - static_cast<double>(entry.start)) / static_cast<double>(entry.span.bytes));
    return entry.span.sourceStart + (entry.span.sourceEnd - entry.span.sourceStart) * into;
}

void PlayedSourceMap::forgetBefore(double offset)
{
    // The last entry stays, so a later question still gets an answer.
    while (entries_.size() > 1 && static_cast<double>(entries_.front().start + entries_.front().span.bytes) < offset)
        entries_.pop_front();
}

void PlayedSourceMap::clear()
{
    entries_.clear();
    end_ = 0;
}

} // namespace orbalo
