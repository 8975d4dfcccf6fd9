// Camera logs made from captures of real GPS receivers. The expected values are
// computed here, independently of the parser, from the sentences themselves.
#include "gps/GPSBlockParser.h"
#include "gps/GPSLog.h"
#include "gps/GPSTrackState.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace orbalo;

namespace {

// Totals gathered from the raw sentences. The times start at -1 to mean no fix yet, since 0 is
// midnight.
struct Expected {
    int fixes = 0;
    int skippedLines = 0;
    double km = 0;
    double miles = 0;
    double maxKnots = 0;
    int64_t firstTime = -1;
    int64_t lastTime = -1;
};

// getline drops an empty part after a final separator, so it is added by hand: "a,b," gives three
// fields. That matters for the field count in expectFrom. An empty string gives none.
std::vector<std::string> split(const std::string& s, char c)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, c))
        out.push_back(part);
    if (!s.empty() && s.back() == c)
        out.push_back("");
    return out;
}

// The last argument says which letter turns the value negative, S for a latitude and W for a
// longitude. With 2712.6404 and S, 27 * 60 + 12.6404 = 1632.6404 becomes -1632.6404. The raw text
// must start with a number, as stod throws otherwise.
double minutesOf(const std::string& raw, const std::string& hemisphere, bool negativeLetterIsSouth)
{
    const double value = std::stod(raw);
    const double degrees = std::floor(value / 100.0);
    double minutes = degrees * 60.0 + (value - degrees * 100.0);
    if (hemisphere == (negativeLetterIsSouth ? "S" : "W"))
        minutes = -minutes;
    return minutes;
}

// The haversine with the meters' single-precision steps, written out afresh.
double legKm(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    // The casts to float stand both before and after the conversion to radians. Rounding at these
    // points is part of the expected result, since the total is compared to within 1e-12 km.
    const float dPhi = static_cast<float>(static_cast<float>(lat2 / 60.0 - lat1 / 60.0) * rad);
    const float dLambda = static_cast<float>(static_cast<float>(lon2 / 60.0 - lon1 / 60.0) * rad);
    const float p1 = static_cast<float>(static_cast<float>(lat1 / 60.0) * rad);
    const float p2 = static_cast<float>(static_cast<float>(lat2 / 60.0) * rad);
    const double a = std::pow(std::sin(dPhi * 0.5), 2) +
        std::cos(static_cast<double>(p1)) * std::cos(static_cast<double>(p2)) * std::pow(std::sin(dLambda * 0.5), 2);
    return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * 6371.0;
}

// Hubeny's formula on the Bessel ellipsoid, in miles, written out afresh.
double legMiles(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2)
        return 0;
    auto rad = [](double minutes) { return minutes / 60.0 * M_PI / 180.0; };
    const double p1 = rad(lat1), p2 = rad(lat2), l1 = rad(lon1), l2 = rad(lon2);
    const double mu = (p1 + p2) / 2;
    const double w2 = 1 - 0.006674 * std::sin(mu) * std::sin(mu);
    // m is the radius of curvature along the meridian and n the one across it, both at the mean
    // latitude, in metres; the final division turns metres into miles.
    const double m = 6334834.0 / std::pow(std::sqrt(w2), 3);
    const double n = 6377397.0 / std::sqrt(w2);
    return std::hypot(m * (p1 - p2), n * std::cos(mu) * (l1 - l2)) / 1609.344;
}

Expected expectFrom(const std::string& capture)
{
    Expected e;
    double lat = 0, lon = 0;
    for (const auto& line : split(capture, '\n')) {
        const auto f = split(line, ',');
        // The same conditions under which the parser is expected to give a fix. The size test
        // comes before the indexed fields, because short lines have fewer of them.
        const bool usable = line.rfind("$GPRMC", 0) == 0 && f.size() >= 9 && f[1].size() >= 6 && f[2] != "V" &&
            !f[3].empty() && !f[5].empty();
        if (!usable) {
            ++e.skippedLines;
            continue;
        }
        const double la = minutesOf(f[3], f[4], true), lo = minutesOf(f[5], f[6], false);
        if (e.fixes > 0) {
            e.km += legKm(lat, lon, la, lo);
            e.miles += legMiles(lat, lon, la, lo);
        }
        lat = la;
        lon = lo;
        const int64_t t =
            std::stoi(f[1].substr(0, 2)) * 3600 + std::stoi(f[1].substr(2, 2)) * 60 + std::stoi(f[1].substr(4, 2));
        if (e.firstTime < 0)
            e.firstTime = t;
        e.lastTime = t;
        e.maxKnots = std::max(e.maxKnots, f[7].empty() ? 0.0 : std::stod(f[7]));
        ++e.fixes;
    }
    return e;
}

class RealReceiverLog : public ::testing::TestWithParam<const char*> { };

// Takes one capture through the whole chain of log text, block, track and track state, and
// compares the results with expectFrom's own totals, so no constants are tied to a capture here.
TEST_P(RealReceiverLog, TrackMatchesTheSentences)
{
    const auto dir = testsupport::sharedDataDir();
    if (dir.empty())
        GTEST_SKIP() << "no shared data";
    const std::string capture = testsupport::readFile(dir / "nmea" / GetParam());
    ASSERT_FALSE(capture.empty());
    const Expected e = expectFrom(capture);
    ASSERT_GT(e.fixes, 0);

    // The camera's shape: a header with the recording start, then the sentences.
    const std::string cameraLog = "@Vixogps/ZX1/1.00/20070408095200/extra\n" + capture;
    auto log = GPSLog::logWithText("camera.LOG", cameraLog);
    const auto block = log->blockForKey("2007:04:08 09:52:00");
    ASSERT_TRUE(block);

    std::optional<QDateTime> display;
    const int64_t dts = e.firstTime;
    // With dts at the first fix and a length up to the last, the window's closed ends take in
    // both.
    auto track = GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(
        block, 0.0f, static_cast<float>(e.lastTime - e.firstTime), dts, display);
    ASSERT_TRUE(track);
    ASSERT_EQ(static_cast<int>(track->size()), e.fixes);
    EXPECT_EQ(track->front()->timeInSecond(), e.firstTime);
    EXPECT_EQ(track->back()->timeInSecond(), e.lastTime);
    EXPECT_NEAR(GPSPosition::totalKms(*track), e.km, 1e-12);
    EXPECT_NEAR(GPSPosition::totalMiles(*track), e.miles, 1e-9 * std::max(1.0, e.miles));

    GPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(*track);
    EXPECT_FLOAT_EQ(state.getMaxSpeed(true), static_cast<float>(e.maxKnots * 1.1507790088653564 * 1.609344));
    // A capture whose first and last times are equal has no duration, and the expected average is
    // then 0.
    const double hours = (e.lastTime - e.firstTime) / 3600.0;
    EXPECT_NEAR(state.getAverageSpeedKMH(), hours > 0 ? e.km / hours : 0.0, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Captures, RealReceiverLog,
                         ::testing::Values("haicom-305N.log", "garmin17n.log", "gpslim236.log"), [](const auto& info) {
                             // Cuts the file name at the first hyphen, dot or digit, since
                             // GoogleTest wants plain names: gpslim236.log becomes gpslim.
                             std::string name = info.param;
                             return name.substr(0, name.find_first_of("-.0123456789"));
                         });

TEST(RealReceiverLog, HaicomVoidFixesAreDropped)
{
    const auto dir = testsupport::sharedDataDir();
    if (dir.empty())
        GTEST_SKIP() << "no shared data";
    const std::string capture = testsupport::readFile(dir / "nmea" / "haicom-305N.log");
    auto log = GPSLog::logWithText("camera.LOG", "@Vixogps/a/b/20070408095200\n" + capture);
    std::optional<QDateTime> display;
    // The window opens at 09:52:00, second 35520, the time of day in the header, and lasts an
    // hour.
    auto track = GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(
        log->blockForKey("2007:04:08 09:52:00"), 0.0f, 3600.0f, 9 * 3600 + 52 * 60, display);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 68u); // 74 RMC sentences, 6 of them void
    for (const auto& fix : *track) {
        // Southern latitudes are negative, so beyond 27 degrees south means below -1620 minutes;
        // 153 east is 9180.
        EXPECT_LT(fix->latitude(), -27 * 60.0);   // 27 S
        EXPECT_GT(fix->longtitude(), 153 * 60.0); // 153 E
    }
}

} // namespace
