#pragma once
// The overlays' set-up as a value: theme, layout, title, units, the main GPS
// movie's track and dates. The preview, still pictures and the export build
// their overlay layers from it and feed them a timeline time the same way.
#include "gps/ORBGPSPosition.h"

#include <QDateTime>
#include <QSize>
#include <QTimeZone>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ORBThemeController;
class ORBGPSOpenGLView;

struct OverlayState {
    int64_t theme = 0;       // A, B, C
    int64_t paramLayout = 0; // 0 to 6
    std::string title;
    bool shown = false; // a track exists and the user shows it
    bool metric = true;
    ORBGPSPositionList track;               // the main GPS movie's track (empty: none)
    double gpsStart = 0;                    // the main GPS movie's start point
    double duration = 0;                    // the timeline's length
    std::optional<QDateTime> displayDate;   // of the main GPS movie
    QTimeZone zone = QTimeZone::utc();
    int64_t recordingSecondOfDay = 0;       // of the main GPS movie
};

// A theme controller and a route map set up from a state for a picture size;
// fed per timeline time. Nothing is shared with any other set.
class OverlaySet {
public:
    OverlaySet(const OverlayState& state, QSize picture);
    ~OverlaySet();

    // Sets every overlay's value for a timeline time.
    void feed(double timelineTime);

    const OverlayState& state() const { return state_; }
    ORBThemeController& controller() { return *controller_; }
    const ORBThemeController& controller() const { return *controller_; }
    ORBGPSOpenGLView* routeMap() { return routeMap_.get(); }
    const ORBGPSOpenGLView* routeMap() const { return routeMap_.get(); }

private:
    OverlayState state_;
    std::unique_ptr<ORBThemeController> controller_;
    std::unique_ptr<ORBGPSOpenGLView> routeMap_;
};
