/*
 * Feeds chunk times to a walk over slow, fast and reverse segments and checks the rate, the
 * process flag, and the phase and segment index left behind. The walk keeps its state from one
 * chunk to the next, so each table is one continuous run: a row's expected values depend on the
 * rows before it, and reordering rows changes their meaning.
 */
#include <gtest/gtest.h>

#include "export/ExportSoundWalk.h"

namespace {

struct Step {
    double t;
    float rate;
    bool process;
    ExportSoundPhase phaseAfter;
    size_t indexAfter;
};

void walkThrough(const ORBSlowList& list, const std::vector<Step>& steps)
{
    ExportSoundWalk walk(list);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        ExportSoundChunkPlan plan = walk.planChunk(step.t);
        // Exact comparison works because the rates used in the tables are powers of two, which a
        // float holds without rounding.
        EXPECT_EQ(plan.rate, step.rate);
        EXPECT_EQ(plan.process, step.process);
        EXPECT_EQ(walk.phase, step.phaseAfter);
        EXPECT_EQ(walk.segmentIndex, step.indexAfter);
    }
}

using P = ExportSoundPhase;

TEST(ExportSoundWalk, WithoutSegmentsEveryChunkIsCopied)
{
    walkThrough({}, {{0.0, 1.0f, false, P::Plain, 0}, {100.0, 1.0f, false, P::Plain, 0}});
}

TEST(ExportSoundWalk, SlowAndFastSegmentsInTurn)
{
    // Both ends belong to a segment: 1.0 and 2.0 still get 0.5. Index 2 equals the list's size,
    // and later chunks are copied at rate 1.
    ORBSlowList list{ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.5f, "x1/2"),
                     ORBSlowObject::initSlowWithTime(3.0, 4.0, 4.0f, "x4")};
    walkThrough(list, {
                          {0.5, 1.0f, false, P::Plain, 0},
                          {1.0, 0.5f, true, P::Plain, 0},
                          {2.0, 0.5f, true, P::Plain, 0},
                          {2.1, 1.0f, false, P::Plain, 1}, // passed: the next segment is looked at
                          {3.5, 4.0f, true, P::Plain, 1},
                          {4.1, 1.0f, false, P::Plain, 2},
                          {9.0, 1.0f, false, P::Plain, 2},
                      });
}

TEST(ExportSoundWalk, ReverseSegmentRunsItsThreePhases)
{
    // The three parts get different rates, so each row shows which one was used. Time runs back
    // during the second pass, and the index stays 0 until the third pass goes beyond 2.0.
    ORBSlowObjectPtr reverse = ORBSlowObject::initReverseWithTime(1.0, 2.0);
    reverse->slowAndReverseList()[0]->updateValue(2.0f, "x2");
    reverse->slowAndReverseList()[1]->updateValue(0.25f, "x1/4");
    reverse->slowAndReverseList()[2]->updateValue(0.5f, "x1/2");
    walkThrough({reverse}, {
                               {0.9, 1.0f, false, P::Plain, 0},
                               {1.0, 2.0f, true, P::ReplayForward, 0},
                               {1.5, 2.0f, true, P::ReplayForward, 0},
                               // past the end: the backward pass begins with this chunk
                               {2.01, 0.25f, true, P::ReplayBackward, 0},
                               {1.5, 0.25f, true, P::ReplayBackward, 0},
                               // before the start: the third pass begins
                               {0.99, 0.5f, true, P::ReplayForwardAgain, 0},
                               {1.5, 0.5f, true, P::ReplayForwardAgain, 0},
                               // after the end the chunk still goes through the engine, at 1
                               {2.01, 1.0f, true, P::Plain, 1},
                               {2.5, 1.0f, false, P::Plain, 1},
                           });
}

} // namespace
