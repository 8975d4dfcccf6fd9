#pragma once
// The rules of the segment list as plain functions over segment values: where
// a segment may go, where its edges may move, what a shorter timeline leaves
// of it, and what makes a list unusable (listProblem: the one check that the
// window's editing, the project file and the command line all make). The list
// is taken to be in start order without overlaps, as these rules keep it; the
// edited result's times are the speed map's (SpeedMap.h).
//
// A segment holds the times from its start up to, not including, its end:
// two segments may touch, and a time at a segment's end is free.
#include <cstddef>
#include <optional>
#include <vector>

#include "timeline/Segment.h"

namespace orbalo {

namespace segmentrules {

// The shortest length a segment may have: one frame at 30 frames per second.
inline constexpr double kMinimumLength = 1.0 / 30.0;
// The longest length a new segment gets.
inline constexpr double kNewSegmentLength = 1.988755;

enum class Edge { Start, End };

// Index of the segment that holds time t, or none.
std::optional<size_t> segmentAt(const std::vector<Segment>& segments, double t);

// True when the span overlaps a segment of the list other than the one at
// `except`. Spans that only touch do not overlap.
bool collides(const std::vector<Segment>& segments, Span span, std::optional<size_t> except = std::nullopt);

// The free stretch of the timeline around t: from the end of the segment
// before t (or 0) to the start of the one after it (or the timeline's end).
// None when t lies in a segment or off the timeline.
std::optional<Span> freeRangeAt(const std::vector<Segment>& segments, double t, double timelineLength);

// The span of a segment added at t: kNewSegmentLength long, or up to the end
// of the free range when that is nearer. None when t is not free or the room
// ahead is shorter than kMinimumLength.
std::optional<Span> newSegmentSpan(const std::vector<Segment>& segments, double t, double timelineLength);

// The positions an edge of the segment at `index` may move to. The start stays
// between the previous segment's end (or 0) and kMinimumLength before the
// segment's end; the end between kMinimumLength after the start and the next
// segment's start (or the timeline's end). An edge without such room has only
// the position it has.
Span edgeRange(const std::vector<Segment>& segments, size_t index, Edge edge, double timelineLength);
// Where an edge asked to go to `wanted` goes: the nearest position of edgeRange.
double edgePosition(const std::vector<Segment>& segments, size_t index, Edge edge, double wanted,
                    double timelineLength);

// Where the segment at `index`, moved as a whole to start at `wanted`, starts:
// it keeps its length and stops at its neighbours and the timeline's ends.
double movedStart(const std::vector<Segment>& segments, size_t index, double wanted, double timelineLength);

// The index at which a segment starting at `start` goes: after every segment
// that starts at or before it.
size_t insertionIndex(const std::vector<Segment>& segments, double start);
// Inserts the segment at its insertionIndex and answers that index.
size_t insertSorted(std::vector<Segment>& segments, Segment segment);
// Orders by start time, keeping the order of segments with equal starts.
void sortByStart(std::vector<Segment>& segments);

// What lies of a span on a timeline of the given length: a start below 0
// becomes 0 and an end beyond the length becomes the length. None when less
// than kMinimumLength is left.
std::optional<Span> clippedSpan(Span span, double timelineLength);
// Clips every segment to the timeline (clippedSpan), dropping those with
// nothing left.
void clipToLength(std::vector<Segment>& segments, double timelineLength);

// The segment nearest to a span, by the gap between them, of equal gaps the
// earlier one; none for an empty list. After a removal, this is the neighbour
// that gets selected.
std::optional<size_t> nearestSegment(const std::vector<Segment>& segments, Span span);

// The first thing that makes a segment list unusable on a timeline of the
// given length, looking at the segments in the list's order: a segment must
// start at 0 or later, end by the timeline's end, last at least kMinimumLength
// and overlap no segment listed before it (touching is fine). Times computed
// from other times may miss a bound by a rounding step; that still counts as
// within it. The list's order is not looked at (firstOutOfOrder does).
struct ListProblem {
    enum class Kind { StartsBeforeZero, PastEnd, TooShort, Overlaps };
    Kind kind = Kind::StartsBeforeZero;
    size_t index = 0; // the segment at fault
    size_t other = 0; // Overlaps: the segment listed before it that it overlaps
};
std::optional<ListProblem> listProblem(const std::vector<Segment>& segments, double timelineLength);
// The first segment that starts before the end of the one before it; none
// when the list is in start order without overlaps, as the other rules keep it.
std::optional<size_t> firstOutOfOrder(const std::vector<Segment>& segments);


} // namespace segmentrules

} // namespace orbalo
