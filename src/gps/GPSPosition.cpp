/*
 * Builds fixes from raw receiver values and adds up the distance along a track. Raw coordinates
 * pack degrees and minutes into one number, so they are unpacked to plain minutes and given a sign
 * before other code uses them. The distance totals rely on that normalised form.
 */
#include "gps/GPSPosition.h"

#include "gps/GPSUnits.h"

#include <cstdio>

namespace orbalo {

namespace {

// Raw ddmm.mmmm to minutes: whole degrees x 60 plus the minutes part.
double rawToMinutes(double raw)
{
    // 4807.038 means 48 degrees 7.038 minutes: the quotient 48.07038 is cut to 48, and 48 x 60 +
    // 7.038 gives 2887.038.
    const double quotient = raw / 100.0;
    // Whole degrees as a 32-bit integer; values beyond its range saturate
    // instead of overflowing (no receiver writes such values).
    int32_t degrees;
    // True only for NaN, which must not reach the integer cast. The result is still NaN through
    // raw, so a caller's range check can reject it.
    if (!(quotient == quotient))
        degrees = 0;
    else if (quotient >= 2147483647.0)
        degrees = INT32_MAX;
    else if (quotient <= -2147483648.0)
        degrees = INT32_MIN;
    else
        degrees = static_cast<int32_t>(quotient);
    return degrees * 60.0 + (raw - degrees * 100.0);
}

} // namespace

GPSPositionPtr GPSPosition::positionFromLatitude(double latitude, double longtitude, const std::string& northOrSouth,
                                                 const std::string& eastOrWest, int64_t timeInSecond, double meterKnot)
{
    auto position = std::make_shared<GPSPosition>();
    position->setLatitude(latitude);
    position->setLongtitude(longtitude);
    position->setNorthOrSouth(northOrSouth);
    position->setEastOrWest(eastOrWest);
    position->setTimeInSecond(timeInSecond);
    position->setMeterKnot(meterKnot);
    // Must come after the setters, since it reads both the raw coordinates and the hemisphere
    // letters.
    position->normalizePostion();
    return position;
}

void GPSPosition::normalizePostion()
{
    latitude_ = rawToMinutes(latitude_);
    // The sign is applied after unpacking. Any text other than "S", even an empty one, counts as
    // north.
    if (northOrSouth_ == "S")
        latitude_ = -latitude_;
    longtitude_ = rawToMinutes(longtitude_);
    if (eastOrWest_ == "W")
        longtitude_ = -longtitude_;
}

std::string GPSPosition::description() const
{
    char text[128];
    std::snprintf(text, sizeof text, "Latitude: %f - Longtitude: %f", latitude_, longtitude_);
    return text;
}

double GPSPosition::totalKms(const GPSPositionList& track)
{
    double total = 0;
    // The test compares before the decrement, so i runs from the last index down to 1 and i - 1
    // stays valid. A track of no fixes or one gives 0.
    for (size_t i = track.size(); i-- > 1;)
        total += GPSUnits::getDistanceFromLatLonAtMinutesInKm(track[i - 1]->latitude(), track[i - 1]->longtitude(),
                                                              track[i]->latitude(), track[i]->longtitude());
    return total;
}

double GPSPosition::totalMiles(const GPSPositionList& track)
{
    double total = 0;
    for (size_t i = track.size(); i-- > 1;)
        total += GPSUnits::getDistanceFromLatLonAtMinutesInMiles(track[i - 1]->latitude(), track[i - 1]->longtitude(),
                                                                 track[i]->latitude(), track[i]->longtitude());
    return total;
}

} // namespace orbalo
