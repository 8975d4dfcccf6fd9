#pragma once
// The walk of the export sound track through the speed segments: for each
// chunk of sound it decides the speed and whether the chunk goes through the
// speed-control engine, and it keeps the replay phase of a reverse segment.
#include <cstddef>

#include "timeline/ORBSlowObject.h"

enum class ExportSoundPhase {
    Plain = 0,              // outside a reverse segment
    ReplayForward = 1,      // first pass of a reverse segment
    ReplayBackward = 2,     // second pass, read backwards
    ReplayForwardAgain = 3, // third pass
};

struct ExportSoundChunkPlan {
    float rate = 1.0f;
    bool process = false; // through the engine; otherwise copied as read
};

class ExportSoundWalk {
public:
    // list must be ordered by start time and outlive the walk.
    explicit ExportSoundWalk(const ORBSlowList& list) : list_(list) {}

    // Plans the chunk that starts at t seconds of the trimmed sound and moves
    // the phase and the segment index on.
    ExportSoundChunkPlan planChunk(double t);

    ExportSoundPhase phase = ExportSoundPhase::Plain;
    size_t segmentIndex = 0;

private:
    float passRate(const ORBSlowObject& segment, size_t pass) const;

    const ORBSlowList& list_;
};
