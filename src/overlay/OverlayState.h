#pragma once
// The overlays' set-up as a value: theme, layout, title, units, the main GPS
// movie's track and dates. The preview, still pictures, the overlay sheet and
// the export build their overlay layers from it and feed them a timeline time
// the same way, so all of them show the same values at the same time.
#include "gps/GPSPosition.h"

#include <QDateTime>
#include <QSize>
#include <QTimeZone>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orbalo {

class MeterOverlays;
class RouteMap;

struct OverlayState {
    int64_t theme = 0;       // A, B, C
    int64_t paramLayout = 0; // 0 to 6
    std::string title;
    bool shown = false; // a track exists and the user shows it
    bool metric = true;
    std::optional<GPSPositionList> track; // the main GPS movie's track
    double gpsStart = 0;                  // the main GPS movie's start point
    double duration = 0;                  // the timeline's length
    std::optional<QDateTime> displayDate; // of the main GPS movie
    QTimeZone zone = QTimeZone::utc();
    int64_t recordingSecondOfDay = 0; // of the main GPS movie
    // The text of the total time plate; empty: the duration's.
    std::string totalTimeText;
};

// Sets a theme controller and its route map up from a state for a picture size.
void setUpOverlays(MeterOverlays& controller, RouteMap& routeMap, const OverlayState& state, QSize picture);
// Sets every overlay's value for a timeline time.
void feedOverlays(MeterOverlays& controller, RouteMap* routeMap, const OverlayState& state, double timelineTime);

// A theme controller and a route map of their own, set up from a state for a
// picture size (the route map in its export place). Nothing is shared with any
// other set, so an export can work on one while the preview changes its own.
class OverlayLayers {
public:
    OverlayLayers(const OverlayState& state, QSize picture);
    ~OverlayLayers();
    OverlayLayers(const OverlayLayers&) = delete;
    OverlayLayers& operator=(const OverlayLayers&) = delete;

    void feed(double timelineTime) { feedOverlays(*controller_, routeMap_.get(), state_, timelineTime); }

    const OverlayState& state() const { return state_; }
    MeterOverlays& controller() { return *controller_; }
    const MeterOverlays& controller() const { return *controller_; }
    RouteMap* routeMap() { return routeMap_.get(); }
    const RouteMap* routeMap() const { return routeMap_.get(); }

private:
    OverlayState state_;
    std::unique_ptr<MeterOverlays> controller_;
    std::unique_ptr<RouteMap> routeMap_;
};

} // namespace orbalo
