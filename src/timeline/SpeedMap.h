#pragma once
// The edited result as a map over the timeline. Built from the segment list
// and the timeline's length, it answers every time question of the result: its
// length, the timeline time shown at a result time and back, and the pieces
// the result is played in, in playing order:
//
//   timeline  0 ──── a ════ b ──── c ▓▓▓▓ d ──── end
//   result    │ x1   │ slow │ x1   │ fwd │ back │ fwd again │ x1  │
//
// the stretches between segments at normal speed, each speed segment once at
// its rate, and each reverse segment three times (forward, backward, forward
// again). Picture and sound of the export both cut the result at these pieces,
// each boundary rounded to its own output grid (unitAt) and never added up, so
// that a frame grid and a sample grid meet within half a unit of each at every
// boundary and cannot drift apart.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "timeline/Segment.h"

namespace orbalo {

namespace timeline {

// One stretch of the edited result, played from one stretch of the timeline at one rate.
struct Piece {
    Span source;           // timeline seconds; a backward piece runs from source.end down to source.start
    double rate = 1.0;     // speed, above 0
    bool backward = false; // the backward pass of a reverse segment
    std::optional<size_t> segment;      // the segment it plays; none for the stretches at normal speed
    std::optional<Segment::Pass> pass;  // a reverse segment's pass; none elsewhere
    Span result;                        // seconds of the edited result

    // The timeline time shown at a result time, held inside the piece.
    double sourceTimeAt(double resultTime) const;
};

class SpeedMap {
public:
    // An empty timeline.
    SpeedMap() : SpeedMap({}, 0.0) { }
    // The segments are taken in start order, as the segment rules keep them; a
    // segment that overlaps the one before starts where that one ends, and
    // every segment is clipped to the timeline. A pass whose rate is not above 0
    // takes no time and is left out. The timeline may be infinitely long.
    SpeedMap(const std::vector<Segment>& segments, double timelineLength);

    // The pieces in playing order. The last one is always the stretch at normal
    // speed after the last segment, up to the timeline's end (empty when a
    // segment ends there).
    const std::vector<Piece>& pieces() const { return pieces_; }
    double timelineLength() const { return timelineLength_; }
    // The length of the edited result, in seconds.
    double resultLength() const { return pieces_.back().result.end; }

    // The index of the piece playing at a result time: the last one that starts
    // at or before it (the first piece before 0, the last past the end).
    size_t pieceAt(double resultTime) const;
    // The timeline time shown at a result time (0 before 0). Past the result's
    // end the timeline runs on at normal speed, beyond its own end: a reader
    // walking the result stops where its movie stops.
    double sourceTimeAt(double resultTime) const;
    // The same, in the piece given: held inside it, except that the last piece
    // runs on as above.
    double sourceTimeIn(size_t piece, double resultTime) const;
    // The result time at which timeline time t is shown: in the first piece
    // over t, or, inside a reverse segment, in the pass given. A time before 0
    // is answered as it is, one past the timeline's end after the result's end.
    double resultTimeAt(double t, Segment::Pass pass = Segment::kForwardPass) const;

    // The pieces of one pass over the timeline stretch from span.start to
    // span.end, in timeline order and cut to the stretch: every stretch once,
    // a reverse segment in the pass given (the first pass when asked for the
    // backward one, which runs the other way). Before 0 and past the timeline's
    // end the stretch plays at normal speed. A forward player asks this for the
    // speeds of what it is about to play.
    std::vector<Piece> passOver(Span span, Segment::Pass pass = Segment::kForwardPass) const;

    // A result time on an output grid of unitsPerSecond (frames or sample
    // frames): the nearest unit. Piece boundaries are put on a grid this way.
    static int64_t unitAt(double resultTime, double unitsPerSecond);

private:
    std::vector<Piece> pieces_;
    double timelineLength_ = 0.0;
};

} // namespace timeline

} // namespace orbalo
