/*
 * Checks which fields decide whether two segments are equal: the span and kind, then the rate and
 * title of a speed segment or the passes of a reverse one.
 */
#include <gtest/gtest.h>

#include "timeline/Segment.h"

using namespace orbalo;

namespace {

// Replaces the passes that Segment::reverse sets, in playing order: forward, backward, forward
// again.
Segment reverseWith(Span span, SegmentRate first, SegmentRate backward, SegmentRate again)
{
    Segment segment = Segment::reverse(span);
    segment.passes = {first, backward, again};
    return segment;
}

TEST(Segment, Equality)
{
    const Segment speed = Segment::speed({1.0, 2.0}, {0.5f, "x1/2"});
    const Segment reverse = Segment::reverse({1.0, 2.0});
    struct Case {
        const char* name;
        Segment a, b;
        bool equal;
    };
    // These two copies differ from their originals only in a field their kind does not use, so a
    // comparison of every member would fail the last two rows.
    Segment speedWithOtherPasses = speed;
    speedWithOtherPasses.passes[0] = {8.0f, "x8"};
    Segment reverseWithOtherRate = reverse;
    reverseWithOtherRate.rate = {8.0f, "x8"};
    const Case cases[] = {
        {"same speed segment", speed, Segment::speed({1.0, 2.0}, {0.5f, "x1/2"}), true},
        {"other start", speed, Segment::speed({1.5, 2.0}, {0.5f, "x1/2"}), false},
        {"other end", speed, Segment::speed({1.0, 2.5}, {0.5f, "x1/2"}), false},
        {"other rate", speed, Segment::speed({1.0, 2.0}, {0.25f, "x1/2"}), false},
        {"other title", speed, Segment::speed({1.0, 2.0}, {0.5f, "x 1/2"}), false},
        {"other kind", speed, reverse, false},
        {"other pass rate", reverse, reverseWith({1.0, 2.0}, {1.0f, "x1"}, {0.5f, "x1/2"}, {2.0f, "x2"}), false},
        {"unused passes of a speed segment", speed, speedWithOtherPasses, true},
        {"unused rate of a reverse segment", reverse, reverseWithOtherRate, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // The swapped operands catch a comparison that depends on which side it starts from.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

} // namespace
