#pragma once

namespace orbalo {

// Distances between fixes and speed unit conversions. Coordinates are in
// signed minutes of arc, as GPSPosition stores them.

class GPSUnits {
public:
    // Stored knot-to-mph factor: 1.150779 narrowed to single precision and widened again.
    static constexpr double kKnotToMph = static_cast<double>(1.150779f);
    static constexpr double kMileInKm = 1.609344;

    // Haversine on a sphere of radius 6371 km, with the single-precision steps of the track meters.
    static double getDistanceFromLatLonAtMinutesInKm(double lat1, double lon1, double lat2, double lon2);
    // Hubeny's formula on the Bessel ellipsoid, in statute miles. Not the km result converted.
    static double getDistanceFromLatLonAtMinutesInMiles(double lat1, double lon1, double lat2, double lon2);

    static double meterKnotToMilesPerHour(double knots);
    static double meterKnotToKmsPerHour(double knots);

    // Speeds above this are receiver glitches, not movement: the meters ignore them.
    static constexpr double kMaxPlausibleKmh = 1000.0;
    // False for a speed (in knots) the meters ignore: above kMaxPlausibleKmh, or not a number.
    static bool isPlausibleSpeed(double knots);
};

} // namespace orbalo
