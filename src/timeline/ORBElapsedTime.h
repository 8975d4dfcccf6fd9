#pragma once
// Maps timeline time to the time of the edited result, where a slow or fast
// segment of length L lasts L / rate and a reverse segment L / r1 + L / r2 + L / r3.
#include <cstdint>

#include "timeline/ORBReversePlaybackStatus.h"
#include "timeline/ORBSlowObject.h"

// What the main movie's player is doing, read once before the mapping.
struct ORBMainPassState {
    bool isPlaying = false;                               // all players are playing
    int64_t reversePlaybackStatus = kReversePlaybackNone; // pass state of the main movie's player
};

class ORBElapsedTime {
public:
    // x plus, over every segment that ends before x, its result length minus its span.
    static double calculationDurationAtStart(const ORBSlowList& list, double x);

    // The time at which timeline time t is reached in the edited result. Inside
    // a reverse segment the pass of a playing main player decides where in the
    // three passes t lies; when stopped, t counts as being in the first pass.
    static double calculationElapsedTime(const ORBSlowList& list, double t, ORBMainPassState state = {});
};
