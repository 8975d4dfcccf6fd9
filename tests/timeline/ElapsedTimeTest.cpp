/*
 * Checks how a position in a movie is turned into playing time when slow, fast and reverse
 * segments stretch or shrink it. Each test builds a segment list and compares the results with
 * times worked out by hand.
 */
#include <gtest/gtest.h>

#include "timeline/ORBElapsedTime.h"

namespace {

struct ElapsedCase {
    const char* what;
    double t;
    ORBMainPassState state;
    double expected;
};

TEST(ElapsedTime, SlowSegment)
{
    // Two seconds at half speed take 4 s: position 3 gives 2 + 1 / 0.5 = 4, and position 5 gives 6
    // + 1 = 7.
    ORBSlowList list{ORBSlowObject::initSlowWithTime(2.0, 4.0, 0.5f, "x1/2")};
    const ElapsedCase cases[] = {
        {"before", 1.0, {}, 1.0},     {"at the start", 2.0, {}, 2.0}, {"inside", 3.0, {}, 4.0},
        {"at the end", 4.0, {}, 6.0}, {"after", 5.0, {}, 7.0},
    };
    for (const ElapsedCase& c : cases)
        EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationElapsedTime(list, c.t, c.state), c.expected) << c.what;
    EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationDurationAtStart(list, 5.0), 7.0);
    // At its exact end the segment does not count here yet, whereas the elapsed time above is
    // already 6.
    EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationDurationAtStart(list, 4.0), 4.0);
}

TEST(ElapsedTime, ContinuousAtTheEdgesOfAFastSegment)
{
    ORBSlowList list{ORBSlowObject::initSlowWithTime(1.0, 5.0, 4.0f, "x4")};
    double atEnd = ORBElapsedTime::calculationElapsedTime(list, 5.0);
    double justAfter = ORBElapsedTime::calculationElapsedTime(list, 5.0 + 1e-9);
    // 1 s before the segment plus 4 s at fourfold speed: 1 + 4 / 4 = 2.
    EXPECT_DOUBLE_EQ(atEnd, 2.0);
    EXPECT_NEAR(justAfter, atEnd, 1e-6);
}

TEST(ElapsedTime, ReverseSegmentFollowsThePassOfAPlayingMainPlayer)
{
    ORBSlowList list{ORBSlowObject::initReverseWithTime(2.0, 4.0)};
    const ORBMainPassState stopped{false, kReversePlaybackBackward};
    // The 2 s segment plays forward in 2 s, then backward and forward again in 4 s each. So
    // position 3 on the way back is 2 + 2 + 1 * 2 = 6, and position 5 after all passes is 2 + 10 +
    // 1 = 13.
    const ElapsedCase cases[] = {
        {"stopped, after", 5.0, {}, 13.0},
        {"stopped inside: first pass whatever the state", 3.0, stopped, 3.0},
        {"playing, first pass", 3.0, {true, kReversePlaybackFirst}, 3.0},
        {"playing, backward pass", 3.0, {true, kReversePlaybackBackward}, 6.0},
        {"playing, third pass", 3.0, {true, kReversePlaybackThird}, 2.0 + 2.0 + 4.0 + 2.0},
        {"playing, no pass state", 3.0, {true, kReversePlaybackNone}, 3.0},
    };
    for (const ElapsedCase& c : cases)
        EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationElapsedTime(list, c.t, c.state), c.expected) << c.what;
}

TEST(ElapsedTime, SegmentsBeforeAddTheirExtraLength)
{
    ORBSlowList list{ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.25f, "x1/4"),
                     ORBSlowObject::initReverseWithTime(3.0, 4.0),
                     ORBSlowObject::initSlowWithTime(6.0, 8.0, 2.0f, "x2")};
    // Before t = 7: +3 from the x1/4 second, +4 from the reverse second; then 1 s at x2 = 0.5 s.
    EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationElapsedTime(list, 7.0), 6.0 + 7.0 + 0.5);
    // The 2 s at double speed take 1 s, so that segment takes 1 s off.
    EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationElapsedTime(list, 9.0), 9.0 + 3.0 + 4.0 - 1.0);
    // Without segments the position is returned unchanged.
    EXPECT_DOUBLE_EQ(ORBElapsedTime::calculationElapsedTime({}, 59.5), 59.5);
}

} // namespace
