/*
 * Checks how a list of slow objects becomes the parts the preview plays: normal stretches, and
 * segments with one rate or, for a reverse segment, three. The first tests compare the parts with
 * lists worked by hand. The last one walks the parts and the speed map's pieces side by side over
 * the shared table, allowing for the small holes and dropped short stretches of the plan.
 */
#include <gtest/gtest.h>

#include "timeline/ORBVideoPart.h"
#include "timeline/SpeedMap.h"

#include "SpeedMapCases.h"

namespace {

// Rates a part does not use are 0: a normal or slow part has only r1, a reverse part has all
// three.
struct ExpectedPart {
    double start, end;
    bool slow, reverse;
    float r1, r2, r3;
};

void expectParts(const std::vector<ORBVideoPart>& parts, const std::vector<ExpectedPart>& expected)
{
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(parts[i].startTime, expected[i].start, 1e-12);
        EXPECT_NEAR(parts[i].endTime, expected[i].end, 1e-12);
        EXPECT_EQ(parts[i].isPlaySlow, expected[i].slow);
        EXPECT_EQ(parts[i].isPlayReverse, expected[i].reverse);
        EXPECT_EQ(parts[i].rate1, expected[i].r1);
        EXPECT_EQ(parts[i].rate2, expected[i].r2);
        EXPECT_EQ(parts[i].rate3, expected[i].r3);
    }
}

TEST(VideoParts, NoSegmentsGiveOneNormalPartOrNone)
{
    expectParts(ORBVideoPart::partsForSlowList({}, 12.0), {{0.0, 12.0, false, false, 1, 0, 0}});
    // 1/40 s is shorter than a frame of 1/30 s, so even the whole timeline gives no part.
    expectParts(ORBVideoPart::partsForSlowList({}, 1.0 / 40.0), {});
}

TEST(VideoParts, SegmentsLeaveHundredthHolesAroundNormalStretches)
{
    ORBSlowList list{ORBSlowObject::initSlowWithTime(2.0, 4.0, 0.5f, "x1/2"),
                     ORBSlowObject::initReverseWithTime(6.0, 7.0)};
    // Index 1 is the backward pass; its new rate has to appear as the part's second rate, while
    // the third stays at 0.5.
    list[1]->slowAndReverseList()[1]->updateValue(0.25f, "x1/4");
    // A normal stretch stops 0.01 s before the next segment (1.99, 5.99). It starts right at the
    // end of a slow segment (4.0), but 0.01 s after a reverse one (7.01).
    expectParts(ORBVideoPart::partsForSlowList(list, 10.0),
                {
                    {0.0, 1.99, false, false, 1, 0, 0},
                    {2.0, 4.0, true, false, 0.5f, 0, 0},
                    {4.0, 5.99, false, false, 1, 0, 0},
                    {6.0, 7.0, true, true, 1, 0.25f, 0.5f},
                    {7.01, 10.0, false, false, 1, 0, 0},
                });
}

TEST(VideoParts, ShortGapsGetNoStretch)
{
    // Starts at 0.02 (within 1/30 s of 0), a 1/40 s gap between the segments,
    // and ends 0.03 s before the end.
    ORBSlowList list{ORBSlowObject::initSlowWithTime(0.02, 2.0, 2.0f, "x2"),
                     ORBSlowObject::initSlowWithTime(2.025, 9.97, 4.0f, "x4")};
    expectParts(ORBVideoPart::partsForSlowList(list, 10.0),
                {
                    {0.02, 2.0, true, false, 2, 0, 0},
                    {2.025, 9.97, true, false, 4, 0, 0},
                });
    // The duration is source time, 9.97 - 2.025, not divided by the rate of 4.
    EXPECT_NEAR(ORBVideoPart::partsForSlowList(list, 10.0)[1].duration(), 7.945, 1e-12);
}

} // namespace

namespace {

// The preview's plan plays what the speed map gives, row by row of the worked
// table: each segment as one part with the rates of its pieces, the normal
// stretches between them within the map's normal pieces.
TEST(VideoParts, ThePlanPlaysTheMapsPieces)
{
    using namespace speedmapcases;
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.name);
        const timeline::SpeedMap map(c.segments, kTimeline);
        const std::vector<ORBVideoPart> plan = ORBVideoPart::partsForSlowList(*slowListFrom(c.segments), kTimeline);
        // Index of the next piece not yet matched; it only moves forward, by one for a normal or
        // slow part and by three for a reverse one.
        size_t piece = 0;
        for (const ORBVideoPart& part : plan) {
            SCOPED_TRACE(part.startTime);
            // Normal pieces left out of the plan are at most a frame long.
            while (piece < map.pieces().size() && map.pieces()[piece].source.end <= part.startTime &&
                   !(map.pieces()[piece].segment && map.pieces()[piece].source.start == part.startTime)) {
                // Only a piece of at most a frame may be skipped, so a longer stretch missing from
                // the plan fails here.
                EXPECT_LE(map.pieces()[piece].source.length(), kFrame + 1e-9);
                ++piece;
            }
            ASSERT_LT(piece, map.pieces().size());
            const timeline::Piece& p = map.pieces()[piece];
            EXPECT_EQ(part.isPlaySlow, p.segment.has_value());
            if (!part.isPlaySlow) {
                EXPECT_GE(part.startTime, p.source.start - 1e-12);
                EXPECT_LE(part.endTime, p.source.end + 1e-12);
                // The part may end up to 0.01 s early because of the hole before a segment: a
                // piece over 0-8 followed by a segment gives a part ending at 7.99.
                EXPECT_GE(part.endTime, p.source.end - 0.01 - 1e-12);
                EXPECT_EQ(part.rate1, 1.0f);
                ++piece;
                continue;
            }
            EXPECT_DOUBLE_EQ(part.startTime, p.source.start);
            EXPECT_DOUBLE_EQ(part.endTime, p.source.end);
            EXPECT_EQ(part.rate1, float(p.rate));
            ++piece;
            if (part.isPlayReverse) {
                // The first of the three pieces is already counted, so the backward one is at
                // piece and the second forward one at piece + 1; both must exist before they are
                // read.
                ASSERT_LT(piece + 1, map.pieces().size());
                EXPECT_EQ(part.rate2, float(map.pieces()[piece].rate));
                EXPECT_TRUE(map.pieces()[piece].backward);
                EXPECT_EQ(part.rate3, float(map.pieces()[piece + 1].rate));
                // In the row "reverse at the end" this moves from 2 to 4, the empty piece at 10,
                // which is left for the loop after the parts.
                piece += 2;
            }
        }
        // What the plan leaves at the end is at most a frame.
        for (; piece < map.pieces().size(); ++piece)
            EXPECT_LE(map.pieces()[piece].source.length(), kFrame + 1e-9);
    }
}

} // namespace
