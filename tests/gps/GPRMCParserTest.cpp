/*
 * Feeds single log lines to the GPS line parsers and checks the fix that comes back or its
 * absence. A table of sentences runs through fixFrom, which picks a parser by the line's tag and
 * asks it for a position; separate tests cover the choice of parser and the conversion of ddmm.mmm
 * coordinates to signed minutes.
 */
#include "gps/GPRMCParser.h"
#include "gps/GPSDataParser.h"

#include <gtest/gtest.h>

#include <optional>

using namespace orbalo;

namespace {

// Null has two sources that the table does not tell apart: no parser for the tag, or a parser that
// found no usable fix.
GPSPositionPtr fixFrom(const std::string& line)
{
    auto parser = GPSDataParser::getDataParserFromLog(line);
    return parser ? parser->getPosition() : nullptr;
}

// Rows without a fix leave the numbers at zero, since the test returns before comparing them. Time
// is the second of the day and coordinates are signed minutes, south and west negative.
struct FixCase {
    const char* name;
    const char* line;
    bool hasFix;
    int64_t time = 0;
    double latitude = 0;
    double longtitude = 0;
    double knots = 0;
};

class RMCLines : public ::testing::TestWithParam<FixCase> { };

TEST_P(RMCLines, GiveTheExpectedFix)
{
    const FixCase& c = GetParam();
    auto fix = fixFrom(c.line);
    ASSERT_EQ(fix != nullptr, c.hasFix) << c.line;
    if (!fix)
        return;
    EXPECT_EQ(fix->timeInSecond(), c.time);
    EXPECT_NEAR(fix->latitude(), c.latitude, 1e-9);
    EXPECT_NEAR(fix->longtitude(), c.longtitude, 1e-9);
    EXPECT_DOUBLE_EQ(fix->meterKnot(), c.knots);
    // Parsing leaves the projected coordinates at zero; they are filled in when a track is given
    // to GPSTrackState.
    EXPECT_EQ(fix->latitudeInFloat(), 0.0);
    EXPECT_EQ(fix->longtitudeInFloat(), 0.0);
}

// In the first row 123519 gives 12 * 3600 + 35 * 60 + 19 = 45319, and 4807.038 gives 48 * 60 +
// 7.038 = 2887.038 minutes. The tag counts as a field, so the nine-field row ends with the course
// and the eight-field one is refused. The last argument names each test after its row; GoogleTest
// needs these names to be unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RMCLines,
    ::testing::Values(
        FixCase{"worked", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", true, 45319, 2887.038,
                691.0, 22.4},
        FixCase{"smcTag", "#SMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", true, 45319, 2887.038,
                691.0, 22.4},
        FixCase{"southWest", "$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394,003.1,W", true, 45319,
                -2887.038, -691.0, 22.4},
        FixCase{"lowerCaseHemispheresStayPositive", "$GPRMC,123519,A,4807.038,s,01131.000,w,022.4,084.4", true, 45319,
                2887.038, 691.0, 22.4},
        FixCase{"exactlyNineFields", "$GPRMC,000010,A,0000.5,N,9000.0,E,1.5,0.0", true, 10, 0.5, 5400.0, 1.5},
        FixCase{"eightFields", "$GPRMC,000010,A,0000.5,N,9000.0,E,1.5", false},
        FixCase{"fractionDropped", "$GPRMC,235959.50,A,4807.038,N,01131.000,E,0,0,230394", true, 86399, 2887.038, 691.0,
                0},
        FixCase{"emptySpeedIsZero", "$GPRMC,000000,A,4807.038,N,01131.000,E,,0,230394", true, 0, 2887.038, 691.0, 0},
        FixCase{"shortTimeField", "$GPRMC,12351,A,4807.038,N,01131.000,E,022.4,084.4,230394", false},
        FixCase{"emptyTimeField", "$GPRMC,,A,4807.038,N,01131.000,E,022.4,084.4,230394", false},
        FixCase{"voidStatus", "$GPRMC,095255.810,V,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A*6E", false},
        FixCase{"emptyLatitude", "$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394", false},
        FixCase{"emptyLongitude", "$GPRMC,123519,A,4807.038,N,,E,022.4,084.4,230394", false},
        // Positions off the globe are skipped like void fixes; its edges are kept.
        FixCase{"latitudeBeyondPole", "$GPRMC,123519,A,9100.000,N,01131.000,E,022.4,084.4,230394", false},
        FixCase{"latitudeBeyondSouthPole", "$GPRMC,123519,A,9000.001,S,01131.000,E,022.4,084.4,230394", false},
        FixCase{"longitudeBeyondDateLine", "$GPRMC,123519,A,4807.038,N,18100.000,W,022.4,084.4,230394", false},
        FixCase{"poleAndDateLine", "$GPRMC,123519,A,9000.000,S,18000.000,W,022.4,084.4,230394", true, 45319, -5400.0,
                -10800.0, 22.4},
        FixCase{"garbageNumbersReadAsLeadingPart", "$GPRMC,123519,A,4807.0x8,N,xyz,E,2.5knots,084.4,230394", true,
                45319, 2887.0, 0.0, 2.5},
        FixCase{"leadingBlankNoTag", " $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394", false},
        FixCase{"otherSentence", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", false},
        FixCase{"headerLine", "@Vixogps/1/2/20140301102030", false}, FixCase{"emptyLine", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GPSDataParser, ChoosesTheParserByTag)
{
    // The tag alone decides, in exact case: an incomplete sentence still gets a parser.
    EXPECT_NE(dynamic_cast<GPRMCParser*>(GPSDataParser::getDataParserFromLog("$GPRMC,").get()), nullptr);
    EXPECT_NE(dynamic_cast<GPRMCParser*>(GPSDataParser::getDataParserFromLog("#SMC").get()), nullptr);
    EXPECT_EQ(GPSDataParser::getDataParserFromLog("$gprmc,123519"), nullptr);
    EXPECT_EQ(GPSDataParser::getDataParserFromLog("$GPVTG,0.00,T,,,0.00,N,0.00,K,A*70"), nullptr);
    GPSDataParser base("anything");
    EXPECT_EQ(base.getPosition(), nullptr);
}

TEST(GPSPosition, NormalisingTwiceConvertsAgainAndDescribes)
{
    // The factory already normalises once, turning 4807.038 into 48 * 60 + 7.038, so a further
    // call changes the value again.
    auto fix = GPSPosition::positionFromLatitude(4807.038, 1131.0, "N", "E", 0, 0);
    EXPECT_EQ(fix->description(), "Latitude: 2887.038000 - Longtitude: 691.000000");
    fix->normalizePostion();
    EXPECT_NEAR(fix->latitude(), 28 * 60 + 87.038, 1e-9); // 2887.038 read again as ddmm.mmm
    GPSPosition fresh;
    EXPECT_EQ(fresh.northOrSouth(), "N");
    EXPECT_EQ(fresh.eastOrWest(), "E");
    EXPECT_EQ(fresh.timeInSecond(), 0);
}

} // namespace
