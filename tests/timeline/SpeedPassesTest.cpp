/*
 * Builds small lists of slow and reverse segments, turns them into playback passes on a grid of
 * units per second, and compares each pass with a worked table. The passes then feed the other
 * functions under test: the total unit count, the result length and the mapping from timeline time
 * to result time. Segment times are seconds on the source timeline, and a stretch played at a
 * given rate takes its length divided by that rate in the result. The grid can be frames or audio
 * samples, so one test builds both from the same list and compares their boundaries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "timeline/ORBElapsedTime.h"
#include "timeline/ORBSpeedPasses.h"

namespace {

// Source end of the last pass, which stays open even though the timeline has a finite duration.
constexpr double kNoEnd = std::numeric_limits<double>::infinity();

// Builds a reverse segment with its three pass rates set in playing order: forward, backward,
// forward again. It relies on initReverseWithTime having already filled the list with at least
// three entries, since they are indexed without a check.
ORBSlowObjectPtr reverse(double start, double end, float r1, float r2, float r3)
{
    ORBSlowObjectPtr s = ORBSlowObject::initReverseWithTime(start, end);
    s->slowAndReverseList()[0]->updateValue(r1, "");
    s->slowAndReverseList()[1]->updateValue(r2, "");
    s->slowAndReverseList()[2]->updateValue(r3, "");
    return s;
}

// One row per pass. reversePass is 0 outside reverse segments and 1 to 3 within them; a plain slow
// segment therefore has inSegment true with reversePass 0. unitStart and unitEnd are grid
// positions, and the end of one pass is the start of the next.
struct Expected {
    double sourceStart, sourceEnd;
    float rate;
    bool backward;
    int reversePass;
    bool inSegment;
    int64_t unitStart, unitEnd;
};

void expectPasses(const std::vector<ORBSpeedPass>& passes, const std::vector<Expected>& expected)
{
    // Stops before the loop can index past the shorter list. It leaves only this helper, so the
    // calling test carries on.
    ASSERT_EQ(passes.size(), expected.size());
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(passes[i].sourceStart, expected[i].sourceStart);
        // Compared exactly because a tolerance of a few representable steps would also accept the
        // largest finite double in place of infinity.
        EXPECT_EQ(passes[i].sourceEnd, expected[i].sourceEnd);
        EXPECT_EQ(passes[i].rate, expected[i].rate);
        EXPECT_EQ(passes[i].backward, expected[i].backward);
        EXPECT_EQ(passes[i].reversePass, expected[i].reversePass);
        EXPECT_EQ(passes[i].inSegment, expected[i].inSegment);
        EXPECT_EQ(passes[i].unitStart, expected[i].unitStart);
        EXPECT_EQ(passes[i].unitEnd, expected[i].unitEnd);
    }
}

// Unit end that goes with kNoEnd: the last pass has no final frame or sample of its own.
constexpr int64_t kOpen = std::numeric_limits<int64_t>::max();

TEST(SpeedPasses, WithoutSegmentsTheTimelinePlaysOnce)
{
    expectPasses(ORBSpeedPasses::passesOfTimeline({}, 10.0, 30), {{0, kNoEnd, 1, false, 0, false, 0, kOpen}});
    // The last pass is open, so the count needs the duration again: 10 s at 30 units per second
    // gives 300.
    EXPECT_EQ(ORBSpeedPasses::totalUnits(ORBSpeedPasses::passesOfTimeline({}, 10.0, 30), 10.0, 30), 300);
}

TEST(SpeedPasses, SlowAndFastSegmentsInTurn)
{
    ORBSlowList list{ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.5f, "x1/2"),
                     ORBSlowObject::initSlowWithTime(3.0, 4.0, 4.0f, "x4")};
    const auto passes = ORBSpeedPasses::passesOfTimeline(list, 10.0, 30);
    expectPasses(passes,
                 {
                     {0, 1, 1, false, 0, false, 0, 30},
                     {1, 2, 0.5f, false, 0, true, 30, 90},
                     {2, 3, 1, false, 0, false, 90, 120},
                     // 7.5 frames: the boundary is rounded, the next pass starts there
                     {3, 4, 4, false, 0, true, 120, 128},
                     {4, kNoEnd, 1, false, 0, false, 128, kOpen},
                 });
    // The result time keeps its exact value, 1 + 2 + 1 + 0.25 s, although the same boundary in
    // units was rounded from 127.5 to 128.
    EXPECT_DOUBLE_EQ(passes.back().resultStart, 4.25);
    // The result lasts 4.25 + 6 = 10.25 s, which is 307.5 units and rounds up.
    EXPECT_EQ(ORBSpeedPasses::totalUnits(passes, 10.0, 30), 308);
}

TEST(SpeedPasses, ReverseSegmentRunsForwardBackwardForward)
{
    // The one-second segment takes 1/2, 1/0.25 and 1/0.5 s in its three passes, so at 100 units
    // per second they last 50, 400 and 200 units.
    const auto passes = ORBSpeedPasses::passesOfTimeline({reverse(1.0, 2.0, 2.0f, 0.25f, 0.5f)}, 3.0, 100);
    expectPasses(passes,
                 {
                     {0, 1, 1, false, 0, false, 0, 100},
                     {1, 2, 2, false, 1, true, 100, 150},
                     {1, 2, 0.25f, true, 2, true, 150, 550},
                     {1, 2, 0.5f, false, 3, true, 550, 750},
                     {2, kNoEnd, 1, false, 0, false, 750, kOpen},
                 });
    // The backward pass starts at the segment's end and reaches its start.
    const ORBSpeedPass& back = passes[2];
    EXPECT_DOUBLE_EQ(back.sourceTimeAt(back.resultStart), 2.0);
    // Two result seconds at rate 0.25 move the source back by 0.5 s, from 2.0 to 1.5. The next
    // check asks for a time past the pass's end and expects the source to be held at 1.0.
    EXPECT_DOUBLE_EQ(back.sourceTimeAt(back.resultStart + 2.0), 1.5);
    EXPECT_DOUBLE_EQ(back.sourceTimeAt(back.resultEnd + 1.0), 1.0);
    EXPECT_DOUBLE_EQ(passes[4].sourceTimeAt(passes[4].resultStart + 0.5), 2.5);
    // A missing pass plays at 1.
    ORBSlowObjectPtr bare = ORBSlowObject::initPlayBackWithTime(1.0, 2.0, 1.0f, "x1");
    const auto barePasses = ORBSpeedPasses::passesOfTimeline({bare}, 3.0, 100);
    ASSERT_EQ(barePasses.size(), 5u);
    // One normal second and three passes of one second each end at 4 s, or unit 400.
    EXPECT_EQ(barePasses[3].unitEnd, 400);
}

TEST(SpeedPasses, SegmentsAreOrderedClippedAndKeptApart)
{
    struct Case {
        const char* what;
        ORBSlowList list;
        std::vector<Expected> passes;
    };
    // All cases use a 5 s timeline at 10 units per second. A segment running past the end is cut
    // there, so 4 to 7 at half speed fills only 20 units, and one starting at the end is dropped.
    // Where two overlap, the earlier keeps its range and the later starts at its end, here 3. A
    // zero rate yields no pass, so the source jumps from 1 to 2 while the units continue at 10.
    const Case cases[] = {
        {"out of order",
         {ORBSlowObject::initSlowWithTime(3.0, 4.0, 2.0f, "x2"), ORBSlowObject::initSlowWithTime(1.0, 2.0, 2.0f, "x2")},
         {{0, 1, 1, false, 0, false, 0, 10},
          {1, 2, 2, false, 0, true, 10, 15},
          {2, 3, 1, false, 0, false, 15, 25},
          {3, 4, 2, false, 0, true, 25, 30},
          {4, kNoEnd, 1, false, 0, false, 30, kOpen}}},
        {"beyond the end",
         {ORBSlowObject::initSlowWithTime(4.0, 7.0, 0.5f, "x1/2"),
          ORBSlowObject::initSlowWithTime(5.0, 6.0, 2.0f, "x2")},
         {{0, 4, 1, false, 0, false, 0, 40},
          {4, 5, 0.5f, false, 0, true, 40, 60},
          {5, kNoEnd, 1, false, 0, false, 60, kOpen}}},
        {"overlapping",
         {ORBSlowObject::initSlowWithTime(1.0, 3.0, 2.0f, "x2"),
          ORBSlowObject::initSlowWithTime(2.0, 4.0, 0.5f, "x1/2")},
         {{0, 1, 1, false, 0, false, 0, 10},
          {1, 3, 2, false, 0, true, 10, 20},
          {3, 4, 0.5f, false, 0, true, 20, 40},
          {4, kNoEnd, 1, false, 0, false, 40, kOpen}}},
        {"a rate of 0 takes no time",
         {ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.0f, "")},
         {{0, 1, 1, false, 0, false, 0, 10}, {2, kNoEnd, 1, false, 0, false, 10, kOpen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPasses(ORBSpeedPasses::passesOfTimeline(c.list, 5.0, 10), c.passes);
    }
}

TEST(SpeedPasses, FrameAndSampleGridsMeetAtEveryBoundary)
{
    // Many short segments of awkward lengths: the rounding of each boundary
    // is never added up, so both grids stay within half a unit of the exact
    // result time, at the first boundary as at the last.
    ORBSlowList list;
    for (int i = 0; i < 200; ++i) {
        // Starts are 0.45 s apart and the longest segment is 0.244 s, so none overlap and the last
        // ends before 100 s.
        const double start = 0.5 + i * 0.45;
        if (i % 2)
            list.push_back(reverse(start, start + 0.1 + (i % 7) * 0.0137, 1.0f, 0.5f, 0.25f));
        else
            list.push_back(
                ORBSlowObject::initSlowWithTime(start, start + 0.2 + (i % 5) * 0.011, i % 4 ? 0.125f : 8.0f, ""));
    }
    const double fps = 29.97;
    const auto frames = ORBSpeedPasses::passesOfTimeline(list, 100.0, fps);
    const auto samples = ORBSpeedPasses::passesOfTimeline(list, 100.0, 48000);
    ASSERT_EQ(frames.size(), samples.size());
    int64_t frameCount = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].unitStart, frameCount); // no gap, no overlap
        EXPECT_LE(std::abs(frames[i].unitStart / fps - frames[i].resultStart), 0.5 / fps + 1e-9);
        // Each grid may be off by half of its own unit, so the two errors add up; 1e-9 covers
        // floating-point error.
        EXPECT_LE(std::abs(frames[i].unitStart / fps - samples[i].unitStart / 48000.0), 0.5 / fps + 0.5 / 48000 + 1e-9);
        frameCount = frames[i].unitEnd;
    }
    // Computes the expected length independently of the passes: each segment adds its result
    // length minus the source span it replaces. A 0.2 s segment at rate 8 thus changes the total
    // by 0.025 - 0.2 = -0.175 s.
    double result = 100.0;
    for (const auto& s : list)
        result += s->resultLength() - s->span();
    EXPECT_EQ(ORBSpeedPasses::totalUnits(frames, 100.0, fps), std::llround(result * fps));
}

} // namespace

namespace {

// The result time at timeline times, from the passes: the Part's worked cases
// (a slow segment, a reverse segment stopped and in its backward pass) and the
// agreement with the elapsed-time mapping everywhere.
TEST(SpeedPasses, ResultTimeAndLengthFollowThePasses)
{
    const ORBSlowList slow{ORBSlowObject::initSlowWithTime(2.0, 4.0, 0.5f, "x1/2")};
    const auto s = ORBSpeedPasses::passesOfTimeline(slow, 10.0, 1);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(s, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(s, 3.0), 4.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(s, 4.0), 6.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(s, 5.0), 7.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(s, 10.0), 12.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultLength(s, 10.0), 12.0);

    const ORBSlowList back{reverse(2.0, 4.0, 1.0f, 0.5f, 0.5f)};
    const auto r = ORBSpeedPasses::passesOfTimeline(back, 10.0, 1);
    // The passes take 2, 4 and 4 s, so the segment ends at result time 12 and timeline time 5 lies
    // one second later.
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(r, 5.0), 13.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(r, 3.0), 3.0);
    // Source time 3 occurs once in each pass. The backward pass starts at result time 4 from
    // source 4, and one source second at rate 0.5 takes 2 s, giving 6.
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(r, 3.0, kReversePlaybackBackward), 6.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(r, 3.0, kReversePlaybackThird), 10.0);
    // At the start of the segment the backward pass has ended: its whole length.
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultTimeAt(r, 2.0, kReversePlaybackBackward), 8.0);
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultLength(r, 10.0), 18.0);

    // Steps of 0.25 are exact in binary, so the loop hits the segment boundaries and 10.0 itself.
    for (double t = 0; t <= 10.0; t += 0.25) {
        EXPECT_NEAR(ORBSpeedPasses::resultTimeAt(s, t), ORBElapsedTime::calculationElapsedTime(slow, t), 1e-9) << t;
        EXPECT_NEAR(ORBSpeedPasses::resultTimeAt(r, t), ORBElapsedTime::calculationElapsedTime(back, t), 1e-9) << t;
    }
    // No segments: the timeline itself; a segment past the end counts only as far as the timeline goes.
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultLength(ORBSpeedPasses::passesOfTimeline({}, 8.0, 1), 8.0), 8.0);
    const ORBSlowList over{ORBSlowObject::initSlowWithTime(6.0, 12.0, 0.5f, "x1/2")};
    // Only 6 to 8 of the segment counts: 6 + 2 / 0.5 = 10.
    EXPECT_DOUBLE_EQ(ORBSpeedPasses::resultLength(ORBSpeedPasses::passesOfTimeline(over, 8.0, 1), 8.0), 10.0);
}

} // namespace
