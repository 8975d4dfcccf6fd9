#pragma once
// The timeline's segment list held as the shared records that the players
// read, with the current segment and the marker: adding segments at the
// marker, moving the current segment's edges, rate changes, removal with
// neighbour selection, clipping to a shorter timeline and the length of the
// edited result. The rules themselves are those of SegmentRules.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timeline/ORBSlowObject.h"
#include "timeline/Segment.h"
#include "timeline/SegmentRules.h"

class ORBVideoMeterDelegate;

class ORBSlowRegionList {
public:
    ORBSlowRegionList() = default;
    ORBSlowRegionList(const ORBSlowRegionList&) = delete;
    ORBSlowRegionList& operator=(const ORBSlowRegionList&) = delete;

    // The list shared with the players (created on first use), in start order.
    const ORBSlowListPtr& slowRegionLst();
    // Replaces the shared list object (the current segment is cleared).
    void setSlowRegionLst(ORBSlowListPtr list);
    // The values of the list's segments, in its order.
    std::vector<Segment> segments() const;

    const ORBSlowObjectPtr& currentSlowObject() const { return currentSlowObject_; }
    // Makes a segment the current one (none clears it); for a reverse segment
    // its first pass becomes the selected pass.
    void setCurrentSlowObject(ORBSlowObjectPtr slow);
    // Index of the current segment in the list, or none.
    std::optional<size_t> currentIndex() const;
    // The selected pass of the current reverse segment, or none.
    std::optional<size_t> selectedPass() const { return selectedPass_; }
    // Selects a pass of the current reverse segment; ignored for any other segment.
    void selectPass(size_t pass);

    double duration() const { return duration_; }
    // Sets the timeline length (segments are clipped only by updateSlowObjectList).
    void setDuration(double duration) { duration_ = duration; }
    static constexpr double minSlowDuration() { return segmentrules::kMinimumLength; }

    double currentTime() const { return currentTime_; }
    // Moves the marker; negative times become 0.
    void setCurrentTime(double time);

    ORBVideoMeterDelegate* delegate() const { return delegate_; }
    void setDelegate(ORBVideoMeterDelegate* delegate) { delegate_ = delegate; }

    // Adds a slow or fast segment at the marker and makes it the current one:
    // x1/8, or the previous rate when one is given with its label. Nothing is
    // added where the marker lies in a segment or has no room ahead.
    void addSlowRange(float previousRate, const std::string& previousRateStr);
    // Adds a reverse segment at the marker the same way; a previous rate goes
    // to all three passes, the segment itself stays x1.
    void addPlayBack(float previousRate, const std::string& previousRateStr);

    // Moves an edge of the current segment towards `position`, as far as its
    // neighbours, the timeline's ends and the shortest length allow. True when
    // the edge moved.
    bool moveCurrentEdge(segmentrules::Edge edge, double position);

    // Length of the edited result in seconds.
    double getCurrentDuration() const;

    // Gives the current segment, or the selected pass of a current reverse
    // segment, a new rate. Nothing happens without a current listed segment.
    void updateRateForCurrentSlowRange(float rate, const std::string& rateStr);
    // Deletes the current segment and selects the nearer neighbour.
    void removeCurrentSlowRange();
    bool havePreviousSlowItem(int32_t index) const { return index != 0; }
    bool haveAfterSlowItem(int32_t index) const;
    // Clips the list to the timeline: drops segments with less than the
    // shortest length on it, trims the others' starts and ends to it.
    void updateSlowObjectList();

private:
    void tellDelegateCurrentSlowChanged();
    void insertNewSlow(const ORBSlowObjectPtr& slow);

    ORBSlowListPtr slowRegionLst_;
    ORBSlowObjectPtr currentSlowObject_;
    std::optional<size_t> selectedPass_;
    ORBVideoMeterDelegate* delegate_ = nullptr;
    double duration_ = 0.0;
    double currentTime_ = 0.0;
};
