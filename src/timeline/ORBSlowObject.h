#pragma once
// One speed segment of the timeline: a span of timeline seconds played slower,
// faster, or as a reverse replay (forward, backward, forward again).
//
// Records are shared objects: every holder of the same record or list (the
// segment list and its current segment, a player given the list) sees a change
// made through another. deepCopy() and deepCopyList() make records that share
// nothing, as an export takes them. Segment.h has the segment as a plain value.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ORBSlowObject;
using ORBSlowObjectPtr = std::shared_ptr<ORBSlowObject>;
using ORBSlowList = std::vector<ORBSlowObjectPtr>;
using ORBSlowListPtr = std::shared_ptr<ORBSlowList>;

class ORBSlowObject {
public:
    // A slow or fast segment (isPlayBack false).
    static ORBSlowObjectPtr initSlowWithTime(double start, double end, float rate, const std::string& rateStr);
    // A segment with isPlayBack true: a reverse segment, or the backward pass of one.
    static ORBSlowObjectPtr initPlayBackWithTime(double start, double end, float rate, const std::string& rateStr);
    // A detached copy of the times, rate and label; neither isPlayBack nor the passes are copied.
    static ORBSlowObjectPtr initSlowWithSlow(const ORBSlowObject& slow);
    // A complete reverse segment: rate 1 "x1" with the passes forward x1, backward x1/2, forward x1/2.
    static ORBSlowObjectPtr initReverseWithTime(double start, double end);

    // A copy that shares nothing with the original: its passes are copies too.
    ORBSlowObjectPtr deepCopy() const;
    // Copies of every segment of a list, in a list of their own.
    static ORBSlowListPtr deepCopyList(const ORBSlowList& list);

    // Orders a list by ascending start time, keeping the order of equal starts
    // (the same list object is reordered).
    static void sortByStartTime(ORBSlowList& list);

    // Sets rate and label and classifies the rate again (isPlayBack is kept).
    void updateValue(float newRate, const std::string& newRateStr);
    // Sets start, end and duration, and the same times on the passes.
    void setSpan(double start, double end);

    // The passes of a reverse segment (empty for any other segment).
    ORBSlowList& slowAndReverseList() { return slowAndReverseList_; }
    const ORBSlowList& slowAndReverseList() const { return slowAndReverseList_; }

    // True for a reverse segment of the list; a backward pass answers true as
    // well, since both are marked by isPlayBack.
    bool isReverseSegment() const { return isPlayBack; }

    // Rate of pass 0, 1 or 2 of a reverse segment; none when that pass is missing.
    std::optional<float> passRate(size_t pass) const;

    // endSlowTime - startSlowTime.
    double span() const { return endSlowTime - startSlowTime; }


    double startSlowTime = 0.0; // timeline seconds
    double endSlowTime = 0.0;   // timeline seconds
    float rate = 1.0f;
    double duration = 0.0; // endSlowTime - startSlowTime, as last set by the constructors or setSpan
    std::string rateStr;
    bool isFast = false;
    bool isPlayBack = false;
    bool isNormal = false;

private:
    void classify();

    ORBSlowList slowAndReverseList_;
};
