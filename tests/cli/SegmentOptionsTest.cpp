/*
 * Checks how command-line values for slowed, sped-up and reversed segments become the segment list
 * of a timeline. A time text is read first, then a whole option value with its range and rates,
 * and last an options object gathers several values and builds them into one list. Each stage
 * fails by giving an empty result or false, and the later two also write a text to the caller's
 * error string. Rules about a single value are tested apart from rules that need all segments and
 * the timeline's length, because the latter are applied only when the list is built.
 */
#include <gtest/gtest.h>

#include "cli/SegmentOptions.h"

using namespace orbalo;

namespace {

// Fields count from the right as seconds, minutes and hours: "02:03.25" is 2 * 60 + 3.25 = 123.25.
// Below a larger field, minutes and seconds must stay under 60, so "1:60:00" and "00:00:60" are
// refused. "1e400" is too large for a double and is refused just as "inf" is.
TEST(SegmentOptions, Times)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12.5", 12.5},
        {"0", 0.0},
        {"00:01:02.50", 62.5},
        {"1:00:00", 3600.0},
        {"02:03.25", 123.25},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"1:60:00", std::nullopt},
        {"00:00:60", std::nullopt},
        {"abc", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"1:-2:03", std::nullopt},
        {"3s", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> t = SegmentOptions::parseTime(c.text);
        // Presence is compared first and ends the test on a mismatch, so that both optionals are
        // known to hold a value where they are dereferenced below.
        ASSERT_EQ(t.has_value(), c.expected.has_value()) << c.text;
        if (t) {
            EXPECT_DOUBLE_EQ(*t, *c.expected) << c.text;
        }
    }
}

TEST(SegmentOptions, SlowRatesAreTheSevenSpeedsOfTheTable)
{
    struct Case {
        const char* value;
        float rate;
        const char* label;
    };
    // The label comes from the matched speed and not from the typed text: "0.5" without an x still
    // gives "x1/2".
    const Case good[] = {
        {"2-4:x2", 2, "x2"},          {"2-4:x4", 4, "x4"},        {"2-4:x8", 8, "x8"},
        {"2-4:x16", 16, "x16"},       {"2-4:x1/2", 0.5f, "x1/2"}, {"2-4:x1/4", 0.25f, "x1/4"},
        {"2-4:x1/8", 0.125f, "x1/8"}, {"2-4:0.5", 0.5f, "x1/2"},
    };
    for (const Case& c : good) {
        std::string error;
        auto segment = SegmentOptions::parse("--slow", c.value, error);
        ASSERT_TRUE(segment) << c.value << ": " << error;
        EXPECT_FALSE(segment->isReverse);
        // Exact comparison of floats holds here because each rate is a power of two, which a float
        // stores without rounding.
        EXPECT_EQ(segment->rate, c.rate) << c.value;
        EXPECT_EQ(segment->rateStr, c.label) << c.value;
        EXPECT_DOUBLE_EQ(segment->start, 2.0);
        EXPECT_DOUBLE_EQ(segment->end, 4.0);
    }
    // Normal speed, x1, is refused here although a reverse pass accepts it. The end must lie after
    // the start, so "4-2" and the empty range "2-2" both fail.
    for (const char* bad : {"2-4:x1", "2-4:x3", "2-4", "2-4:", "4-2:x2", "2-2:x2", "a-4:x2", "2:x2", "2-4:0.3"}) {
        std::string error;
        EXPECT_FALSE(SegmentOptions::parse("--slow", bad, error)) << bad;
        EXPECT_NE(error.find(std::string("--slow ") + bad), std::string::npos) << error;
    }
}

TEST(SegmentOptions, ReversePassesDefaultOrGiven)
{
    std::string error;
    auto plain = SegmentOptions::parse("--reverse", "00:00:02-00:00:04", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_TRUE(plain->isReverse);
    EXPECT_DOUBLE_EQ(plain->start, 2.0);
    EXPECT_DOUBLE_EQ(plain->end, 4.0);
    // Without given rates there are still three passes: one at normal speed and two at half speed.
    EXPECT_EQ(plain->passRates, (std::array<float, 3>{1.0f, 0.5f, 0.5f}));

    // The colons inside the times must not be mistaken for the one before the rates. Above, ":04"
    // belongs to the end time; here "1,x1/4,2" follows it and gives 1, 0.25 and 2.
    auto given = SegmentOptions::parse("--reverse", "00:00:02-00:00:04:1,x1/4,2", error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->passRates, (std::array<float, 3>{1.0f, 0.25f, 2.0f}));
    Segment expected = Segment::reverse({2.0, 4.0});
    expected.passes = {SegmentRate{1.0f, "x1"}, SegmentRate{0.25f, "x1/4"}, SegmentRate{2.0f, "x2"}};
    EXPECT_EQ(given->makeSegment(), expected);

    // Given rates must be exactly three, each from the table: two or four of them, the unknown 3
    // and blank entries are all refused.
    for (const char* bad : {"2-4:1,1", "2-4:1,1,3", "2-4:1,1,1,1", "2-4:,,", "2"}) {
        EXPECT_FALSE(SegmentOptions::parse("--reverse", bad, error)) << bad;
        EXPECT_NE(error.find("--reverse"), std::string::npos) << error;
    }
    EXPECT_FALSE(SegmentOptions::parse("--fast", "2-4:x2", error));
    EXPECT_TRUE(SegmentOptions::isSegmentOption("--reverse"));
    EXPECT_FALSE(SegmentOptions::isSegmentOption("--speed"));
}

TEST(SegmentOptions, BuildsAnOrderedListOrNamesTheOffendingSegment)
{
    SegmentOptions options;
    std::string error;
    // The latest segment is added first on purpose: the list must come back sorted by start time,
    // not in the order of the options.
    ASSERT_TRUE(options.add("--reverse", "6-7", error));
    ASSERT_TRUE(options.add("--slow", "2-4:x1/2", error));
    ASSERT_TRUE(options.add("--slow", "4-5:x4", error)); // touching is fine
    const auto list = options.build(10.0, error);
    ASSERT_TRUE(list) << error;
    const std::vector<Segment> expected{Segment::speed({2.0, 4.0}, {0.5f, "x1/2"}),
                                        Segment::speed({4.0, 5.0}, {4.0f, "x4"}), Segment::reverse({6.0, 7.0})};
    EXPECT_EQ(*list, expected);

    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        std::string mustMention;
    };
    // These values each pass add() and fail only in build(). In both overlaps the segment that
    // starts later, which was also added later, is named first. 9-11 ends past the timeline's 10
    // seconds, and 2-2.02 has a valid order but lasts only 0.02 seconds.
    const Case bad[] = {
        {{{"--slow", "2-4:x2"}, {"--reverse", "3-5"}}, "--reverse 3-5 overlaps --slow 2-4:x2"},
        {{{"--slow", "1-9:x2"}, {"--slow", "3-4:x4"}}, "--slow 3-4:x4 overlaps --slow 1-9:x2"},
        {{{"--slow", "9-11:x2"}}, "--slow 9-11:x2 lies outside the timeline"},
        {{{"--reverse", "12-13"}}, "--reverse 12-13 lies outside"},
        {{{"--slow", "2-2.02:x2"}}, "--slow 2-2.02:x2 is shorter"},
    };
    for (const Case& c : bad) {
        SegmentOptions set;
        for (const auto& [name, value] : c.options)
            ASSERT_TRUE(set.add(name, value, error)) << error;
        EXPECT_FALSE(set.build(10.0, error));
        EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    }
    // No options is a success with an empty list, which differs from the empty optional that marks
    // a failure.
    EXPECT_TRUE(SegmentOptions().build(10.0, error)->empty());
}

} // namespace
