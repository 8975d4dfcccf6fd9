/*
 * Works out where segments may lie on a timeline from 0 to timelineLength, keeping no state
 * between calls. Lookup, free range and clipping take a list in any order, while the edge, move
 * and insertion functions rely on start order, which sortByStart establishes and insertSorted
 * keeps. For a new segment, newSegmentSpan finds the span through freeRangeAt, and insertSorted
 * can then place it. listProblem and firstOutOfOrder check a list without changing it.
 */
#include "timeline/SegmentRules.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace orbalo {

namespace segmentrules {

namespace {

// Times computed from other times (a frame before an end, say) may miss a
// bound by a rounding step; such a time still counts as within it.
constexpr double kRoundingStep = 1e-9;

// An edge placed at end - kMinimumLength can give back a length a rounding step too small; the
// tolerance keeps such a segment valid.
bool isShorterThanMinimum(double length)
{
    return length < kMinimumLength - kRoundingStep;
}

// [low, high], or only `stay` when the range is empty.
Span rangeOrStay(double low, double high, double stay)
{
    return high < low ? Span{stay, stay} : Span{low, high};
}

double endOfPrevious(const std::vector<Segment>& segments, size_t index)
{
    return index > 0 ? std::max(segments[index - 1].span.end, 0.0) : 0.0;
}

double startOfNext(const std::vector<Segment>& segments, size_t index, double timelineLength)
{
    return index + 1 < segments.size() ? std::min(segments[index + 1].span.start, timelineLength) : timelineLength;
}

} // namespace

std::optional<size_t> segmentAt(const std::vector<Segment>& segments, double t)
{
    // The end is exclusive: with segments 2 to 4 and 4 to 6, time 4 finds the second.
    for (size_t i = 0; i < segments.size(); ++i)
        if (segments[i].span.start <= t && t < segments[i].span.end)
            return i;
    return std::nullopt;
}

bool collides(const std::vector<Segment>& segments, Span span, std::optional<size_t> except)
{
    for (size_t i = 0; i < segments.size(); ++i) {
        const Span& listed = segments[i].span;
        // Strict comparisons let segments touch, so 2 to 4 and 4 to 6 do not collide. An empty
        // `except` equals no index, so nothing is skipped.
        if (i != except && span.start < listed.end && listed.start < span.end)
            return true;
    }
    return false;
}

std::optional<Span> freeRangeAt(const std::vector<Segment>& segments, double t, double timelineLength)
{
    if (t < 0.0 || t >= timelineLength || segmentAt(segments, t))
        return std::nullopt;
    Span range{0.0, timelineLength};
    for (const Segment& segment : segments) {
        // No segment contains t here, so one that does not end by t starts after it, whatever the
        // list order. With segments 1 to 2 and 6 to 8 on a timeline of 10, t = 3 gives 2 to 6.
        if (segment.span.end <= t)
            range.start = std::max(range.start, segment.span.end);
        else
            range.end = std::min(range.end, segment.span.start);
    }
    return range;
}

std::optional<Span> newSegmentSpan(const std::vector<Segment>& segments, double t, double timelineLength)
{
    std::optional<Span> range = freeRangeAt(segments, t, timelineLength);
    // Only the room ahead of t counts, since the new segment starts at t itself.
    if (!range || isShorterThanMinimum(range->end - t))
        return std::nullopt;
    // Up to the free range's end exactly, so that the new segment only touches the next one.
    return Span{t, range->end - t < kNewSegmentLength ? range->end : t + kNewSegmentLength};
}

Span edgeRange(const std::vector<Segment>& segments, size_t index, Edge edge, double timelineLength)
{
    const Span& span = segments[index].span;
    // The range is empty when, say, a segment already below the minimum touches its predecessor;
    // the edge then stays put.
    if (edge == Edge::Start)
        return rangeOrStay(endOfPrevious(segments, index), span.end - kMinimumLength, span.start);
    return rangeOrStay(span.start + kMinimumLength, startOfNext(segments, index, timelineLength), span.end);
}

double edgePosition(const std::vector<Segment>& segments, size_t index, Edge edge, double wanted, double timelineLength)
{
    const Span range = edgeRange(segments, index, edge, timelineLength);
    // std::clamp needs low <= high, which rangeOrStay ensures.
    return std::clamp(wanted, range.start, range.end);
}

double movedStart(const std::vector<Segment>& segments, size_t index, double wanted, double timelineLength)
{
    const Span& span = segments[index].span;
    // The length is kept, so the latest start is the next segment's start minus it: a 2 second
    // segment between 3 and 9 can start from 3 to 7.
    const Span range = rangeOrStay(endOfPrevious(segments, index),
                                   startOfNext(segments, index, timelineLength) - span.length(), span.start);
    return std::clamp(wanted, range.start, range.end);
}

size_t insertionIndex(const std::vector<Segment>& segments, double start)
{
    // Goes behind equal starts: for starts 1, 3, 3, 5 a new 3 gets index 3.
    auto at = std::upper_bound(segments.begin(), segments.end(), start,
                               [](double value, const Segment& segment) { return value < segment.span.start; });
    return static_cast<size_t>(std::distance(segments.begin(), at));
}

size_t insertSorted(std::vector<Segment>& segments, Segment segment)
{
    const size_t index = insertionIndex(segments, segment.span.start);
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    return index;
}

void sortByStart(std::vector<Segment>& segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& a, const Segment& b) { return a.span.start < b.span.start; });
}

std::optional<Span> clippedSpan(Span span, double timelineLength)
{
    // On a timeline of 10, 8 to 12 becomes 8 to 10, while 15 to 20 becomes 15 to 10, whose
    // negative length drops it.
    const Span clipped{std::max(span.start, 0.0), std::min(span.end, timelineLength)};
    if (isShorterThanMinimum(clipped.length()))
        return std::nullopt;
    return clipped;
}

void clipToLength(std::vector<Segment>& segments, double timelineLength)
{
    std::erase_if(segments, [timelineLength](Segment& segment) {
        std::optional<Span> clipped = clippedSpan(segment.span, timelineLength);
        if (clipped)
            segment.span = *clipped;
        return !clipped;
    });
}

std::optional<size_t> nearestSegment(const std::vector<Segment>& segments, Span span)
{
    std::optional<size_t> nearest;
    double nearestGap = 0.0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Span& listed = segments[i].span;
        // At most one difference is positive for ordered spans; overlapping or touching gives 0.
        // For span 4 to 5, segments 1 to 3 and 7 to 9 have gaps 1 and 2, and on a tie the earlier
        // index wins.
        const double gap = std::max({listed.start - span.end, span.start - listed.end, 0.0});
        if (!nearest || gap < nearestGap) {
            nearest = i;
            nearestGap = gap;
        }
    }
    return nearest;
}

std::optional<ListProblem> listProblem(const std::vector<Segment>& segments, double timelineLength)
{
    using Kind = ListProblem::Kind;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Span& span = segments[i].span;
        // Written as a negated comparison so that a NaN time is reported too, here and in the end
        // check.
        if (!(span.start >= 0.0))
            return ListProblem{Kind::StartsBeforeZero, i, 0};
        if (!(span.end <= timelineLength + kRoundingStep))
            return ListProblem{Kind::PastEnd, i, 0};
        if (isShorterThanMinimum(span.length()))
            return ListProblem{Kind::TooShort, i, 0};
        // Looking back at the earlier segments checks each pair once and needs no sorted list.
        for (size_t j = 0; j < i; ++j) {
            const Span& other = segments[j].span;
            if (span.start < other.end - kRoundingStep && other.start < span.end - kRoundingStep)
                return ListProblem{Kind::Overlaps, i, j};
        }
    }
    return std::nullopt;
}

std::optional<size_t> firstOutOfOrder(const std::vector<Segment>& segments)
{
    // Compares neighbours only, against the previous end, so 1 to 4 followed by 3 to 6 is reported
    // as index 1 although the starts ascend.
    for (size_t i = 1; i < segments.size(); ++i)
        if (segments[i].span.start < segments[i - 1].span.end - kRoundingStep)
            return i;
    return std::nullopt;
}

} // namespace segmentrules

} // namespace orbalo
