/*
 * Checks the rate table and the slow objects that carry its rates: how a rate is classified, how
 * table entries are found, and what each way of making an object sets. A reverse object holds
 * three passes over its own span, which a detached copy does not take along. Sorting a list by
 * start time has to be stable.
 */
#include <gtest/gtest.h>

#include "timeline/ORBRateTable.h"
#include "timeline/ORBSlowObject.h"

namespace {

struct RateCase {
    float rate;
    bool fast;
    bool normal;
};

TEST(RateTable, ClassifiesEveryRateOfTheTable)
{
    // Above 1 is fast, exactly 1 is normal, and a rate below 1 sets neither flag.
    const RateCase cases[] = {
        {16.0f, true, false}, {8.0f, true, false},  {4.0f, true, false},   {2.0f, true, false},
        {1.0f, false, true},  {0.5f, false, false}, {0.25f, false, false}, {0.125f, false, false},
    };
    for (const RateCase& c : cases) {
        auto slow = ORBSlowObject::initSlowWithTime(0.0, 1.0, c.rate, "");
        EXPECT_EQ(slow->isFast, c.fast) << c.rate;
        EXPECT_EQ(slow->isNormal, c.normal) << c.rate;
    }
    // Rates outside the table count as slow.
    auto odd = ORBSlowObject::initSlowWithTime(0.0, 1.0, 3.0f, "");
    // 3.0 is above 1 and still not fast, so a plain comparison with 1 would not pass here.
    EXPECT_FALSE(odd->isFast);
    EXPECT_FALSE(odd->isNormal);
}

TEST(RateTable, LabelsAndCaptionsMatchTheirRates)
{
    ASSERT_EQ(orbrates::table().size(), 8u);
    EXPECT_EQ(orbrates::forLabel("x1/8")->rate, 0.125f);
    // The caption has a space after the x and the label has none, so the two are not
    // interchangeable as lookup keys.
    EXPECT_STREQ(orbrates::forLabel("x16")->caption, "x 16");
    EXPECT_STREQ(orbrates::forRate(0.25f)->label, "x1/4");
    EXPECT_STREQ(orbrates::forRate(1.0f)->caption, "x 1");
    EXPECT_FALSE(orbrates::forLabel("x3").has_value());
    // A lookup by rate does not settle for the nearest entry: 0.3 finds nothing although 0.25 is
    // in the table.
    EXPECT_FALSE(orbrates::forRate(0.3f).has_value());
}

TEST(SlowObject, ConstructorsSetTimesDurationAndKind)
{
    auto slow = ORBSlowObject::initSlowWithTime(2.0, 4.5, 0.5f, "x1/2");
    EXPECT_DOUBLE_EQ(slow->duration, 2.5);
    EXPECT_FALSE(slow->isPlayBack);
    EXPECT_EQ(slow->rateStr, "x1/2");
    EXPECT_TRUE(slow->slowAndReverseList().empty());

    auto back = ORBSlowObject::initPlayBackWithTime(1.0, 2.0, 0.5f, "x1/2");
    EXPECT_TRUE(back->isPlayBack);

    // updateValue reclassifies but keeps the playback flag.
    back->updateValue(4.0f, "x4");
    EXPECT_TRUE(back->isFast);
    EXPECT_TRUE(back->isPlayBack);
}

TEST(SlowObject, DetachedCopyKeepsTimesButNotPassesOrPlayback)
{
    auto reverse = ORBSlowObject::initReverseWithTime(3.0, 5.0);
    auto copy = ORBSlowObject::initSlowWithSlow(*reverse);
    EXPECT_DOUBLE_EQ(copy->startSlowTime, 3.0);
    EXPECT_DOUBLE_EQ(copy->endSlowTime, 5.0);
    // The label is that of the reverse object itself, not of one of its passes.
    EXPECT_EQ(copy->rateStr, "x1");
    EXPECT_FALSE(copy->isPlayBack);
    EXPECT_TRUE(copy->slowAndReverseList().empty());
}

TEST(SlowObject, NewReverseSegmentHasThreePassesOverItsSpan)
{
    auto reverse = ORBSlowObject::initReverseWithTime(2.0, 4.0);
    EXPECT_TRUE(reverse->isPlayBack);
    EXPECT_EQ(reverse->rate, 1.0f);
    EXPECT_EQ(reverse->rateStr, "x1");
    const ORBSlowList& passes = reverse->slowAndReverseList();
    ASSERT_EQ(passes.size(), 3u);
    // The outer object is flagged as playback as a whole, but of its passes only the middle one
    // runs backward.
    const bool backward[] = {false, true, false};
    const float rates[] = {1.0f, 0.5f, 0.5f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(passes[i]->isPlayBack, backward[i]) << i;
        EXPECT_EQ(passes[i]->rate, rates[i]) << i;
        EXPECT_DOUBLE_EQ(passes[i]->startSlowTime, 2.0);
        EXPECT_DOUBLE_EQ(passes[i]->endSlowTime, 4.0);
    }
}

TEST(SlowObject, SortKeepsOrderOfEqualStarts)
{
    auto a = ORBSlowObject::initSlowWithTime(5, 6, 2.0f, "x2");
    auto b = ORBSlowObject::initSlowWithTime(1, 2, 2.0f, "x2");
    auto c = ORBSlowObject::initSlowWithTime(5, 7, 4.0f, "x4");
    auto d = ORBSlowObject::initSlowWithTime(3, 4, 2.0f, "x2");
    // a and c both start at 5 and differ in their ends, so the expected b, d, a, c holds only if
    // the tie keeps the order of insertion.
    ORBSlowList list{a, b, c, d};
    ORBSlowObject::sortByStartTime(list);
    EXPECT_EQ(list, (ORBSlowList{b, d, a, c}));
}

} // namespace
