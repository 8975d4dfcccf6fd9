/*
 * Pins the distance and speed conversions to fixed values, with coordinates given in minutes. The
 * kilometre and mile distances come from different formulas, so one can't be derived from the
 * other by a unit factor.
 */
#include "gps/GPSUnits.h"
#include "gps/GPSPosition.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(GPSUnits, DistancesUseTheirOwnFormulas)
{
    EXPECT_DOUBLE_EQ(GPSUnits::getDistanceFromLatLonAtMinutesInKm(0, 0, 60, 0), 111.19492578320205);
    // Same one degree of latitude as above, yet 68.70 miles is about 110.56 km, not 111.19.
    EXPECT_DOUBLE_EQ(GPSUnits::getDistanceFromLatLonAtMinutesInMiles(0, 0, 60, 0), 68.7011572149249);
    EXPECT_EQ(GPSUnits::getDistanceFromLatLonAtMinutesInKm(1234.5, -567.8, 1234.5, -567.8), 0.0);
    EXPECT_EQ(GPSUnits::getDistanceFromLatLonAtMinutesInMiles(1234.5, -567.8, 1234.5, -567.8), 0.0);
    // Symmetric in the two points.
    EXPECT_DOUBLE_EQ(GPSUnits::getDistanceFromLatLonAtMinutesInKm(2887.0, 691.0, 2890.5, 700.25),
                     GPSUnits::getDistanceFromLatLonAtMinutesInKm(2890.5, 700.25, 2887.0, 691.0));
}

TEST(GPSUnits, KnotConversionsUseTheStoredFactor)
{
    EXPECT_DOUBLE_EQ(GPSUnits::meterKnotToMilesPerHour(10), 11.507790088653564);
    // The stored factor gives slightly less than the 18.52 of an exact nautical mile, so swapping
    // in an exact constant breaks this.
    EXPECT_DOUBLE_EQ(GPSUnits::meterKnotToKmsPerHour(10), 18.519992932434082);
    EXPECT_EQ(GPSUnits::meterKnotToKmsPerHour(0), 0.0);
}

TEST(GPSUnits, TrackDistanceSumsEveryLeg)
{
    auto at = [](double latMinutes, double lonMinutes) {
        auto fix = std::make_shared<GPSPosition>();
        fix->setLatitude(latMinutes);
        fix->setLongtitude(lonMinutes);
        return fix;
    };
    EXPECT_EQ(GPSPosition::totalKms({}), 0.0);
    EXPECT_EQ(GPSPosition::totalKms({at(10, 10)}), 0.0);
    // The repeated point adds a leg of length zero, so the sum is one degree out and one back.
    const GPSPositionList track{at(0, 0), at(60, 0), at(60, 0), at(0, 0)};
    EXPECT_NEAR(GPSPosition::totalKms(track), 2 * 111.19492578320205, 1e-9);
    EXPECT_NEAR(GPSPosition::totalMiles(track), 2 * 68.7011572149249, 1e-9);
}
