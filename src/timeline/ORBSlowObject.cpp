/*
 * Builds speed segments as shared records and keeps their derived fields in step with times and
 * rate. The factories go through makeSegment, which sets the span and lets updateValue store the
 * rate and call classify. A reverse segment holds its passes as further records of the same class,
 * so setSpan and deepCopy recurse into them.
 */
#include "timeline/ORBSlowObject.h"

#include "timeline/ORBRateTable.h"

#include <algorithm>

namespace {

ORBSlowObjectPtr makeSegment(double start, double end, float rate, const std::string& rateStr, bool playBack)
{
    auto slow = std::make_shared<ORBSlowObject>();
    slow->startSlowTime = start;
    slow->endSlowTime = end;
    slow->duration = end - start;
    slow->isPlayBack = playBack;
    slow->updateValue(rate, rateStr);
    return slow;
}

} // namespace

ORBSlowObjectPtr ORBSlowObject::initSlowWithTime(double start, double end, float rate, const std::string& rateStr)
{
    return makeSegment(start, end, rate, rateStr, false);
}

ORBSlowObjectPtr ORBSlowObject::initPlayBackWithTime(double start, double end, float rate, const std::string& rateStr)
{
    return makeSegment(start, end, rate, rateStr, true);
}

ORBSlowObjectPtr ORBSlowObject::initSlowWithSlow(const ORBSlowObject& slow)
{
    // The duration is worked out again from start and end, not taken from the source record.
    return makeSegment(slow.startSlowTime, slow.endSlowTime, slow.rate, slow.rateStr, false);
}

ORBSlowObjectPtr ORBSlowObject::initReverseWithTime(double start, double end)
{
    // The passes go in playing order, since passRate finds them by position. A span from 10 to 12
    // gives passes lasting 2, 4 and 4 seconds in the result.
    ORBSlowObjectPtr reverse = initPlayBackWithTime(start, end, 1.0f, "x1");
    ORBSlowList& passes = reverse->slowAndReverseList();
    passes.push_back(initSlowWithTime(start, end, 1.0f, "x1"));
    passes.push_back(initPlayBackWithTime(start, end, 0.5f, "x1/2"));
    passes.push_back(initSlowWithTime(start, end, 0.5f, "x1/2"));
    return reverse;
}

void ORBSlowObject::sortByStartTime(ORBSlowList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ORBSlowObjectPtr& a, const ORBSlowObjectPtr& b) {
        return a->startSlowTime < b->startSlowTime;
    });
}

void ORBSlowObject::updateValue(float newRate, const std::string& newRateStr)
{
    rate = newRate;
    rateStr = newRateStr;
    classify();
}

void ORBSlowObject::setSpan(double start, double end)
{
    startSlowTime = start;
    endSlowTime = end;
    duration = end - start;
    // Passes cover the same stretch as their segment, so they must move with it; empty entries are
    // skipped.
    for (const ORBSlowObjectPtr& pass : slowAndReverseList_)
        if (pass)
            pass->setSpan(start, end);
}

void ORBSlowObject::classify()
{
    isFast = orbrates::isFast(rate);
    isNormal = !isFast && rate == 1.0f;
}

std::optional<float> ORBSlowObject::passRate(size_t pass) const
{
    if (pass >= slowAndReverseList_.size() || !slowAndReverseList_[pass])
        return std::nullopt;
    return slowAndReverseList_[pass]->rate;
}

ORBSlowObjectPtr ORBSlowObject::deepCopy() const
{
    // The copy constructor copies just the pointers, so until the loop replaces them both records
    // share their passes.
    auto copy = std::make_shared<ORBSlowObject>(*this);
    for (auto& pass : copy->slowAndReverseList_)
        pass = pass ? pass->deepCopy() : nullptr;
    return copy;
}

ORBSlowListPtr ORBSlowObject::deepCopyList(const ORBSlowList& list)
{
    auto copy = std::make_shared<ORBSlowList>();
    copy->reserve(list.size());
    for (const auto& segment : list)
        copy->push_back(segment ? segment->deepCopy() : nullptr);
    return copy;
}
