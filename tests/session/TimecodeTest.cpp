// The timecode of the in-point and out-point fields: conversions and the
// check of a typed part.
#include "session/Timecode.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(Timecode, SecondsBecomeHoursMinutesSecondsAndTheNearestFrame)
{
    struct Case {
        double seconds;
        Timecode code;
    };
    const Case cases[] = {
        {75.5, {0, 1, 15, 15}},         {3661.9, {1, 1, 1, 27}}, {0, {0, 0, 0, 0}}, {-3, {0, 0, 0, 0}},
        {59.999, {0, 1, 0, 0}},         // the nearest frame is the next minute's first
        {59.98, {0, 0, 59, 29}},
        {7.0 + 1.0 / 30, {0, 0, 7, 1}}, // one thirtieth shows as frame 1, not 0
        {86399.5, {23, 59, 59, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(timecode::fromSeconds(c.seconds), c.code);
    }
    // Every typed frame shows as itself again.
    for (int frame = 0; frame < 30; ++frame) {
        const Timecode typed{0, 2, 7, frame};
        EXPECT_EQ(timecode::fromSeconds(timecode::toSeconds(typed)), typed) << frame;
    }
    // Thirty one-frame steps make the next second, not its last frame.
    double edge = 0;
    for (int step = 0; step < 30; ++step)
        edge += 1.0 / 30;
    EXPECT_LT(edge, 1.0);
    EXPECT_EQ(timecode::fromSeconds(edge), (Timecode{0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(timecode::toSeconds({1, 2, 3, 15}), 3723.5);
    EXPECT_EQ(timecode::partText(7), "07");
    EXPECT_EQ(timecode::partText(0), "00");
    EXPECT_EQ(timecode::partText(-4), "00");
    EXPECT_EQ(timecode::partText(123), "123");
}

TEST(Timecode, ATypedPartIsCheckedAgainstItsLimitAndTheTimeShown)
{
    using timecode::Part;
    const Timecode shown{0, 5, 0, 0};
    struct Case {
        Part part;
        const char* text;
        std::optional<Timecode> result;
    };
    const Case cases[] = {
        {Part::Minutes, "7", Timecode{0, 7, 0, 0}},
        {Part::Minutes, "07", Timecode{0, 7, 0, 0}},
        {Part::Minutes, "12x", Timecode{0, 12, 0, 0}}, // only the leading number counts
        {Part::Hour, "23", Timecode{23, 5, 0, 0}},
        {Part::Frame, "29", Timecode{0, 5, 0, 29}},
        {Part::Second, "0", std::nullopt}, // the same as shown
        {Part::Minutes, "5", std::nullopt},
        {Part::Minutes, "60", std::nullopt},
        {Part::Second, "60", std::nullopt},
        {Part::Hour, "24", std::nullopt},
        {Part::Frame, "30", std::nullopt},
        {Part::Minutes, "123", std::nullopt},
        {Part::Minutes, "abc", std::nullopt},
        {Part::Minutes, "", std::nullopt},
        {Part::Minutes, "-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in part " + std::to_string(int(c.part)));
        EXPECT_EQ(timecode::entered(shown, c.part, c.text), c.result);
    }
}
