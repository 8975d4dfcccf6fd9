/*
 * Checks how a log block and a playback window become a list of fixes. The helpers print sentences
 * for chosen seconds of the day, join them under a header line and pass the block to the parser.
 * The window runs from dts + start for duration seconds, both ends included, on a clock that goes
 * on past 86400 after midnight. The display date is passed in by reference and changes when the
 * block carries a usable clock option line.
 */
#include "gps/GPSBlockParser.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orbalo;

namespace {

// The second must lie in 0 to 86399, as hours are not wrapped; 36010 becomes 100010.00. Position
// and date stay the same, so the tests tell fixes apart by time.
std::string rmcAt(int64_t secondOfDay, double knots = 1.0)
{
    char line[128];
    std::snprintf(line, sizeof line, "$GPRMC,%02lld%02lld%02lld.00,A,3540.0000,N,13945.0000,E,%.2f,0.0,010314,,,A",
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60), knots);
    return line;
}

std::string blockOf(const std::vector<std::string>& lines)
{
    std::string block = "@Vixogps/1/2/20140301100000";
    for (const auto& line : lines)
        block += "\n" + line;
    return block + "\n";
}

std::vector<int64_t> timesOf(const GPSPositionList& track)
{
    std::vector<int64_t> times;
    for (const auto& fix : track)
        times.push_back(fix->timeInSecond());
    return times;
}

std::optional<GPSPositionList> convert(const std::string& block, float start, float duration, int64_t dts,
                                       std::optional<QDateTime>& displayDate)
{
    return GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(block, start, duration, dts,
                                                                               displayDate);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

} // namespace

TEST(GPSBlockParser, NoBlockNoTrack)
{
    std::optional<QDateTime> display = utc(2014, 3, 1, 10, 0, 0);
    EXPECT_EQ(GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(std::nullopt, 0, 10, 0, display),
              std::nullopt);
    EXPECT_EQ(display, utc(2014, 3, 1, 10, 0, 0));
}

TEST(GPSBlockParser, KeepsTheFixesInsideThePlayedWindow)
{
    std::vector<std::string> lines;
    for (int64_t t = 36000; t <= 36050; ++t)
        lines.push_back(rmcAt(t));
    // Neither inserted line yields a fix, so the count below stays at one per second: 36010 to
    // 36040 inclusive is 31.
    lines.insert(lines.begin() + 5, "$GPGGA,100005,3540.0,N,13945.0,E,1,08,0.9,545.4,M,46.9,M,,*47");
    lines.insert(lines.begin() + 7, "$GPRMC,garbage");
    std::optional<QDateTime> display;
    auto track = convert(blockOf(lines), 10, 30, 36000, display);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->size(), 31u);
    EXPECT_EQ(track->front()->timeInSecond(), 36010);
    EXPECT_EQ(track->back()->timeInSecond(), 36040);
    EXPECT_FALSE(display);

    // A block without sentences gives an empty track, not none.
    auto empty = convert(blockOf({"just text"}), 0, 30, 36000, display);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(GPSBlockParser, ClockOptionCorrectsLaterFixesAndSetsTheDisplayDate)
{
    const int64_t dts = 43200 + 5; // recording starts at 12:00:05 on the movie's clock
    // The option line pairs a time A, 12:00:00, with a time B, 11:59:50. Later fixes move by A - B
    // = 10 s, so 43195 becomes 43205, the first second of the window. The display date is 11:59:50
    // plus 5 s.
    std::vector<std::string> lines{rmcAt(43190), "@Vixogpsoption/x/20140301120000/20140301115950", rmcAt(43195),
                                   rmcAt(43196)};
    std::optional<QDateTime> display = utc(2000, 1, 1, 0, 0, 0);
    auto track = convert(blockOf(lines), 0, 100, dts, display);
    ASSERT_TRUE(track);
    // The fix before the option line keeps its time (and falls before the window).
    EXPECT_EQ(timesOf(*track), (std::vector<int64_t>{43205, 43206}));
    ASSERT_TRUE(display);
    EXPECT_EQ(*display, utc(2014, 3, 1, 11, 59, 55)); // B + (dts - A)

    // B that is not a date leaves no display date; the correction still applies.
    display = utc(2000, 1, 1, 0, 0, 0);
    // Month 13 makes B invalid as a date, yet its time of day still gives the 10 s shift. The
    // earlier display date is cleared, not kept.
    track = convert(blockOf({"@Vixogpsoption/x/20140301120000/20141301115950", rmcAt(43195)}), 0, 100, dts, display);
    EXPECT_FALSE(display);
    EXPECT_EQ(timesOf(*track), (std::vector<int64_t>{43205}));
}

TEST(GPSBlockParser, ShortClockOptionLinesAreSkipped)
{
    // A timestamp is missing or has 13 digits instead of 14. Such a line changes nothing: the fix
    // stays at 43195 instead of moving to 43205, and the display date is kept.
    for (const char* option : {"@Vixogpsoption/x/20140301120000", "@Vixogpsoption/x/2014030112000/20140301115950",
                               "@Vixogpsoption/x/20140301120000/2014030111595", "@Vixogpsoption"}) {
        std::optional<QDateTime> display = utc(2000, 1, 1, 0, 0, 0);
        auto track = convert(blockOf({option, rmcAt(43195)}), 0, 100, 43190, display);
        ASSERT_TRUE(track) << option;
        EXPECT_EQ(timesOf(*track), (std::vector<int64_t>{43195})) << option;
        EXPECT_EQ(display, utc(2000, 1, 1, 0, 0, 0)) << option;
    }
}

TEST(GPSBlockParser, MidnightWrapInsideTheWindow)
{
    std::optional<QDateTime> display;
    // The window ends at 86395 + 10 = 86405, so second 0 must be read as 86400 and second 1 as
    // 86401 to fall inside.
    auto track = convert(blockOf({rmcAt(86398), rmcAt(86399), rmcAt(0), rmcAt(1)}), 0, 10, 86395, display);
    ASSERT_TRUE(track);
    EXPECT_EQ(timesOf(*track), (std::vector<int64_t>{86398, 86399, 86400, 86401}));
}

TEST(GPSBlockParser, RecordingAcrossMidnightKeepsItsWholeTrack)
{
    // Ten minutes from 23:55:00 UTC (08:55 in UTC+9), one fix every 10 s.
    std::vector<std::string> lines;
    for (int64_t t = 0; t < 600; t += 10)
        lines.push_back(rmcAt((86100 + t) % 86400));
    std::optional<QDateTime> display;
    auto track = convert(blockOf(lines), 0, 600, 86100, display);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->size(), 60u);
    EXPECT_EQ(track->back()->timeInSecond(), 86100 + 590);
    // A later window that starts after midnight still finds its fixes.
    track = convert(blockOf(lines), 400, 100, 86100, display);
    ASSERT_TRUE(track);
    // The window is 86500 to 86600, which holds 11 fixes at 10 s steps; 86500 was logged as second
    // 100 of the new day.
    EXPECT_EQ(track->size(), 11u);
    EXPECT_EQ(track->front()->timeInSecond(), 86500);
}
