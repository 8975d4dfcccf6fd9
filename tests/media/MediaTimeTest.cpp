/*
 * Checks that media times behave as exact fractions: how they compare, round to another scale and
 * add up to a range's end.
 */
#include "media/MediaTime.h"

#include <gtest/gtest.h>

using namespace orbalo;

using media::MediaTime;
using media::MediaTimeRange;

TEST(MediaTime, ComparesExactlyAcrossTimeScales)
{
    EXPECT_EQ(MediaTime(100, 2997), MediaTime(400, 11988));
    // Cross-multiplied, 1001 x 2997 = 2999997 is just below 100 x 30000 = 3000000.
    EXPECT_LT(MediaTime(1001, 30000), MediaTime(100, 2997)); // 29.97002997 fps frame vs 29.97 fps frame
    EXPECT_GT(MediaTime(1, 1), MediaTime(999, 1000));
    EXPECT_LT(MediaTime::invalid(), MediaTime(-5, 1));
    EXPECT_EQ(MediaTime::invalid(), MediaTime::invalid());
}

TEST(MediaTime, ConvertsScaleAndSecondsByRounding)
{
    EXPECT_EQ(MediaTime::withSeconds(1.2345, 1000).value, 1235);
    // 100 x 90000 / 2997 is 3003.003; the negative time rounds to the mirrored value.
    EXPECT_EQ(MediaTime(100, 2997).convertScale(90000).value, 3003);
    EXPECT_EQ(MediaTime(-100, 2997).convertScale(90000).value, -3003);
    EXPECT_FALSE(MediaTime::withSeconds(1.0, 0).isValid());
    EXPECT_DOUBLE_EQ(MediaTime(3, 4).seconds(), 0.75);
}

TEST(MediaTime, RangeEndAddsAcrossScales)
{
    MediaTimeRange r{MediaTime(1, 2), MediaTime(1, 3)};
    // 3/6 + 2/6 = 5/6; the start belongs to the range, the end does not.
    EXPECT_EQ(r.end(), MediaTime(5, 6));
    EXPECT_TRUE(r.containsTime(MediaTime(1, 2)));
    EXPECT_FALSE(r.containsTime(MediaTime(5, 6)));
    EXPECT_FALSE((MediaTimeRange{MediaTime(0, 1), MediaTime(-1, 1)}).isValid());
}
