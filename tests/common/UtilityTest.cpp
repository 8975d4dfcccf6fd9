/*
 * Checks Utility's static helpers for time and date texts, frame fitting and number recognition
 * against fixed inputs. The tests share no state, so their order doesn't matter.
 */
#include "common/Utility.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(TimeTexts, RoundHalvesAwayFromZeroAndKeepLongHours)
{
    // Rounding carries into the larger fields: 59.5 becomes 60 seconds, hence 00:01:00. Hours
    // don't wrap at 24: 360000 / 3600 gives 100.
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},    {0.49, "00:00:00"},   {0.5, "00:00:01"},     {59.5, "00:01:00"},
        {3600, "01:00:00"}, {3599.4, "00:59:59"}, {360000, "100:00:00"}, {7325, "02:02:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::stringFromTime(c.seconds), c.expected) << c.seconds;
}

TEST(TimeTexts, DateAndTimeFollowTheZone)
{
    const QDateTime utc(QDate(2018, 1, 28), QTime(23, 30, 15), Qt::UTC);
    const QTimeZone tokyo(9 * 3600);
    const QString time = Utility::timeStringFromDateTaken(utc, tokyo);
    EXPECT_TRUE(time.contains("8:30:15")) << time.toStdString();
    const QString date = Utility::dateStringFromDateTaken(utc, tokyo);
    EXPECT_TRUE(date.contains("29")) << date.toStdString(); // the next day in UTC+9
    EXPECT_TRUE(Utility::dateStringFromDateTaken(utc, QTimeZone(0)).contains("28"));
}

TEST(Fitting, ExportFrameIsCentredInTheContainersOwnCoordinates)
{
    // For 1920x1080 at 4:3 the width is 1080 * 4 / 3 = 1440 and x is (1920 - 1440) / 2 = 240; the
    // container's origin of 500 is not added.
    struct Case {
        Rect container;
        float ratio;
        Rect expected;
    } cases[] = {
        {{500, 500, 1920, 1080}, 4.0f / 3.0f, {240, 0, 1440, 1080}},
        {{0, 0, 1000, 1000}, 2.0f, {0, 250, 1000, 500}},
        {{0, 0, 960, 540}, 1.7777778f, {0, 0.0000108, 960, 539.99998}},
    };
    for (const auto& c : cases) {
        const Rect r = Utility::getMovieExportFrameInContainer(c.container, c.ratio);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}

TEST(NumberTexts, WholeNumbersAndTheirPrefixes)
{
    EXPECT_TRUE(Utility::stringIsNumber("12.5"));
    EXPECT_TRUE(Utility::stringIsNumber("  -3e2"));
    EXPECT_FALSE(Utility::stringIsNumber("12.5s"));
    EXPECT_FALSE(Utility::stringIsNumber(""));
    EXPECT_FALSE(Utility::stringIsNumber("abc"));
    // Hexadecimal and "nan" are refused although strtod would accept both.
    EXPECT_FALSE(Utility::stringIsNumber("0x10"));
    EXPECT_FALSE(Utility::stringIsNumber("nan"));
    // The leading numeric part is returned, or an empty string when the text doesn't start with a
    // number.
    EXPECT_EQ(Utility::numericStringFromString("12.5s"), "12.5");
    EXPECT_EQ(Utility::numericStringFromString("abc"), "");
    EXPECT_EQ(Utility::numericStringFromString("7"), "7");
}

