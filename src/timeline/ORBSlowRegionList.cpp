#include "timeline/ORBSlowRegionList.h"

#include <algorithm>
#include <limits>

#include "timeline/ORBVideoMeterDelegate.h"

const ORBSlowListPtr& ORBSlowRegionList::slowRegionLst()
{
    if (!slowRegionLst_)
        slowRegionLst_ = std::make_shared<ORBSlowList>();
    return slowRegionLst_;
}

void ORBSlowRegionList::setSlowRegionLst(ORBSlowListPtr list)
{
    slowRegionLst_ = std::move(list);
    indexSlowDragging = -1;
    setCurrentSlowObject(nullptr);
}

void ORBSlowRegionList::setCurrentSlowObject(ORBSlowObjectPtr slow)
{
    currentSlowObject_ = std::move(slow);
    setNeedsDisplay();
}

void ORBSlowRegionList::setDuration(double duration)
{
    duration_ = duration;
    minSlowDuration_ = 1.0 / 30.0;
}

void ORBSlowRegionList::setCurrentTime(double time)
{
    currentTime_ = time < 0.0 ? 0.0 : time;
    setNeedsDisplay();
}

double ORBSlowRegionList::getShortestDistanceToNearSlow(double t) const
{
    double nearest = std::numeric_limits<double>::infinity();
    if (slowRegionLst_)
        for (const ORBSlowObjectPtr& slow : *slowRegionLst_) {
            double distance = slow->startSlowTime - t;
            if (distance > 0.0 && distance < nearest)
                nearest = distance;
        }
    return nearest == std::numeric_limits<double>::infinity() ? duration_ - t : nearest;
}

double ORBSlowRegionList::defaultSlowLength() const
{
    double room = getShortestDistanceToNearSlow(currentTime_);
    return (room != 0.0 && room < kDefaultSlowLength) ? room : kDefaultSlowLength;
}

bool ORBSlowRegionList::isInSlowRange(const ORBSlowObject& slow) const
{
    if (!slowRegionLst_)
        return false;
    for (const ORBSlowObjectPtr& listed : *slowRegionLst_) {
        bool startsInside = slow.startSlowTime >= listed->startSlowTime && listed->endSlowTime > slow.startSlowTime;
        bool endsInside = slow.endSlowTime > listed->startSlowTime && listed->endSlowTime >= slow.endSlowTime;
        if (startsInside || endsInside)
            return true;
    }
    return false;
}

bool ORBSlowRegionList::positionIsInSlowRange(double position, bool isStartRange) const
{
    int32_t i = indexOfSlowObject(currentSlowObject_);
    if (i < 0)
        return false;
    const ORBSlowList& list = *slowRegionLst_;
    if (isStartRange)
        return i > 0 && (list[i - 1]->endSlowTime > position || position > duration_);
    return i < static_cast<int32_t>(list.size()) - 1 && position > list[i + 1]->startSlowTime;
}

void ORBSlowRegionList::sortingSlowRangeList()
{
    ORBSlowObject::sortByStartTime(*slowRegionLst());
}

void ORBSlowRegionList::updateSlowObjectsAfterSoundMatching()
{
    for (const ORBSlowObjectPtr& slow : *slowRegionLst())
        if (slow->startSlowTime < 0.0)
            slow->startSlowTime = 0.0;
}

double ORBSlowRegionList::getCurrentDuration()
{
    updateSlowObjectsAfterSoundMatching();
    double total = duration_;
    for (const ORBSlowObjectPtr& slow : *slowRegionLst())
        total += slow->resultLength() - slow->span();
    return total;
}

void ORBSlowRegionList::insertNewSlow(const ORBSlowObjectPtr& slow)
{
    slowRegionLst()->push_back(slow);
    setCurrentSlowObject(slow);
}

void ORBSlowRegionList::addSlowRange(float previousRate, const std::string& previousRateStr)
{
    double start = currentTime_;
    ORBSlowObjectPtr slow = ORBSlowObject::initSlowWithTime(start, start + defaultSlowLength(), 0.125f, "x1/8");
    if (previousRate > 0.0f && !previousRateStr.empty())
        slow->updateValue(previousRate, previousRateStr);
    if (isInSlowRange(*slow))
        return;
    insertNewSlow(slow);
    sortingSlowRangeList();
    tellDelegateCurrentSlowChanged();
    setNeedsDisplay();
}

void ORBSlowRegionList::addPlayBack(float previousRate, const std::string& previousRateStr)
{
    double start = currentTime_;
    ORBSlowObjectPtr reverse = ORBSlowObject::initReverseWithTime(start, start + defaultSlowLength());
    mouseStatus = kReversePass1;
    mouseStatusReverse = kReversePass1;
    if (isInSlowRange(*reverse))
        return;
    insertNewSlow(reverse);
    if (previousRate > 0.0f && !previousRateStr.empty())
        for (const ORBSlowObjectPtr& pass : reverse->slowAndReverseList())
            pass->updateValue(previousRate, previousRateStr);
    sortingSlowRangeList();
    tellDelegateCurrentSlowChanged();
    setNeedsDisplay();
}

void ORBSlowRegionList::updateRateForCurrentSlowRange(float rate, const std::string& rateStr)
{
    if (indexSlowDragging < 0 || !currentSlowObject_)
        return;
    if (currentSlowObject_->isReverseSegment()) {
        ORBSlowList& passes = currentSlowObject_->slowAndReverseList();
        int64_t pass = mouseStatusReverse - kReversePass1;
        if (!passes.empty() && pass >= 0 && pass < 3 && pass < static_cast<int64_t>(passes.size()))
            passes[static_cast<size_t>(pass)]->updateValue(rate, rateStr);
    } else {
        currentSlowObject_->updateValue(rate, rateStr);
    }
    setNeedsDisplay();
}

void ORBSlowRegionList::removeCurrentSlowRange()
{
    if (!currentSlowObject_)
        return;
    ORBSlowList& list = *slowRegionLst();
    // The index is kept on the current segment by the drawing and the commands;
    // when it is not, go by the segment itself rather than by a stale index.
    int32_t i = indexSlowDragging;
    if (i < 0 || i >= static_cast<int32_t>(list.size()) || list[static_cast<size_t>(i)] != currentSlowObject_)
        i = indexOfSlowObject(currentSlowObject_);
    if (i < 0) {
        setCurrentSlowObject(nullptr);
        tellDelegateCurrentSlowChanged();
        return;
    }
    ORBSlowObjectPtr previous = havePreviousSlowItem(i) ? list[static_cast<size_t>(i - 1)] : nullptr;
    ORBSlowObjectPtr next = haveAfterSlowItem(i) ? list[static_cast<size_t>(i + 1)] : nullptr;

    if (!previous && !next) {
        bool wasReverse = currentSlowObject_->isReverseSegment();
        list.erase(list.begin() + i);
        if (wasReverse)
            mouseStatus = 0;
        setCurrentSlowObject(nullptr);
        tellDelegateCurrentSlowChanged();
        return;
    }

    ORBSlowObjectPtr removed = ORBSlowObject::initSlowWithSlow(*currentSlowObject_);
    list.erase(list.begin() + i);
    setCurrentSlowObject(nullptr);
    ORBSlowObjectPtr selected;
    if (previous && next) {
        double gapBefore = removed->startSlowTime - previous->endSlowTime;
        double gapAfter = next->startSlowTime - removed->endSlowTime;
        selected = gapBefore > gapAfter ? next : previous;
    } else {
        selected = previous ? previous : next;
    }
    setCurrentSlowObject(selected);
    tellDelegateCurrentSlowChanged();
    if (selected->isReverseSegment())
        mouseStatus = kReversePass1;
    setNeedsDisplay();
    indexSlowDragging = -1;
}

bool ORBSlowRegionList::haveAfterSlowItem(int32_t index) const
{
    int32_t count = slowRegionLst_ ? static_cast<int32_t>(slowRegionLst_->size()) : 0;
    return index != count - 1;
}

void ORBSlowRegionList::updateSlowObjectList()
{
    ORBSlowList& list = *slowRegionLst();
    for (size_t n = list.size(); n-- > 0;) {
        if (n >= list.size())
            continue;
        ORBSlowObjectPtr slow = list[n];
        if (slow->startSlowTime >= duration_) {
            if (slow == currentSlowObject_) {
                indexSlowDragging = static_cast<int32_t>(n);
                removeCurrentSlowRange();
            } else {
                list.erase(list.begin() + static_cast<long>(n));
            }
        } else if (slow->endSlowTime > duration_) {
            slow->endSlowTime = duration_;
        }
    }
    setNeedsDisplay();
}

void ORBSlowRegionList::normalizeSlowObjects()
{
    ORBSlowList& list = *slowRegionLst();
    for (size_t n = 0; n < list.size(); ++n) {
        ORBSlowObject& slow = *list[n];
        if (slow.startSlowTime < 0.0) {
            slow.startSlowTime = 0.0;
            slow.endSlowTime = slow.duration;
        }
        if (slow.endSlowTime > duration_) {
            slow.endSlowTime = duration_;
            slow.startSlowTime = slow.endSlowTime - slow.duration;
        }
        slow.duration = slow.endSlowTime - slow.startSlowTime;
        if (list[n] == currentSlowObject_)
            indexSlowDragging = static_cast<int32_t>(n);
    }
}

int32_t ORBSlowRegionList::indexOfSlowObject(const ORBSlowObjectPtr& slow) const
{
    if (!slow || !slowRegionLst_)
        return -1;
    auto it = std::find(slowRegionLst_->begin(), slowRegionLst_->end(), slow);
    return it == slowRegionLst_->end() ? -1 : static_cast<int32_t>(it - slowRegionLst_->begin());
}

void ORBSlowRegionList::tellDelegateCurrentSlowChanged()
{
    if (delegate_)
        delegate_->videoMeterIsClickingCurrentSlow(*this);
}
