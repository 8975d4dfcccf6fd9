#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "timeline/SegmentRules.h"

using namespace orbalo;

namespace {

using namespace segmentrules;

constexpr double kTimeline = 10.0;
constexpr double kEps = 1e-12;

std::vector<Segment> listOf(std::initializer_list<Span> spans)
{
    std::vector<Segment> segments;
    for (const Span& span : spans)
        segments.push_back(Segment::speed(span, {0.5f, "x1/2"}));
    return segments;
}

std::string text(const std::optional<Span>& span)
{
    return span ? "[" + std::to_string(span->start) + ", " + std::to_string(span->end) + "]" : "none";
}

void expectSpan(const std::optional<Span>& got, const std::optional<Span>& expected)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << text(got) << " expected " << text(expected);
    if (expected) {
        EXPECT_NEAR(got->start, expected->start, kEps);
        EXPECT_NEAR(got->end, expected->end, kEps);
    }
}

TEST(SegmentRules, Collision)
{
    const std::vector<Segment> segments = listOf({{2, 4}, {6, 7}});
    struct Case {
        Span span;
        std::optional<size_t> except;
        bool collides;
    };
    const Case cases[] = {
        {{1, 2}, {}, false},   // ends at a start
        {{4, 5}, {}, false},   // starts at an end
        {{4, 6}, {}, false},   // fills the gap exactly
        {{2, 3}, {}, true},    // same start
        {{3, 5}, {}, true},    // starts inside
        {{1, 3}, {}, true},    // ends inside
        {{1, 4}, {}, true},    // ends at the end
        {{5, 8}, {}, true},    // encloses a segment
        {{2, 4}, {}, true},    // the same span
        {{2.5, 5}, 0u, false}, // overlaps only the excepted segment
        {{2.5, 6.5}, 0u, true}, {{6.5, 8}, 0u, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collides(segments, c.span, c.except), c.collides) << text(c.span);
}

TEST(SegmentRules, SegmentAtATime)
{
    const std::vector<Segment> segments = listOf({{2, 4}, {4, 5}, {6, 7}});
    struct Case {
        double t;
        std::optional<size_t> index;
    };
    const Case cases[] = {
        {1.9, {}}, {2.0, 0u}, {3.99, 0u}, {4.0, 1u}, // the end belongs to the next segment
        {5.0, {}}, {6.5, 2u}, {7.0, {}},  {-1.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentAt(segments, c.t), c.index) << c.t;
}

TEST(SegmentRules, FreeRangeAndNewSegmentSpan)
{
    const std::vector<Segment> segments = listOf({{2, 4}, {6, 7}});
    struct Case {
        double marker;
        std::optional<Span> freeRange;
        std::optional<Span> newSpan;
    };
    const double kNew = kNewSegmentLength;
    const Case cases[] = {
        {5.5, Span{4, 6}, Span{5.5, 6.0}},                                   // 0.5 s before the next segment
        {0.0, Span{0, 2}, Span{0.0, 1.988755}},                              // plenty of room before it
        {7.5, Span{7, 10}, Span{7.5, 7.5 + kNew}},                           // nothing ahead, 2.5 s left
        {9.0, Span{7, 10}, Span{9.0, 10.0}},                                 // 1 s left to the timeline's end
        {4.0, Span{4, 6}, Span{4.0, 4.0 + kNew}},                            // right at a segment's end
        {3.0, std::nullopt, std::nullopt},                                   // inside a segment
        {2.0, std::nullopt, std::nullopt},                                   // at a segment's start
        {10.0, std::nullopt, std::nullopt},                                  // at the timeline's end
        {-1.0, std::nullopt, std::nullopt},                                  // before the timeline
        {9.99, Span{7, 10}, std::nullopt},                                   // less than the shortest length left
        {5.98, Span{4, 6}, std::nullopt},                                    // likewise before the next segment
        {6.0 - kMinimumLength, Span{4, 6}, Span{6.0 - kMinimumLength, 6.0}}, // exactly the shortest length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        expectSpan(freeRangeAt(segments, c.marker, kTimeline), c.freeRange);
        expectSpan(newSegmentSpan(segments, c.marker, kTimeline), c.newSpan);
    }
}

TEST(SegmentRules, NewSegmentEndsExactlyAtTheNextStart)
{
    // 0.3 + (0.92 - 0.3) passes 0.92 by a rounding step.
    const std::vector<Segment> segments = listOf({{0.92, 1.5}});
    std::optional<Span> span = newSegmentSpan(segments, 0.3, kTimeline);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->end, 0.92);
    EXPECT_FALSE(collides(segments, *span));
}

TEST(SegmentRules, EdgeMoves)
{
    const std::vector<Segment> segments = listOf({{1, 2}, {3, 4}, {5, 6}});
    const double m = kMinimumLength;
    struct Case {
        size_t index;
        Edge edge;
        double wanted, expected;
    };
    const Case cases[] = {
        {1, Edge::Start, 2.5, 2.5},      // free room
        {1, Edge::Start, 1.5, 2.0},      // stops at the previous segment's end
        {1, Edge::Start, 3.99, 4 - m},   // keeps the shortest length
        {1, Edge::Start, 5.0, 4 - m},    // not past its own end
        {1, Edge::End, 4.5, 4.5},        // free room
        {1, Edge::End, 5.5, 5.0},        // stops at the next segment's start
        {1, Edge::End, 3.01, 3 + m},     // keeps the shortest length
        {1, Edge::End, 2.0, 3 + m},      // not before its own start
        {0, Edge::Start, -1.0, 0.0},     // stops at the timeline's start
        {2, Edge::End, 11.0, kTimeline}, // stops at the timeline's end
        {2, Edge::Start, 11.0, 6 - m},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(edgePosition(segments, c.index, c.edge, c.wanted, kTimeline), c.expected, kEps)
            << c.index << (c.edge == Edge::Start ? " start " : " end ") << c.wanted;
}

TEST(SegmentRules, EdgeWithoutRoomStaysWhereItIs)
{
    // A segment shorter than the shortest length, right after another one.
    const std::vector<Segment> segments = listOf({{1, 2}, {2, 2.01}});
    EXPECT_EQ(edgeRange(segments, 1, Edge::Start, kTimeline), (Span{2, 2}));
    EXPECT_EQ(edgePosition(segments, 1, Edge::Start, 1.5, kTimeline), 2.0);
}

TEST(SegmentRules, WholeSegmentMovesKeepTheirLength)
{
    const std::vector<Segment> segments = listOf({{1, 2}, {3, 4}, {5, 6}});
    struct Case {
        size_t index;
        double wanted, expected;
    };
    const Case cases[] = {
        {1, 3.5, 3.5},  // free room
        {1, 4.5, 4.0},  // stops at the next segment
        {1, 1.5, 2.0},  // stops at the previous segment
        {0, -1.0, 0.0}, // stops at the timeline's start
        {2, 9.5, 9.0},  // ends at the timeline's end
    };
    for (const Case& c : cases)
        EXPECT_NEAR(movedStart(segments, c.index, c.wanted, kTimeline), c.expected, kEps) << c.index << " " << c.wanted;
}

TEST(SegmentRules, Clipping)
{
    struct Case {
        Span span;
        std::optional<Span> clipped;
    };
    const Case cases[] = {
        {{1, 2}, Span{1, 2}},       // on the timeline
        {{9, 11}, Span{9, 10}},     // trimmed to the end
        {{10, 12}, std::nullopt},   // starts at the end
        {{12, 13}, std::nullopt},   // beyond it
        {{-0.5, 1}, Span{0, 1}},    // a start below 0 becomes 0
        {{-2, -1}, std::nullopt},   // before the timeline
        {{9.99, 11}, std::nullopt}, // less than the shortest length left
        {{-1, 0.01}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.span));
        expectSpan(clippedSpan(c.span, kTimeline), c.clipped);
    }

    std::vector<Segment> segments = listOf({{-0.5, 1}, {1, 2}, {9, 11}, {10, 12}});
    clipToLength(segments, kTimeline);
    EXPECT_EQ(segments, listOf({{0, 1}, {1, 2}, {9, 10}}));
}

TEST(SegmentRules, NearestSegmentAfterARemoval)
{
    // The removed segment spanned 4..5; the list is what is left of it.
    struct Case {
        std::vector<Segment> left;
        std::optional<size_t> selected;
    };
    const Case cases[] = {
        {listOf({{1, 3}, {5.5, 6.5}}), 1u}, // the gap after is smaller
        {listOf({{1, 3.5}, {7, 8}}), 0u},   // the gap before is smaller
        {listOf({{1, 3}, {6, 7}}), 0u},     // equal gaps: the earlier one
        {listOf({{1, 3}}), 0u},             // only a previous one
        {listOf({{6, 7}}), 0u},             // only a next one
        {listOf({}), std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(nearestSegment(cases[i].left, Span{4, 5}), cases[i].selected) << i;
}

TEST(SegmentRules, OrderKeepsEqualStartsInTheirOrder)
{
    std::vector<Segment> segments;
    const std::pair<double, const char*> added[] = {{6, "a"}, {1, "b"}, {3.5, "c"}, {1, "d"}, {6, "e"}};
    for (const auto& [start, title] : added)
        insertSorted(segments, Segment::speed({start, start + 0.5}, {2.0f, title}));
    std::string order;
    for (const Segment& segment : segments)
        order += segment.rate.title;
    EXPECT_EQ(order, "bdcae");
    EXPECT_EQ(insertionIndex(segments, 1.0), 2u);
    EXPECT_EQ(insertionIndex(segments, 0.5), 0u);

    std::vector<Segment> unordered;
    for (const auto& [start, title] : added)
        unordered.push_back(Segment::speed({start, start + 0.5}, {2.0f, title}));
    sortByStart(unordered);
    EXPECT_EQ(unordered, segments);
}

TEST(SegmentRules, TheFirstProblemOfAList)
{
    using Kind = ListProblem::Kind;
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::optional<ListProblem> expected;
    };
    const double frame = 1.0 / 30.0;
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"touching, up to the end", listOf({{0, 2}, {2, 4}, {9, 10}}), std::nullopt},
        {"one frame long", listOf({{4, 4 + frame}}), std::nullopt},
        {"a frame computed back from an end", listOf({{10 - frame, 10}}), std::nullopt},
        {"in any order", listOf({{6, 7}, {2, 4}}), std::nullopt},
        {"before 0", listOf({{1, 2}, {-0.5, 0.5}}), ListProblem{Kind::StartsBeforeZero, 1, 0}},
        {"not a number", listOf({{std::nan(""), 2}}), ListProblem{Kind::StartsBeforeZero, 0, 0}},
        {"past the end", listOf({{9, 10.001}}), ListProblem{Kind::PastEnd, 0, 0}},
        {"shorter than a frame", listOf({{1, 1.03}}), ListProblem{Kind::TooShort, 0, 0}},
        {"overlaps an earlier one", listOf({{1, 3}, {5, 6}, {2.5, 4}}), ListProblem{Kind::Overlaps, 2, 0}},
        {"the first problem in the list's order", listOf({{1, 3}, {2, 4}, {9, 11}}),
         ListProblem{Kind::Overlaps, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<ListProblem> got = listProblem(c.segments, kTimeline);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->kind, c.expected->kind) << c.name;
        EXPECT_EQ(got->index, c.expected->index) << c.name;
        EXPECT_EQ(got->other, c.expected->other) << c.name;
    }
    EXPECT_EQ(firstOutOfOrder(listOf({{0, 2}, {2, 4}})), std::nullopt);
    EXPECT_EQ(firstOutOfOrder(listOf({{0, 2}, {3, 4}, {1, 1.5}})), std::optional<size_t>(2));
}

} // namespace
