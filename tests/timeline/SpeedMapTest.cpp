// The speed map: the pieces of the edited result, its length and the time
// mappings both ways, worked by hand for a table of segment lists on a 10 s
// timeline; the rounding of piece boundaries to output grids.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "SpeedMapCases.h"
#include "timeline/SpeedMap.h"

using namespace orbalo;

namespace {

using timeline::Piece;
using timeline::SpeedMap;

using namespace speedmapcases;

constexpr double kNoEnd = std::numeric_limits<double>::infinity();

void expectPieces(const SpeedMap& map, const std::vector<ExpectedPiece>& expected)
{
    const std::vector<Piece>& pieces = map.pieces();
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pieces[i].source.start, expected[i].sourceStart, 1e-12);
        EXPECT_NEAR(pieces[i].source.end, expected[i].sourceEnd, 1e-12);
        EXPECT_EQ(pieces[i].rate, expected[i].rate);
        EXPECT_EQ(pieces[i].backward, expected[i].backward);
        EXPECT_NEAR(pieces[i].result.start, expected[i].resultStart, 1e-12);
        EXPECT_NEAR(pieces[i].result.end, expected[i].resultEnd, 1e-12);
    }
}

TEST(SpeedMap, PiecesLengthAndTimesOfATableOfSegmentLists)
{
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.name);
        const SpeedMap map(c.segments, kTimeline);
        EXPECT_NEAR(map.resultLength(), c.resultLength, 1e-12);
        expectPieces(map, c.pieces);
        for (const TimeCase& t : c.times) {
            SCOPED_TRACE(t.source);
            EXPECT_NEAR(map.resultTimeAt(t.source, t.pass), t.result, 1e-12);
            if (t.pass == kFwd) {
                EXPECT_NEAR(map.sourceTimeAt(t.result), t.source, 1e-12);
            }
        }
        // Before 0 and past the end, the timeline runs at normal speed.
        EXPECT_DOUBLE_EQ(map.resultTimeAt(-1.0), -1.0);
        EXPECT_NEAR(map.resultTimeAt(kTimeline + 1.0), c.resultLength + 1.0, 1e-12);
        EXPECT_NEAR(map.sourceTimeAt(c.resultLength + 2.0), kTimeline + 2.0, 1e-12);
    }
}

TEST(SpeedMap, ResultLengths)
{
    Segment fastReverse = Segment::reverse({2, 4});
    for (SegmentRate& pass : fastReverse.passes)
        pass = {2.0f, "x2"};
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        double expected;
    };
    const Case cases[] = {
        {"x1/2 over 2 s", {speed(2, 4, 0.5f)}, 12.0},
        {"new reverse over 2 s", {Segment::reverse({2, 4})}, 18.0},
        {"reverse at x2", {fastReverse}, 11.0},
        {"x4 and x1/2", {speed(0, 4, 4.0f), speed(5, 6, 0.5f)}, 8.0},
        {"only the part from 0 counts", {speed(-1, 1, 0.5f)}, 11.0},
        {"only the part up to the end counts", {speed(9, 11, 0.5f)}, 11.0},
        {"a segment past the end counts for nothing", {speed(10, 12, 0.5f)}, 10.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SpeedMap(c.segments, kTimeline).resultLength(), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(SpeedMap().resultLength(), 0.0);
}

TEST(SpeedMap, TheBackwardPassRunsFromTheEndToTheStart)
{
    const SpeedMap map({reverse(1.0, 2.0, 2.0f, 0.25f, 0.5f)}, 3.0);
    // 1 s, then 0.5 s forward, 4 s back, 2 s forward again, then 1 s.
    expectPieces(map, {{0, 1, 1, false, 0, 1},
                       {1, 2, 2, false, 1, 1.5},
                       {1, 2, 0.25, true, 1.5, 5.5},
                       {1, 2, 0.5, false, 5.5, 7.5},
                       {2, 3, 1, false, 7.5, 8.5}});
    EXPECT_DOUBLE_EQ(map.sourceTimeAt(1.5), 2.0);
    EXPECT_DOUBLE_EQ(map.sourceTimeAt(3.5), 1.5);
    EXPECT_DOUBLE_EQ(map.sourceTimeIn(2, 7.0), 1.0) << "held inside its piece";
    EXPECT_EQ(map.pieces()[2].pass, std::optional(Segment::kBackwardPass));
    EXPECT_EQ(map.pieces()[2].segment, std::optional<size_t>(0));
    EXPECT_EQ(map.pieces()[0].segment, std::nullopt);
    // At the segment's start the backward pass has ended.
    EXPECT_DOUBLE_EQ(map.resultTimeAt(1.0, Segment::kBackwardPass), 5.5);
}

TEST(SpeedMap, OnePassOverAStretch)
{
    // x1/2 over 2-4, a reverse segment over 6-8 (x1, x1/2 back, x1/4 again).
    const SpeedMap map({speed(2, 4, 0.5f), reverse(6, 8, 1.0f, 0.5f, 0.25f)}, kTimeline);
    struct Case {
        const char* what;
        Span stretch;
        Segment::Pass pass;
        std::vector<ExpectedPiece> pieces; // result spans worked too
    };
    const Case cases[] = {
        {"across a segment into the first pass",
         {1, 7},
         kFwd,
         {{1, 2, 1, false, 1, 2}, {2, 4, 0.5, false, 2, 6}, {4, 6, 1, false, 6, 8}, {6, 7, 1, false, 8, 9}}},
        // The reverse segment's third pass starts at 8 + 2 + 4 = 14 in the result.
        {"the third pass and past the end",
         {6.5, 12},
         kAgain,
         {{6.5, 8, 0.25, false, 16, 22}, {8, 10, 1, false, 22, 24}, {10, 12, 1, false, 24, 26}}},
        {"the backward pass is answered with the first",
         {7, 8},
         kBack,
         {{7, 8, 1, false, 9, 10}}},
        {"before 0", {-1, 1}, kFwd, {{-1, 0, 1, false, -1, 0}, {0, 1, 1, false, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Piece> got = map.passOver(c.stretch, c.pass);
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].source.start, c.pieces[i].sourceStart, 1e-12);
            EXPECT_NEAR(got[i].source.end, c.pieces[i].sourceEnd, 1e-12);
            EXPECT_EQ(got[i].rate, c.pieces[i].rate);
            EXPECT_FALSE(got[i].backward);
            EXPECT_NEAR(got[i].result.start, c.pieces[i].resultStart, 1e-12);
            EXPECT_NEAR(got[i].result.end, c.pieces[i].resultEnd, 1e-12);
        }
    }
}

TEST(SpeedMap, SegmentsAreOrderedClippedAndKeptApart)
{
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        std::vector<ExpectedPiece> pieces;
    };
    const Case cases[] = {
        {"out of order",
         {speed(3, 4, 2.0f), speed(1, 2, 2.0f)},
         {{0, 1, 1, false, 0, 1}, {1, 2, 2, false, 1, 1.5}, {2, 3, 1, false, 1.5, 2.5}, {3, 4, 2, false, 2.5, 3},
          {4, 5, 1, false, 3, 4}}},
        {"beyond the end",
         {speed(4, 7, 0.5f), speed(5, 6, 2.0f)},
         {{0, 4, 1, false, 0, 4}, {4, 5, 0.5, false, 4, 6}, {5, 5, 1, false, 6, 6}}},
        {"overlapping",
         {speed(1, 3, 2.0f), speed(2, 4, 0.5f)},
         {{0, 1, 1, false, 0, 1}, {1, 3, 2, false, 1, 2}, {3, 4, 0.5, false, 2, 4}, {4, 5, 1, false, 4, 5}}},
        {"a rate of 0 takes no time", {speed(1, 2, 0.0f)}, {{0, 1, 1, false, 0, 1}, {2, 5, 1, false, 1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPieces(SpeedMap(c.segments, 5.0), c.pieces);
    }
    // An endless timeline: the last piece has no end.
    const SpeedMap endless({speed(1, 2, 0.5f)}, kNoEnd);
    EXPECT_EQ(endless.pieces().back().source.end, kNoEnd);
    EXPECT_DOUBLE_EQ(endless.resultTimeAt(100.0), 101.0);
}

TEST(SpeedMap, PieceBoundariesOnTheGrid)
{
    // x4 over 3-4 lasts 7.5 frames at 30 fps: the boundary is rounded to the
    // nearest frame, and the next piece starts there.
    const SpeedMap map({speed(1, 2, 0.5f), speed(3, 4, 4.0f)}, 10.0);
    std::vector<int64_t> ends;
    for (const Piece& piece : map.pieces())
        ends.push_back(SpeedMap::unitAt(piece.result.end, 30));
    EXPECT_EQ(ends, (std::vector<int64_t>{30, 90, 120, 128, 308}));
}

TEST(SpeedMap, FrameAndSampleGridsMeetAtEveryBoundary)
{
    // Many short segments of awkward lengths: the rounding of each boundary
    // is never added up, so both grids stay within half a unit of the exact
    // result time, at the first boundary as at the last.
    std::vector<Segment> segments;
    double extra = 0.0; // the result's length over the timeline's, worked per segment
    for (int i = 0; i < 200; ++i) {
        const double start = 0.5 + i * 0.45;
        if (i % 2) {
            const double length = 0.1 + (i % 7) * 0.0137;
            segments.push_back(reverse(start, start + length, 1.0f, 0.5f, 0.25f));
            extra += length * (1 + 2 + 4) - length;
        } else {
            const double length = 0.2 + (i % 5) * 0.011;
            const float rate = i % 4 ? 0.125f : 8.0f;
            segments.push_back(speed(start, start + length, rate));
            extra += length / rate - length;
        }
    }
    const double fps = 29.97;
    const SpeedMap map(segments, 100.0);
    for (size_t i = 0; i < map.pieces().size(); ++i) {
        SCOPED_TRACE(i);
        const double start = map.pieces()[i].result.start;
        const int64_t frame = SpeedMap::unitAt(start, fps);
        const int64_t sample = SpeedMap::unitAt(start, 48000);
        EXPECT_LE(std::abs(frame / fps - start), 0.5 / fps + 1e-9);
        EXPECT_LE(std::abs(frame / fps - sample / 48000.0), 0.5 / fps + 0.5 / 48000 + 1e-9);
    }
    EXPECT_NEAR(map.resultLength(), 100.0 + extra, 1e-9);
}

} // namespace
