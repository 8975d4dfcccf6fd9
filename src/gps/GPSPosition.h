#pragma once
// One GPS fix. Latitude and longitude are kept in signed minutes of arc
// (degrees x 60 + minutes; north and east positive) once normalised.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

class GPSPosition;
using GPSPositionPtr = std::shared_ptr<GPSPosition>;
// A track: fixes in the order of the log's lines. Fixes are shared, so the
// route map's projection written into one holder is seen through every holder.
using GPSPositionList = std::vector<GPSPositionPtr>;

class GPSPosition {
public:
    GPSPosition() = default;

    // Builds a fix from raw NMEA values (ddmm.mmmm / dddmm.mmmm) and normalises it.
    static GPSPositionPtr positionFromLatitude(double latitude, double longtitude, const std::string& northOrSouth,
                                               const std::string& eastOrWest, int64_t timeInSecond, double meterKnot);

    // Converts latitude and longtitude from raw NMEA form to signed minutes.
    // Converts again when called twice.
    void normalizePostion();

    // "Latitude: %f - Longtitude: %f"
    std::string description() const;

    // Distance along a track (summed from the last pair back to the first).
    static double totalKms(const GPSPositionList& track);
    static double totalMiles(const GPSPositionList& track);

    double latitude() const { return latitude_; }
    void setLatitude(double v) { latitude_ = v; }
    double longtitude() const { return longtitude_; }
    void setLongtitude(double v) { longtitude_ = v; }
    double latitudeInFloat() const { return latitudeInFloat_; }
    void setLatitudeInFloat(double v) { latitudeInFloat_ = v; }
    double longtitudeInFloat() const { return longtitudeInFloat_; }
    void setLongtitudeInFloat(double v) { longtitudeInFloat_ = v; }
    const std::string& northOrSouth() const { return northOrSouth_; }
    void setNorthOrSouth(const std::string& v) { northOrSouth_ = v; }
    const std::string& eastOrWest() const { return eastOrWest_; }
    void setEastOrWest(const std::string& v) { eastOrWest_ = v; }
    int64_t timeInSecond() const { return timeInSecond_; }
    void setTimeInSecond(int64_t v) { timeInSecond_ = v; }
    double meterKnot() const { return meterKnot_; }
    void setMeterKnot(double v) { meterKnot_ = v; }

private:
    double latitude_ = 0;
    double longtitude_ = 0;
    double latitudeInFloat_ = 0;
    double longtitudeInFloat_ = 0;
    std::string northOrSouth_ = "N";
    std::string eastOrWest_ = "E";
    int64_t timeInSecond_ = 0;
    double meterKnot_ = 0;
};

} // namespace orbalo
