/*
 * Cuts the timeline into a row of passes and answers time questions from that row.
 * passesOfTimeline walks the sorted segments with a cursor in timeline time, while PassRow keeps
 * the running result time. The other functions take the finished row and rely on its last entry
 * being the open stretch at rate 1. For one segment from 2 to 4 at rate 0.5 and 10 units per
 * second, the row is 0 to 2 (units 0 to 20), 2 to 4 (units 20 to 60) and an open pass from 4 that
 * starts at result time 6.
 */
#include "timeline/ORBSpeedPasses.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Lays passes end to end in result time. Start and end units are both rounded from resultTime_, so
// a pass begins on the very unit where the one before it ended, without gap or overlap.
class PassRow {
public:
    explicit PassRow(double unitsPerSecond) : units_(unitsPerSecond > 0 ? unitsPerSecond : 1.0) { }

    void add(double from, double to, float rate, bool backward, ORBReversePlaybackStatus reversePass, bool inSegment)
    {
        // Written as negations so that a NaN rate or time is turned away too. Callers may pass
        // empty stretches and need not check first.
        if (!(rate > 0.0f) || !(to > from))
            return;
        ORBSpeedPass pass;
        pass.sourceStart = from;
        pass.sourceEnd = to;
        pass.rate = rate;
        pass.backward = backward;
        pass.reversePass = reversePass;
        pass.inSegment = inSegment;
        pass.resultStart = resultTime_;
        pass.unitStart = unitAt(resultTime_);
        // An infinite time cannot be rounded to a unit, so the end is set by hand and resultTime_
        // stays put; nothing can sensibly be added after such a pass.
        if (std::isinf(to)) {
            pass.resultEnd = kInfinity;
            pass.unitEnd = std::numeric_limits<int64_t>::max();
        } else {
            // The exact end is carried on; only the boundary on the grid is rounded.
            resultTime_ += (to - from) / static_cast<double>(rate);
            pass.resultEnd = resultTime_;
            pass.unitEnd = unitAt(resultTime_);
        }
        passes_.push_back(pass);
    }

    std::vector<ORBSpeedPass> take() { return std::move(passes_); }

private:
    int64_t unitAt(double seconds) const { return static_cast<int64_t>(std::llround(seconds * units_)); }

    double units_;
    double resultTime_ = 0;
    std::vector<ORBSpeedPass> passes_;
};

float passRateOr1(const ORBSlowObject& segment, size_t pass)
{
    return segment.passRate(pass).value_or(1.0f);
}

} // namespace

bool ORBSpeedPass::isOpenEnded() const
{
    return std::isinf(sourceEnd);
}

double ORBSpeedPass::sourceTimeAt(double resultTime) const
{
    double elapsed = std::max(0.0, resultTime - resultStart);
    if (!std::isinf(resultEnd))
        elapsed = std::min(elapsed, resultEnd - resultStart);
    const double travelled = elapsed * static_cast<double>(rate);
    // A backward pass starts at sourceEnd: over 2 to 4 at rate 0.5, starting at result time 4,
    // result time 5 shows 4 - 1 * 0.5 = 3.5.
    if (backward)
        return std::max(sourceEnd - travelled, sourceStart);
    return std::min(sourceStart + travelled, sourceEnd);
}

std::vector<ORBSpeedPass> ORBSpeedPasses::passesOfTimeline(const ORBSlowList& list, double timelineDuration,
                                                           double unitsPerSecond)
{
    ORBSlowList ordered;
    // Null entries have to go before the sort, whose comparison dereferences them. Sorting this
    // local list leaves the caller's order alone.
    for (const ORBSlowObjectPtr& segment : list)
        if (segment)
            ordered.push_back(segment);
    ORBSlowObject::sortByStartTime(ordered);

    const double end = std::isnan(timelineDuration) ? kInfinity : timelineDuration;
    PassRow row(unitsPerSecond);
    double cursor = 0; // where the timeline has been shown up to
    for (const ORBSlowObjectPtr& segment : ordered) {
        // Starting no earlier than the cursor cuts off what an earlier segment covered and any
        // time below 0. A segment with nothing left is skipped without moving the cursor.
        const double from = std::max(segment->startSlowTime, cursor);
        const double to = std::min(segment->endSlowTime, end);
        if (!(to > from))
            continue;
        row.add(cursor, from, 1.0f, false, kReversePlaybackNone, false);
        // The same span is added three times, so result time advances for each pass while the
        // cursor passes the span once.
        if (segment->isReverseSegment()) {
            row.add(from, to, passRateOr1(*segment, 0), false, kReversePlaybackFirst, true);
            row.add(from, to, passRateOr1(*segment, 1), true, kReversePlaybackBackward, true);
            row.add(from, to, passRateOr1(*segment, 2), false, kReversePlaybackThird, true);
        } else {
            row.add(from, to, segment->rate, false, kReversePlaybackNone, true);
        }
        // Moves on even if add() left the segment out, so a segment at rate 0 disappears from the
        // result instead of playing at normal speed.
        cursor = to;
    }
    row.add(cursor, kInfinity, 1.0f, false, kReversePlaybackNone, false);
    return row.take();
}

int64_t ORBSpeedPasses::totalUnits(const std::vector<ORBSpeedPass>& passes, double timelineDuration,
                                   double unitsPerSecond)
{
    if (passes.empty())
        return 0;
    const ORBSpeedPass& last = passes.back();
    // The open pass has no usable end unit, so its length is taken from the timeline: in the
    // example at the top, a 10 s timeline gives 6 + 6 = 12 s, or 120 units.
    const double tail = std::max(0.0, timelineDuration - last.sourceStart);
    return std::max<int64_t>(0, std::llround((last.resultStart + tail) * unitsPerSecond));
}

double ORBSpeedPasses::resultTimeAt(const std::vector<ORBSpeedPass>& passes, double t,
                                   ORBReversePlaybackStatus reversePass)
{
    // Both ends count as inside, so neighbouring passes share their boundary and the first in the
    // row wins.
    auto covers = [t](const ORBSpeedPass& pass) { return pass.sourceStart <= t && t <= pass.sourceEnd; };
    const ORBSpeedPass* found = nullptr;
    // A player in the backward or third pass of a reverse segment is there.
    if (reversePass == kReversePlaybackBackward || reversePass == kReversePlaybackThird)
        for (const ORBSpeedPass& pass : passes)
            if (!found && pass.reversePass == reversePass && covers(pass))
                found = &pass;
    // Otherwise the first pass over t (a reverse segment's first).
    for (const ORBSpeedPass& pass : passes)
        if (!found && covers(pass))
            found = &pass;
    if (!found)
        return t;
    // Reverses sourceTimeAt: for a backward pass over 2 to 4 at rate 0.5 that starts at result
    // time 4, t = 3.5 gives 4 + 0.5 / 0.5 = 5.
    const double travelled = found->backward ? found->sourceEnd - t : t - found->sourceStart;
    return found->resultStart + travelled / static_cast<double>(found->rate);
}

double ORBSpeedPasses::resultLength(const std::vector<ORBSpeedPass>& passes, double timelineDuration)
{
    if (passes.empty())
        return std::max(0.0, timelineDuration);
    const ORBSpeedPass& last = passes.back();
    return last.resultStart + std::max(0.0, timelineDuration - last.sourceStart);
}
