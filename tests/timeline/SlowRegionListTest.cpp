/*
 * Drives an ORBSlowRegionList through marker moves, additions, selection, rate changes, edge
 * moves, removal and clipping on a timeline of 10 s. State runs through three things: the shared
 * list of records, the current segment with its selected pass, and the delegate's call count,
 * which shows whether a change was announced. Many tests push records straight into the list and
 * keep their pointers, which works because the timeline edits listed records in place. Rate
 * changes, edge moves and removal act on the current segment, so it has to be selected first.
 */
#include <gtest/gtest.h>

#include "timeline/ORBSlowRegionList.h"
#include "timeline/ORBVideoMeterDelegate.h"

namespace {

class RecordingDelegate : public ORBVideoMeterDelegate {
public:
    // Only counts and ignores the list it is handed. Tests that loop or do earlier work set calls
    // back to 0 before the step they measure.
    void videoMeterIsClickingCurrentSlow(ORBSlowRegionList&) override { ++calls; }
    int calls = 0;
};

class SlowRegionListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        timeline.setDuration(10.0);
        timeline.setDelegate(&delegate);
    }

    // Adds a slow segment at the marker position t with the given previous rate.
    void addSlowAt(double t, float rate = 0.0f, const std::string& label = "")
    {
        // The marker has to be set before the call, because addSlowRange takes the new segment's
        // start from it. The default rate 0 with an empty label stands for no previous rate.
        timeline.setCurrentTime(t);
        timeline.addSlowRange(rate, label);
    }

    ORBSlowObjectPtr addSegment(double start, double end, float rate = 0.5f, const std::string& label = "x1/2")
    {
        auto slow = ORBSlowObject::initSlowWithTime(start, end, rate, label);
        // Goes around the timeline's own adding: nothing is checked, sorted, selected or
        // announced, so callers push in start order. The returned pointer is the listed record
        // itself, which lets a test see later edits.
        timeline.slowRegionLst()->push_back(slow);
        return slow;
    }

    // The reference outlives the temporary pointer because the timeline keeps holding the list.
    const ORBSlowList& list() { return *timeline.slowRegionLst(); }

    ORBSlowRegionList timeline;
    RecordingDelegate delegate;
};

TEST_F(SlowRegionListTest, NewSegmentLengthFollowsTheRoomAhead)
{
    struct Case {
        double marker;
        double nextStart; // start of a segment ahead, or 0 for none
        double expectedLength;
    };
    // The timeline ends at 10.
    const Case cases[] = {
        {5.5, 6.0, 0.5},      // 0.5 s before the next segment
        {0.0, 6.0, 1.988755}, // plenty of room before it
        {3.0, 0.0, 1.988755}, // nothing ahead, 7 s left
        {9.0, 0.0, 1.0},      // 1 s left to the timeline's end
    };
    for (const Case& c : cases) {
        // Empties the list only; the segment of the case before stays current until the addition
        // replaces it. A refused addition would therefore pass the ASSERT below and be caught by
        // the start check after it.
        timeline.slowRegionLst()->clear();
        if (c.nextStart > 0.0)
            addSegment(c.nextStart, c.nextStart + 1.0);
        addSlowAt(c.marker);
        ASSERT_TRUE(timeline.currentSlowObject()) << c.marker;
        EXPECT_DOUBLE_EQ(timeline.currentSlowObject()->startSlowTime, c.marker);
        EXPECT_NEAR(timeline.currentSlowObject()->span(), c.expectedLength, 1e-9) << c.marker;
    }
}

TEST_F(SlowRegionListTest, FirstSlowSegmentIsEighthSpeedThenThePreviousRate)
{
    // The markers 1, 5 and 8 leave room for full-length segments of 1.988755 s, which end at
    // 2.988755, 6.988755 and 9.988755, so no addition is refused or shortened.
    addSlowAt(1.0);
    EXPECT_EQ(timeline.currentSlowObject()->rate, 0.125f);
    EXPECT_EQ(timeline.currentSlowObject()->rateStr, "x1/8");
    EXPECT_EQ(delegate.calls, 1);

    addSlowAt(5.0, 4.0f, "x4");
    EXPECT_EQ(timeline.currentSlowObject()->rate, 4.0f);
    EXPECT_TRUE(timeline.currentSlowObject()->isFast);

    // A rate without a label is not taken.
    addSlowAt(8.0, 2.0f, "");
    // The fallback is the x1/8 of a first segment, not the x4 of the segment added before.
    EXPECT_EQ(timeline.currentSlowObject()->rate, 0.125f);
}

TEST_F(SlowRegionListTest, AddingInsideOrAtTheStartOfASegmentAddsNothing)
{
    auto existing = addSegment(2.0, 4.0);
    // Selected beforehand so that the loop can show that a refused addition leaves the selection
    // alone.
    timeline.setCurrentSlowObject(existing);
    for (double marker : {3.0, 2.0}) {
        addSlowAt(marker);
        // Uses the marker that addSlowAt has just set, so both kinds of addition are tried at the
        // same place.
        timeline.addPlayBack(0.0f, "");
        EXPECT_EQ(list().size(), 1u) << marker;
        EXPECT_EQ(timeline.currentSlowObject(), existing) << marker;
    }
    // Covers the setCurrentSlowObject call above as well: selecting a segment that way does not
    // notify the delegate.
    EXPECT_EQ(delegate.calls, 0);
    // A refused reverse segment selects no pass either.
    EXPECT_FALSE(timeline.selectedPass());
    // Right at the segment's end there is room again.
    addSlowAt(4.0);
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(SlowRegionListTest, ReverseSegmentTakesThePreviousRateOnEveryPass)
{
    timeline.setCurrentTime(2.0);
    timeline.addPlayBack(2.0f, "x2");
    const ORBSlowObjectPtr& reverse = timeline.currentSlowObject();
    ASSERT_TRUE(reverse);
    EXPECT_TRUE(reverse->isPlayBack);
    EXPECT_EQ(reverse->rateStr, "x1");
    // The previous rate x2 goes to the passes only, while the segment's own rate stays at x1.
    EXPECT_EQ(reverse->rate, 1.0f);
    ASSERT_EQ(reverse->slowAndReverseList().size(), 3u);
    for (const auto& pass : reverse->slowAndReverseList()) {
        EXPECT_EQ(pass->rate, 2.0f);
        EXPECT_EQ(pass->rateStr, "x2");
        EXPECT_TRUE(pass->isFast);
    }
    // Taking over the rate must not change the direction of the middle pass.
    EXPECT_TRUE(reverse->slowAndReverseList()[1]->isPlayBack);
    EXPECT_EQ(timeline.selectedPass(), Segment::kForwardPass);
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(SlowRegionListTest, ResultLength)
{
    EXPECT_DOUBLE_EQ(timeline.getCurrentDuration(), 10.0);

    addSegment(2.0, 4.0);
    // The 2 s covered by the segment are replaced by 2 / 0.5 = 4 s, so 10 - 2 + 4 = 12.
    EXPECT_DOUBLE_EQ(timeline.getCurrentDuration(), 12.0);

    timeline.slowRegionLst()->clear();
    timeline.slowRegionLst()->push_back(ORBSlowObject::initReverseWithTime(2.0, 4.0));
    // The passes last 2 / 1 + 2 / 0.5 + 2 / 0.5 = 10 s in place of the original 2 s, so 10 - 2 +
    // 10 = 18.
    EXPECT_DOUBLE_EQ(timeline.getCurrentDuration(), 18.0);

    // Only the part of a segment from 0 on counts; reading the length changes nothing.
    timeline.slowRegionLst()->clear();
    auto early = addSegment(-1.0, 1.0);
    // Only 0..1 lies on the timeline: 10 - 1 + 1 / 0.5 = 11.
    EXPECT_DOUBLE_EQ(timeline.getCurrentDuration(), 11.0);
    EXPECT_DOUBLE_EQ(early->startSlowTime, -1.0);
    EXPECT_DOUBLE_EQ(early->endSlowTime, 1.0);
}

TEST_F(SlowRegionListTest, SegmentsAddedOutOfOrderReadInStartOrder)
{
    addSlowAt(6.0);
    // Starts before the segment already listed, so it has to be inserted in front instead of
    // appended; the reverse segment at 3.5 then has to land between the two.
    addSlowAt(1.0);
    timeline.setCurrentTime(3.5);
    timeline.addPlayBack(0.0f, "");
    ASSERT_EQ(list().size(), 3u);
    EXPECT_DOUBLE_EQ(list()[0]->startSlowTime, 1.0);
    EXPECT_DOUBLE_EQ(list()[1]->startSlowTime, 3.5);
    EXPECT_DOUBLE_EQ(list()[2]->startSlowTime, 6.0);
    EXPECT_TRUE(list()[1]->isPlayBack);
}

TEST_F(SlowRegionListTest, RemovingTheMiddleSegmentSelectsTheNearerNeighbour)
{
    struct Case {
        double previousEnd, nextStart;
        // Numbers refer to the three segments before the removal, with the middle one as 1.
        int expected; // 0 previous, 2 next
    };
    // The middle segment spans 4..5.
    const Case cases[] = {
        {3.0, 5.5, 2}, // gap after smaller
        {3.5, 7.0, 0}, // gap before smaller
        {3.0, 6.0, 0}, // equal gaps: the earlier one
    };
    for (const Case& c : cases) {
        timeline.slowRegionLst()->clear();
        auto previous = addSegment(1.0, c.previousEnd);
        auto middle = addSegment(4.0, 5.0);
        // The next segment is a reverse one and the previous is not, so the selected pass also
        // shows which neighbour was chosen.
        auto next = ORBSlowObject::initReverseWithTime(c.nextStart, c.nextStart + 1.0);
        timeline.slowRegionLst()->push_back(next);
        timeline.setCurrentSlowObject(middle);
        delegate.calls = 0;

        timeline.removeCurrentSlowRange();
        EXPECT_EQ(list(), (ORBSlowList{previous, next}));
        EXPECT_EQ(timeline.currentSlowObject(), c.expected == 0 ? previous : next) << c.nextStart;
        EXPECT_EQ(delegate.calls, 1);
        // Selecting a reverse segment selects its first pass.
        EXPECT_EQ(timeline.selectedPass(),
                  c.expected == 2 ? std::optional<size_t>(Segment::kForwardPass) : std::nullopt);
    }
}

TEST_F(SlowRegionListTest, RemovingWithOneOrNoNeighbour)
{
    auto first = addSegment(1.0, 2.0);
    auto last = addSegment(5.0, 6.0);
    timeline.setCurrentSlowObject(last);
    timeline.removeCurrentSlowRange();
    EXPECT_EQ(timeline.currentSlowObject(), first);

    // The only segment, a reverse one: nothing is selected, no pass either.
    timeline.slowRegionLst()->clear();
    auto reverse = ORBSlowObject::initReverseWithTime(1.0, 2.0);
    timeline.slowRegionLst()->push_back(reverse);
    timeline.setCurrentSlowObject(reverse);
    // Selects a pass other than the first, so that the check for no selected pass tests a real
    // reset.
    timeline.selectPass(Segment::kBackwardPass);
    delegate.calls = 0;
    timeline.removeCurrentSlowRange();
    EXPECT_TRUE(list().empty());
    EXPECT_FALSE(timeline.currentSlowObject());
    EXPECT_FALSE(timeline.selectedPass());
    EXPECT_EQ(delegate.calls, 1);

    // Without a current segment nothing happens.
    timeline.removeCurrentSlowRange();
    // The count is still the 1 from the removal before, so the second call told the delegate
    // nothing.
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(SlowRegionListTest, RemovalOfACurrentSegmentNotInTheListOnlyClearsIt)
{
    auto a = addSegment(1.0, 2.0);
    auto b = addSegment(3.0, 4.0);
    // Has the same span and rate as b but is another record. Membership in the list goes by
    // identity, so b must survive the removal.
    timeline.setCurrentSlowObject(ORBSlowObject::initSlowWithTime(3.0, 4.0, 0.5f, "x1/2"));
    timeline.removeCurrentSlowRange();
    EXPECT_EQ(list(), (ORBSlowList{a, b}));
    EXPECT_FALSE(timeline.currentSlowObject());
    // Clearing the selection counts as a change and is announced, even though the list stayed the
    // same.
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(SlowRegionListTest, ClippingToAShorterTimeline)
{
    auto kept = addSegment(1.0, 2.0);
    // A reverse segment, so that the test can also see the new end reach the passes.
    auto trimmed = ORBSlowObject::initReverseWithTime(9.0, 11.0);
    timeline.slowRegionLst()->push_back(trimmed);
    auto dropped = addSegment(10.0, 12.0);
    auto droppedCurrent = addSegment(12.0, 13.0);
    timeline.setDuration(20.0);
    timeline.setCurrentSlowObject(droppedCurrent);

    timeline.setDuration(10.0);
    // Clips to the duration in force, so setDuration has to come first. With 10 s, 9..11 becomes
    // 9..10, while 10..12 starts at the end and 12..13 lies beyond it, so both are dropped.
    timeline.updateSlowObjectList();
    EXPECT_EQ(list(), (ORBSlowList{kept, trimmed}));
    EXPECT_DOUBLE_EQ(trimmed->endSlowTime, 10.0);
    EXPECT_DOUBLE_EQ(trimmed->duration, 1.0);
    for (const ORBSlowObjectPtr& pass : trimmed->slowAndReverseList())
        EXPECT_DOUBLE_EQ(pass->endSlowTime, 10.0);
    // The current one was dropped: the nearest segment left is selected.
    EXPECT_EQ(timeline.currentSlowObject(), trimmed);
    EXPECT_EQ(timeline.selectedPass(), Segment::kForwardPass);
    EXPECT_EQ(delegate.calls, 1);

    // Clipping that keeps the current segment keeps it selected and tells nobody.
    timeline.setDuration(9.5);
    timeline.updateSlowObjectList();
    EXPECT_EQ(timeline.currentSlowObject(), trimmed);
    // The record is edited in place, so the pointer held since the start of the test shows the
    // second trim too.
    EXPECT_DOUBLE_EQ(trimmed->endSlowTime, 9.5);
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(SlowRegionListTest, RateChangeOfSegmentOrSelectedPass)
{
    auto unlisted = ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.5f, "x1/2");
    timeline.setCurrentSlowObject(unlisted);
    timeline.updateRateForCurrentSlowRange(2.0f, "x2");
    EXPECT_EQ(unlisted->rate, 0.5f); // not in the list: nothing happens

    auto slow = addSegment(1.0, 2.0);
    timeline.setCurrentSlowObject(slow);
    timeline.updateRateForCurrentSlowRange(2.0f, "x2");
    EXPECT_EQ(slow->rate, 2.0f);
    EXPECT_TRUE(slow->isFast);

    auto reverse = ORBSlowObject::initReverseWithTime(4.0, 6.0);
    timeline.slowRegionLst()->push_back(reverse);
    timeline.setCurrentSlowObject(reverse);
    timeline.selectPass(Segment::kBackwardPass);
    timeline.updateRateForCurrentSlowRange(0.25f, "x1/4");
    EXPECT_EQ(reverse->passRate(0), 1.0f);
    EXPECT_EQ(reverse->passRate(1), 0.25f);
    EXPECT_EQ(reverse->passRate(2), 0.5f);
    // A pass's rate never spills over into the rate of the segment itself.
    EXPECT_EQ(reverse->rate, 1.0f);
    EXPECT_TRUE(reverse->slowAndReverseList()[1]->isPlayBack);

    timeline.selectPass(3); // no such pass: the selection stays
    // Valid pass indexes are 0 to 2, so the backward pass is still selected and takes the x8.
    timeline.updateRateForCurrentSlowRange(8.0f, "x8");
    EXPECT_EQ(reverse->passRate(0), 1.0f);
    EXPECT_EQ(reverse->passRate(1), 8.0f);
    EXPECT_EQ(reverse->passRate(2), 0.5f);

    // A reverse segment without passes keeps its own rate.
    auto bare = ORBSlowObject::initPlayBackWithTime(7.0, 8.0, 1.0f, "x1");
    timeline.slowRegionLst()->push_back(bare);
    timeline.setCurrentSlowObject(bare);
    timeline.updateRateForCurrentSlowRange(8.0f, "x8");
    EXPECT_EQ(bare->rate, 1.0f);
}

TEST_F(SlowRegionListTest, MovingEdgesOfTheCurrentSegment)
{
    addSegment(1.0, 2.0);
    auto middle = ORBSlowObject::initReverseWithTime(3.0, 4.0);
    timeline.slowRegionLst()->push_back(middle);
    auto last = addSegment(5.0, 6.0);

    EXPECT_FALSE(timeline.moveCurrentEdge(segmentrules::Edge::Start, 2.5)); // no current segment
    timeline.setCurrentSlowObject(middle);
    // The result tells whether the edge moved, not whether it reached the wanted time: here it
    // goes from 3.0 to 2.0 although 1.5 was asked for.
    EXPECT_TRUE(timeline.moveCurrentEdge(segmentrules::Edge::Start, 1.5));
    EXPECT_DOUBLE_EQ(middle->startSlowTime, 2.0); // stopped by the previous segment
    // The edge already rests at its limit of 2.0, so asking for 1.0 changes nothing and gives
    // false.
    EXPECT_FALSE(timeline.moveCurrentEdge(segmentrules::Edge::Start, 1.0));
    EXPECT_TRUE(timeline.moveCurrentEdge(segmentrules::Edge::End, 5.5));
    EXPECT_DOUBLE_EQ(middle->endSlowTime, 5.0); // stopped by the next segment
    EXPECT_DOUBLE_EQ(middle->duration, 3.0);
    // The passes carry their own copies of the times, which have to follow both edge moves.
    for (const ORBSlowObjectPtr& pass : middle->slowAndReverseList()) {
        EXPECT_DOUBLE_EQ(pass->startSlowTime, 2.0);
        EXPECT_DOUBLE_EQ(pass->endSlowTime, 5.0);
    }

    timeline.setCurrentSlowObject(last);
    EXPECT_TRUE(timeline.moveCurrentEdge(segmentrules::Edge::End, 11.0));
    EXPECT_DOUBLE_EQ(last->endSlowTime, 10.0); // stopped by the timeline's end
    // Asks for the segment's own end; the start stops one shortest length before it, at 10 - 1/30,
    // about 9.967.
    EXPECT_TRUE(timeline.moveCurrentEdge(segmentrules::Edge::Start, 10.0));
    EXPECT_DOUBLE_EQ(last->startSlowTime, 10.0 - timeline.minSlowDuration());

    // The indexes are list positions: 2 is the last of three segments, so it has one before it and
    // none after, and 0 has none before.
    EXPECT_TRUE(timeline.havePreviousSlowItem(2));
    EXPECT_FALSE(timeline.haveAfterSlowItem(2));
    EXPECT_FALSE(timeline.havePreviousSlowItem(0));
}

TEST_F(SlowRegionListTest, MarkerAndDurationAccessors)
{
    timeline.setCurrentTime(-3.0);
    // A marker below the timeline's start is pulled up to 0.
    EXPECT_EQ(timeline.currentTime(), 0.0);
    EXPECT_NEAR(timeline.minSlowDuration(), 1.0 / 30.0, 1e-12);
    // The list object is shared: a holder sees segments added later.
    ORBSlowListPtr shared = timeline.slowRegionLst();
    addSlowAt(2.0);
    EXPECT_EQ(shared->size(), 1u);
}

} // namespace
