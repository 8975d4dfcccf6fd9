/*
 * Computes distances between two positions in minutes of arc, and converts knots. The two distance
 * methods are separate formulas on different earth models, so their results differ slightly by
 * more than the unit. The anonymous helpers serve only the kilometre version.
 */
#include "gps/GPSUnits.h"

#include <cmath>

namespace orbalo {

namespace {

constexpr double kDegreeToRadian = 0.017453292519943295;

float toFloat(double v)
{
    return static_cast<float>(v);
}

// Half-angle sine of a difference in degrees, with the single-precision roundings.
double halfSine(double deltaDegrees)
{
    // Narrowing to float both before and after the conversion to radians is part of the result;
    // computing in double throughout would change the distances.
    const float radians = toFloat(static_cast<double>(toFloat(deltaDegrees)) * kDegreeToRadian);
    return std::sin(static_cast<double>(radians) * 0.5);
}

double cosineOfDegrees(double degrees)
{
    const float radians = toFloat(static_cast<double>(toFloat(degrees)) * kDegreeToRadian);
    return std::cos(static_cast<double>(radians));
}

} // namespace

double GPSUnits::getDistanceFromLatLonAtMinutesInKm(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 / 60.0;
    const double phi2 = lat2 / 60.0;
    const double lambda1 = lon1 / 60.0;
    const double lambda2 = lon2 / 60.0;
    const double s1 = halfSine(phi2 - phi1);
    const double s2 = halfSine(lambda2 - lambda1);
    const double c1 = cosineOfDegrees(phi1);
    const double c2 = cosineOfDegrees(phi2);
    const double a = s1 * s1 + c1 * c2 * s2 * s2;
    // One degree of latitude along a meridian (60 minutes) gives about 111.19 km here.
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * 6371.0;
}

double GPSUnits::getDistanceFromLatLonAtMinutesInMiles(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2)
        return 0.0;
    const auto radians = [](double minutes) { return (minutes / 60.0) * 3.141592653589793 / 180.0; };
    const double phi1 = radians(lat1);
    const double phi2 = radians(lat2);
    const double lambda1 = radians(lon1);
    const double lambda2 = radians(lon2);
    // The ellipsoid's two radii of curvature are taken at the mean latitude mu: m scales the
    // north-south difference to metres, n the east-west one, which also shrinks with the cosine of
    // mu.
    const double mu = (phi1 + phi2) / 2.0;
    const double sinMu = std::sin(mu);
    const double w2 = 1.0 - 0.006674 * sinMu * sinMu;
    const double w = std::sqrt(w2);
    const double m = 6334834.0 / (w * w * w);
    const double n = 6377397.0 / w;
    const double dy = m * (phi1 - phi2);
    const double dx = n * std::cos(mu) * (lambda1 - lambda2);
    return std::sqrt(dy * dy + dx * dx) / 1609.344;
}

double GPSUnits::meterKnotToMilesPerHour(double knots)
{
    return knots * kKnotToMph;
}

double GPSUnits::meterKnotToKmsPerHour(double knots)
{
    return knots * kKnotToMph * kMileInKm;
}

bool GPSUnits::isPlausibleSpeed(double knots)
{
    // Written as "at most the limit" so that NaN, which fails every ordered comparison, comes out
    // false. 539 knots is about 998 km/h and passes; 540 is just over 1000 and fails.
    return meterKnotToKmsPerHour(knots) <= kMaxPlausibleKmh;
}

} // namespace orbalo
