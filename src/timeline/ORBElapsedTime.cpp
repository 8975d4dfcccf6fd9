/*
 * Turns a timeline time into a result time by adding what the segments already over gained or
 * lost, then working out the segment that holds t from its pass rates.
 */
#include "timeline/ORBElapsedTime.h"

namespace {

double lengthAtRate(double length, float rate)
{
    return rate != 0.0f ? length / static_cast<double>(rate) : 0.0;
}

// Result time spent inside segment c up to timeline time t.
double timeInsideSegment(const ORBSlowObject& c, double t, const ORBMainPassState& state)
{
    double k = t - c.startSlowTime;
    if (!c.isReverseSegment())
        return lengthAtRate(k, c.rate);
    float r1 = c.passRate(0).value_or(1.0f);
    if (!state.isPlaying)
        return lengthAtRate(k, r1);
    double length = c.span();
    float r2 = c.passRate(1).value_or(1.0f);
    switch (state.reversePlaybackStatus) {
    // The forward pass is complete and the way back is measured from the end: for a span from 2 to
    // 4 with rates 1 and 0.5, t = 3 gives 2 / 1 + 1 / 0.5 = 4.
    case kReversePlaybackBackward: return lengthAtRate(length, r1) + lengthAtRate(c.endSlowTime - t, r2);
    case kReversePlaybackThird:
        return lengthAtRate(length, r1) + lengthAtRate(length, r2) + lengthAtRate(k, c.passRate(2).value_or(1.0f));
    default: return lengthAtRate(k, r1);
    }
}

} // namespace

double ORBElapsedTime::calculationDurationAtStart(const ORBSlowList& list, double x)
{
    double added = 0.0;
    for (const ORBSlowObjectPtr& slow : list)
        if (slow && x > slow->endSlowTime)
            added += slow->resultLength() - slow->span();
    return x + added;
}

double ORBElapsedTime::calculationElapsedTime(const ORBSlowList& list, double t, ORBMainPassState state)
{
    const ORBSlowObject* current = nullptr;
    // The start is excluded and the end included, to match the strict comparison in
    // calculationDurationAtStart: a segment ending exactly at t is current here and is not also
    // added there.
    for (const ORBSlowObjectPtr& slow : list)
        if (slow && slow->startSlowTime < t && t <= slow->endSlowTime)
            current = slow.get();
    if (!current)
        return calculationDurationAtStart(list, t);
    double before = calculationDurationAtStart(list, t) - t;
    return current->startSlowTime + before + timeInsideSegment(*current, t, state);
}
