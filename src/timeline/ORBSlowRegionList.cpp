/*
 * Edits the shared segment records in place. Decisions on placement come from segmentrules, which
 * works on plain values from segments(); the index or span it returns is then applied to the
 * shared list, so values and records must match by position. The current segment is held by
 * pointer and its index looked up when needed, so it stays right while the list changes around it.
 * Adding, removing and losing the current segment to clipping are reported to the delegate, while
 * edge moves and rate changes are not.
 */
#include "timeline/ORBSlowRegionList.h"

#include <algorithm>
#include <iterator>

#include "timeline/ORBVideoMeterDelegate.h"

namespace {

Span spanOf(const ORBSlowObject& slow)
{
    return {slow.startSlowTime, slow.endSlowTime};
}

} // namespace

const ORBSlowListPtr& ORBSlowRegionList::slowRegionLst()
{
    if (!slowRegionLst_)
        slowRegionLst_ = std::make_shared<ORBSlowList>();
    return slowRegionLst_;
}

void ORBSlowRegionList::setSlowRegionLst(ORBSlowListPtr list)
{
    slowRegionLst_ = std::move(list);
    // The current record came from the old list, so it is dropped together with the selected pass.
    // The delegate is not told.
    setCurrentSlowObject(nullptr);
}

std::vector<Segment> ORBSlowRegionList::segments() const
{
    return slowRegionLst_ ? segmentsFrom(*slowRegionLst_) : std::vector<Segment>{};
}

void ORBSlowRegionList::setCurrentSlowObject(ORBSlowObjectPtr slow)
{
    currentSlowObject_ = std::move(slow);
    // A pass choice does not outlive a change of segment, and setting the same reverse segment
    // again also returns to its first pass.
    selectedPass_.reset();
    if (currentSlowObject_ && currentSlowObject_->isReverseSegment())
        selectedPass_ = Segment::kForwardPass;
}

std::optional<size_t> ORBSlowRegionList::currentIndex() const
{
    if (!currentSlowObject_ || !slowRegionLst_)
        return std::nullopt;
    // Compares pointers and not times, so a deep copy with equal values does not count as listed.
    auto it = std::find(slowRegionLst_->begin(), slowRegionLst_->end(), currentSlowObject_);
    if (it == slowRegionLst_->end())
        return std::nullopt;
    return static_cast<size_t>(std::distance(slowRegionLst_->begin(), it));
}

void ORBSlowRegionList::selectPass(size_t pass)
{
    if (currentSlowObject_ && currentSlowObject_->isReverseSegment() && pass <= Segment::kForwardAgainPass)
        selectedPass_ = pass;
}

void ORBSlowRegionList::setCurrentTime(double time)
{
    currentTime_ = time < 0.0 ? 0.0 : time;
}

void ORBSlowRegionList::insertNewSlow(const ORBSlowObjectPtr& slow)
{
    ORBSlowList& list = *slowRegionLst();
    const size_t index = segmentrules::insertionIndex(segments(), slow->startSlowTime);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), slow);
    setCurrentSlowObject(slow);
    tellDelegateCurrentSlowChanged();
}

void ORBSlowRegionList::addSlowRange(float previousRate, const std::string& previousRateStr)
{
    std::optional<Span> span = segmentrules::newSegmentSpan(segments(), currentTime_, duration_);
    if (!span)
        return;
    ORBSlowObjectPtr slow = ORBSlowObject::initSlowWithTime(span->start, span->end, 0.125f, "x1/8");
    // Both parts are needed: a rate without a label, or a label with rate 0, leaves x1/8, at which
    // 1 s of timeline lasts 8 s.
    if (previousRate > 0.0f && !previousRateStr.empty())
        slow->updateValue(previousRate, previousRateStr);
    insertNewSlow(slow);
}

void ORBSlowRegionList::addPlayBack(float previousRate, const std::string& previousRateStr)
{
    std::optional<Span> span = segmentrules::newSegmentSpan(segments(), currentTime_, duration_);
    if (!span)
        return;
    ORBSlowObjectPtr reverse = ORBSlowObject::initReverseWithTime(span->start, span->end);
    if (previousRate > 0.0f && !previousRateStr.empty())
        for (const ORBSlowObjectPtr& pass : reverse->slowAndReverseList())
            pass->updateValue(previousRate, previousRateStr);
    insertNewSlow(reverse);
}

bool ORBSlowRegionList::moveCurrentEdge(segmentrules::Edge edge, double position)
{
    std::optional<size_t> index = currentIndex();
    if (!index)
        return false;
    const double to = segmentrules::edgePosition(segments(), *index, edge, position, duration_);
    ORBSlowObject& current = *currentSlowObject_;
    const bool isStart = edge == segmentrules::Edge::Start;
    if (to == (isStart ? current.startSlowTime : current.endSlowTime))
        return false;
    // Goes through setSpan so that duration and the passes of a reverse segment move along with
    // the edge.
    current.setSpan(isStart ? to : current.startSlowTime, isStart ? current.endSlowTime : to);
    return true;
}

double ORBSlowRegionList::getCurrentDuration() const
{
    return segmentrules::resultLength(segments(), duration_);
}

void ORBSlowRegionList::updateRateForCurrentSlowRange(float rate, const std::string& rateStr)
{
    if (!currentIndex())
        return;
    if (!currentSlowObject_->isReverseSegment()) {
        currentSlowObject_->updateValue(rate, rateStr);
        return;
    }
    // The new rate goes to the pass because the length of a reverse segment is summed from its
    // passes; changing the segment's own rate would not alter it.
    ORBSlowList& passes = currentSlowObject_->slowAndReverseList();
    if (selectedPass_ && *selectedPass_ < passes.size() && passes[*selectedPass_])
        passes[*selectedPass_]->updateValue(rate, rateStr);
}

void ORBSlowRegionList::removeCurrentSlowRange()
{
    if (!currentSlowObject_)
        return;
    ORBSlowList& list = *slowRegionLst();
    std::optional<size_t> nearest;
    // A current segment that is not in the list is only deselected, and nothing is erased.
    if (std::optional<size_t> index = currentIndex()) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
        // currentSlowObject_ still keeps the erased record alive, so its span can be read. The
        // search runs after the erase, so the index it returns fits the shortened list.
        nearest = segmentrules::nearestSegment(segments(), spanOf(*currentSlowObject_));
    }
    setCurrentSlowObject(nearest ? list[*nearest] : nullptr);
    tellDelegateCurrentSlowChanged();
}

bool ORBSlowRegionList::haveAfterSlowItem(int32_t index) const
{
    int32_t count = slowRegionLst_ ? static_cast<int32_t>(slowRegionLst_->size()) : 0;
    return index != count - 1;
}

void ORBSlowRegionList::updateSlowObjectList()
{
    ORBSlowList& list = *slowRegionLst();
    // Noted before anything is erased, to tell a current segment lost to clipping from one that
    // was never listed; the latter stays current.
    const bool hadCurrent = currentIndex().has_value();
    const Span current = currentSlowObject_ ? spanOf(*currentSlowObject_) : Span{};
    // The test also does the trimming: a segment that stays with a changed span is updated in the
    // shared record, where other holders see it. Entries must not be null, since spanOf
    // dereferences them.
    std::erase_if(list, [this](const ORBSlowObjectPtr& slow) {
        std::optional<Span> clipped = segmentrules::clippedSpan(spanOf(*slow), duration_);
        if (clipped && *clipped != spanOf(*slow))
            slow->setSpan(clipped->start, clipped->end);
        return !clipped;
    });
    if (hadCurrent && !currentIndex()) {
        std::optional<size_t> nearest = segmentrules::nearestSegment(segments(), current);
        setCurrentSlowObject(nearest ? list[*nearest] : nullptr);
        tellDelegateCurrentSlowChanged();
    }
}

void ORBSlowRegionList::tellDelegateCurrentSlowChanged()
{
    if (delegate_)
        delegate_->videoMeterIsClickingCurrentSlow(*this);
}
