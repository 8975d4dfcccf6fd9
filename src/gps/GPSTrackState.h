#pragma once
// The state of a track at a play time (current speed, distance so far), its
// maximum and average speed and its projection into the route map's drawing
// space. Holds no drawing: the route map view owns or derives from it and
// answers the hooks (redraw, speed meter maximum, overlay feeding).
#include "gps/GPSPosition.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orbalo {

class GPSTrackState {
public:
    // Half-widths of the projected track: the larger extent spans 300 units
    // across or 260 units up.
    static constexpr double kProjectedWidth = 300.0;
    static constexpr double kProjectedHeight = 260.0;

    GPSTrackState();
    virtual ~GPSTrackState() = default;
    GPSTrackState(const GPSTrackState&) = default;
    GPSTrackState& operator=(const GPSTrackState&) = default;

    // Stores the track in a list of its own (same fix objects) and projects it
    // into drawing space, writing latitudeInFloat/longtitudeInFloat of the
    // shared fixes; then trackDidChange(getMaxSpeed()) and requestRedraw().
    void setPosList(const std::optional<GPSPositionList>& track);

    // Moves to the time t (seconds on the movie's time axis; the recording
    // second of day is added) and feeds the overlays when the time moved.
    // With no track, currentTime becomes t itself and nothing is fed.
    void setCurrentTime(int64_t t);
    // The same without feeding any overlay (the export's copy).
    void exportSetCurrentTime(int64_t t);
    // Recomputes speeds and distances from posList and currentTime.
    void updateSpeed();

    // Maximum speed of the track in the unit of the speed setting (or the given unit).
    float getMaxSpeed() const;
    float getMaxSpeed(bool kmh) const;
    double getAverageSpeedKMH() const;
    double getAverageSpeedMPH() const;

    const std::optional<GPSPositionList>& posList() const { return posList_; }
    int64_t currentTime() const { return currentTime_; }
    double currentSpeedMPH() const { return currentSpeedMPH_; }
    double currentSpeedKMH() const { return currentSpeedKMH_; }
    double currentTotalMiles() const { return currentTotalMiles_; }
    double currentTotalKms() const { return currentTotalKms_; }

    // Where the recording second of day of the main GPS movie comes from
    // (0 when unset), and the speed unit (default: the user's setting).
    void setRecordingSecondOfDaySource(std::function<int64_t()> source) { secondOfDaySource_ = std::move(source); }
    void setSpeedUnitSource(std::function<bool()> isMetric) { speedUnitSource_ = std::move(isMetric); }
    bool isMetric() const;

protected:
    virtual void requestRedraw() { }
    // The maximum speed for the speed meter, in the unit of the setting.
    virtual void trackDidChange(float /*maxSpeed*/) { }
    // Called by setCurrentTime after the time moved: speed to the speed meter
    // (currentSpeedKMH or currentSpeedMPH narrowed to float by isMetric()),
    // distance text to the distance layer.
    virtual void feedOverlays() { }

private:
    // Steps shared by setCurrentTime and exportSetCurrentTime; true when fed.
    bool moveToTime(int64_t t);

    std::optional<GPSPositionList> posList_;
    int64_t currentTime_ = 0;
    double currentSpeedMPH_ = -1.0;
    double currentSpeedKMH_ = -1.0;
    double currentTotalMiles_ = 0;
    double currentTotalKms_ = 0;
    std::function<int64_t()> secondOfDaySource_;
    std::function<bool()> speedUnitSource_;
};

} // namespace orbalo
