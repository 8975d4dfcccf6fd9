#include <gtest/gtest.h>

#include "timeline/Segment.h"

namespace {

Segment reverseWith(Span span, SegmentRate first, SegmentRate backward, SegmentRate again)
{
    Segment segment = Segment::reverse(span);
    segment.passes = {first, backward, again};
    return segment;
}

// The record fields a segment value stands for, compared one by one.
void expectSameRecord(const ORBSlowObject& got, const ORBSlowObject& expected)
{
    EXPECT_EQ(got.startSlowTime, expected.startSlowTime);
    EXPECT_EQ(got.endSlowTime, expected.endSlowTime);
    EXPECT_EQ(got.duration, expected.duration);
    EXPECT_EQ(got.rate, expected.rate);
    EXPECT_EQ(got.rateStr, expected.rateStr);
    EXPECT_EQ(got.isFast, expected.isFast);
    EXPECT_EQ(got.isNormal, expected.isNormal);
    EXPECT_EQ(got.isPlayBack, expected.isPlayBack);
    ASSERT_EQ(got.slowAndReverseList().size(), expected.slowAndReverseList().size());
    for (size_t i = 0; i < got.slowAndReverseList().size(); ++i) {
        SCOPED_TRACE(i);
        expectSameRecord(*got.slowAndReverseList()[i], *expected.slowAndReverseList()[i]);
    }
}

TEST(Segment, RoundTripThroughRecords)
{
    const Segment cases[] = {
        Segment::speed({2.0, 4.5}, {0.5f, "x1/2"}),
        Segment::speed({0.0, 1.0}, {16.0f, "x16"}),
        Segment::speed({3.25, 3.5}, {1.0f, "x1"}),
        Segment::reverse({1.0, 2.0}),
        reverseWith({5.0, 7.5}, {2.0f, "x2"}, {0.25f, "x1/4"}, {0.125f, "x1/8"}),
    };
    for (const Segment& segment : cases) {
        SCOPED_TRACE(segment.span.start);
        ORBSlowObjectPtr record = slowObjectFrom(segment);
        EXPECT_EQ(segmentFrom(*record), segment);
        // A record made from the value is the one the record constructors make.
        ORBSlowObjectPtr made = segment.isReverse()
            ? ORBSlowObject::initReverseWithTime(segment.span.start, segment.span.end)
            : ORBSlowObject::initSlowWithTime(segment.span.start, segment.span.end, segment.rate.value,
                                              segment.rate.title);
        for (size_t i = 0; segment.isReverse() && i < 3; ++i)
            made->slowAndReverseList()[i]->updateValue(segment.passes[i].value, segment.passes[i].title);
        expectSameRecord(*record, *made);
    }

    const std::vector<Segment> list(std::begin(cases), std::end(cases));
    ORBSlowListPtr records = slowListFrom(list);
    ASSERT_EQ(records->size(), list.size());
    EXPECT_EQ(segmentsFrom(*records), list);
}

TEST(Segment, ValuesOfRecords)
{
    ORBSlowObjectPtr reverse = ORBSlowObject::initReverseWithTime(2.0, 3.0);
    reverse->slowAndReverseList()[1]->updateValue(4.0f, "x4");
    ORBSlowList records{ORBSlowObject::initSlowWithTime(0.5, 1.5, 0.25f, "x1/4"), nullptr, reverse};

    const std::vector<Segment> expected{Segment::speed({0.5, 1.5}, {0.25f, "x1/4"}),
                                        reverseWith({2.0, 3.0}, {1.0f, "x1"}, {4.0f, "x4"}, {0.5f, "x1/2"})};
    EXPECT_EQ(segmentsFrom(records), expected); // the empty entry is left out

    // A reverse record that lacks passes plays them at x1.
    ORBSlowObjectPtr bare = ORBSlowObject::initPlayBackWithTime(1.0, 2.0, 1.0f, "x1");
    bare->slowAndReverseList().push_back(ORBSlowObject::initSlowWithTime(1.0, 2.0, 0.5f, "x1/2"));
    EXPECT_EQ(segmentFrom(*bare), reverseWith({1.0, 2.0}, {0.5f, "x1/2"}, {1.0f, "x1"}, {1.0f, "x1"}));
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
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

} // namespace
