#pragma once
// The timeline's segment list and its operations, without any drawing: adding
// slow, fast and reverse segments at the marker, collision and edge-room
// checks, ordering, rate changes, removal with neighbour selection, clipping
// to a shorter timeline and the length of the edited result.
//
// The timeline control owns or derives from this class; it overrides
// setNeedsDisplay() to redraw.
#include <cstdint>
#include <string>

#include "timeline/ORBSlowObject.h"

class ORBVideoMeterDelegate;

class ORBSlowRegionList {
public:
    // The longest length a new segment gets.
    static constexpr double kDefaultSlowLength = 1.988755;
    // mouseStatusReverse values that select pass 1, 2 or 3 of a reverse segment.
    static constexpr int64_t kReversePass1 = 5;
    static constexpr int64_t kReversePass2 = 6;
    static constexpr int64_t kReversePass3 = 7;

    ORBSlowRegionList() = default;
    virtual ~ORBSlowRegionList() = default;
    ORBSlowRegionList(const ORBSlowRegionList&) = delete;
    ORBSlowRegionList& operator=(const ORBSlowRegionList&) = delete;

    // The list shared with the players and the export (created on first use).
    const ORBSlowListPtr& slowRegionLst();
    // Replaces the shared list object (the current segment is cleared).
    void setSlowRegionLst(ORBSlowListPtr list);

    const ORBSlowObjectPtr& currentSlowObject() const { return currentSlowObject_; }
    void setCurrentSlowObject(ORBSlowObjectPtr slow);

    double duration() const { return duration_; }
    // Sets the timeline length; the shortest segment length follows (1/30 s).
    void setDuration(double duration);
    double minSlowDuration() const { return minSlowDuration_; }

    double currentTime() const { return currentTime_; }
    // Moves the marker; negative times become 0.
    void setCurrentTime(double time);

    ORBVideoMeterDelegate* delegate() const { return delegate_; }
    void setDelegate(ORBVideoMeterDelegate* delegate) { delegate_ = delegate; }

    // Adds a slow or fast segment at the marker (x1/8 unless a previous rate is
    // given). A segment that would collide is not added.
    void addSlowRange(float previousRate, const std::string& previousRateStr);
    // Adds a reverse segment at the marker; a previous rate goes to all three passes.
    void addPlayBack(float previousRate, const std::string& previousRateStr);

    // The room after t up to the next segment's start, or to the timeline's end.
    double getShortestDistanceToNearSlow(double t) const;
    // The length a new segment at the marker gets.
    double defaultSlowLength() const;
    // True when the segment starts or ends inside a listed one.
    bool isInSlowRange(const ORBSlowObject& slow) const;
    // True when moving an edge of the current segment to the position would run into a neighbour.
    bool positionIsInSlowRange(double position, bool isStartRange) const;

    void sortingSlowRangeList();
    // Length of the edited result in seconds (clamps negative starts first).
    double getCurrentDuration();
    // Clamps negative start times to 0 (end and duration are left alone).
    void updateSlowObjectsAfterSoundMatching();

    // Gives the current segment, or the selected pass of a current reverse
    // segment, a new rate. Nothing happens unless indexSlowDragging >= 0.
    void updateRateForCurrentSlowRange(float rate, const std::string& rateStr);
    // Deletes the current segment and selects the nearer neighbour.
    void removeCurrentSlowRange();
    bool havePreviousSlowItem(int32_t index) const { return index != 0; }
    bool haveAfterSlowItem(int32_t index) const;
    // Drops segments that start at or beyond the timeline's end and trims those that reach past it.
    void updateSlowObjectList();
    // What the drawing does before it draws: slides segments back into
    // [0, duration] keeping their length, and keeps indexSlowDragging on the current segment.
    void normalizeSlowObjects();

    // Index of a segment in the list, or -1.
    int32_t indexOfSlowObject(const ORBSlowObjectPtr& slow) const;

    int32_t indexSlowDragging = -1;
    int32_t indexSlowHover = -1;
    int64_t mouseStatus = 0;
    int64_t mouseStatusReverse = 0;
    int64_t mouseHoverStatus = 6;

protected:
    // Redraws the timeline; the control overrides it.
    virtual void setNeedsDisplay() { }

private:
    void tellDelegateCurrentSlowChanged();
    void insertNewSlow(const ORBSlowObjectPtr& slow);

    ORBSlowListPtr slowRegionLst_;
    ORBSlowObjectPtr currentSlowObject_;
    ORBVideoMeterDelegate* delegate_ = nullptr;
    double duration_ = 0.0;
    double currentTime_ = 0.0;
    double minSlowDuration_ = 0.0;
};
