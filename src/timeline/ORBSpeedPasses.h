#pragma once
// The edited result as a row of passes over the timeline: the stretches
// between segments at normal speed, each slow or fast segment once at its
// rate, and each reverse segment three times (forward, backward, forward
// again). Picture and sound of an export both cut the result at these passes,
// so that they cannot drift apart.
//
// Every pass boundary is the exact result time rounded to the nearest unit of
// an output grid (frames or sample frames per second). The rounding is never
// added up: a pass that came out one unit long is made good by the next, and
// a frame grid and a sample grid built from the same list meet within half a
// unit of each at every boundary.
#include <cstdint>
#include <vector>

#include "timeline/ORBReversePlaybackStatus.h"
#include "timeline/ORBSlowObject.h"

struct ORBSpeedPass {
    double sourceStart = 0; // timeline seconds; a backward pass runs from sourceEnd down to here
    double sourceEnd = 0;   // infinite for the stretch after the last segment
    float rate = 1;         // speed, above 0
    bool backward = false;
    ORBReversePlaybackStatus reversePass = kReversePlaybackNone; // the pass of a reverse segment, or none
    bool inSegment = false;                                      // belongs to a speed segment of any kind
    double resultStart = 0;                                      // seconds of the edited result
    double resultEnd = 0;                                        // infinite for the stretch after the last segment
    int64_t unitStart = 0; // first unit of the output grid that belongs to the pass
    int64_t unitEnd = 0;   // one past its last; INT64_MAX for the stretch after the last segment

    bool isOpenEnded() const;
    int64_t unitCount() const { return unitEnd - unitStart; }
    // The timeline time shown at a time of the edited result, held inside the pass.
    double sourceTimeAt(double resultTime) const;
};

class ORBSpeedPasses {
public:
    // The passes of the edited result in playing order, for a timeline of the
    // given length (segments are clipped to it; an infinite length clips
    // nothing) on an output grid of unitsPerSecond. The list is taken in start
    // order; a segment that overlaps the one before starts where that one ends.
    // A missing pass of a reverse segment plays at 1; a pass whose rate is not
    // above 0 takes no time and is left out. The last pass is the open-ended
    // stretch at normal speed after the last segment.
    static std::vector<ORBSpeedPass> passesOfTimeline(const ORBSlowList& list, double timelineDuration,
                                                      double unitsPerSecond);

    // Units of the grid up to the end of the last segment plus the timeline's
    // remaining length (the length of the whole edited result).
    static int64_t totalUnits(const std::vector<ORBSpeedPass>& passes, double timelineDuration, double unitsPerSecond);

    // The time of the edited result at which timeline time t is shown: in the
    // first pass over t, or, inside a reverse segment, in the pass given (a
    // playing player's; the first one when none). A time before the first
    // pass is answered as it is.
    static double resultTimeAt(const std::vector<ORBSpeedPass>& passes, double t,
                               ORBReversePlaybackStatus reversePass = kReversePlaybackNone);
    // The length of the whole edited result, in seconds.
    static double resultLength(const std::vector<ORBSpeedPass>& passes, double timelineDuration);
};
