#pragma once
// One piece of a preview player's play plan, and the rule that derives the plan
// from the segment list.
#include <vector>

#include "timeline/ORBSlowObject.h"

class ORBVideoPart {
public:
    ORBVideoPart() = default;
    ORBVideoPart(double startTime, double endTime, bool isPlaySlow, bool isPlayReverse, float rate1, float rate2,
                 float rate3);

    double duration() const { return endTime - startTime; }

    double startTime = 0.0; // timeline seconds
    double endTime = 0.0;
    bool isPlayReverse = false; // a reverse segment: three passes
    bool isPlaySlow = false;    // a segment of any kind; false for the normal stretches
    float rate1 = 1.0f;         // speed of the piece, or of the first pass
    float rate2 = 0.0f;         // speed of the backward pass of a reverse piece
    float rate3 = 0.0f;         // speed of the third pass of a reverse piece

    // The play plan over [0, end] for a list ordered by start time. A normal
    // stretch before a segment ends 0.01 s before the segment, and one after a
    // segment starts 0.01 s after it; gaps of 1/30 s or less get no stretch.
    static std::vector<ORBVideoPart> partsForSlowList(const ORBSlowList& list, double end);
};
