/*
 * Turns the segment list into a play plan in one pass, remembering where the last segment ended.
 * Each non-null segment becomes one piece, a reverse one too, with its pass rates side by side in
 * that piece, and normal stretches at rate 1 fill the gaps.
 */
#include "timeline/ORBVideoPart.h"

#include <cmath>

namespace {

constexpr double kShortestGap = 1.0 / 30.0;
constexpr double kHole = 0.01;

// For a reverse segment a missing first pass rate falls back to the record's own rate, while a
// missing second or third becomes 0.
ORBVideoPart partForSegment(const ORBSlowObject& slow)
{
    if (!slow.isPlayBack)
        return ORBVideoPart(slow.startSlowTime, slow.endSlowTime, true, false, slow.rate, 0.0f, 0.0f);
    return ORBVideoPart(slow.startSlowTime, slow.endSlowTime, true, true, slow.passRate(0).value_or(slow.rate),
                        slow.passRate(1).value_or(0.0f), slow.passRate(2).value_or(0.0f));
}

} // namespace

ORBVideoPart::ORBVideoPart(double start, double end, bool playSlow, bool playReverse, float r1, float r2, float r3)
    : startTime(start), endTime(end), isPlayReverse(playReverse), isPlaySlow(playSlow), rate1(r1), rate2(r2), rate3(r3)
{
}

std::vector<ORBVideoPart> ORBVideoPart::partsForSlowList(const ORBSlowList& list, double end)
{
    std::vector<ORBVideoPart> parts;
    double previousEnd = 0.0;
    for (const ORBSlowObjectPtr& slow : list) {
        if (!slow)
            continue;
        if (std::fabs(previousEnd - slow->startSlowTime) > kShortestGap)
            parts.emplace_back(previousEnd, slow->startSlowTime - kHole, false, false, 1.0f, 0.0f, 0.0f);
        parts.push_back(partForSegment(*slow));
        previousEnd = slow->endSlowTime;
    }
    if (std::fabs(previousEnd - end) > kShortestGap) {
        // A previousEnd of 0 means nothing has been played yet, so there is no segment to keep
        // clear of. With one segment from 2 to 4 and an end of 10, the plan is 0 to 1.99, 2 to 4
        // and 4.01 to 10.
        double start = previousEnd == 0.0 ? 0.0 : previousEnd + kHole;
        parts.emplace_back(start, end, false, false, 1.0f, 0.0f, 0.0f);
    }
    return parts;
}
