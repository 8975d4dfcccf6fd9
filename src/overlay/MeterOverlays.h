#pragma once
// The meter overlays of the main GPS movie: nine layers added to a parent
// layer, themed (type A, B or C and a parameter layout) and laid out inside the
// picture's rectangle, and fed once per frame as a function of its time.
#include "overlay/OverlayFeed.h"
#include "overlay/DateTimeLayer.h"
#include "overlay/ParameterLayer.h"
#include "overlay/TitleLayer.h"
#include "overlay/SpeedMeterLayer.h"

namespace orbalo {

class RouteMap;

class MeterOverlays {
public:
    // The shared controller, made once on first use.
    static MeterOverlays& themeController();

    // Controllers of their own are for tests and tools; the application uses the shared one.
    MeterOverlays();

    void setParentLayer(const LayerPtr& parent) { parentLayer_ = parent; }
    const LayerPtr& parentLayer() const { return parentLayer_; }

    // Stores both and applies them to all nine layers; true.
    bool loadThemeType(long long type, long long layout);
    // Lays the layers out inside the picture's rectangle (parent coordinates,
    // origin at the bottom left). gpsShown: the content list has a track and the
    // user shows it; otherwise the parameters, title and plates are hidden and
    // the speed meter shrinks to nothing.
    void updateThemeLayout(const Rect& picture, bool gpsShown);
    // Draws the title above everything added to the parent since.
    void reorderTitleLayer();

    // The per-frame feeding: texts of the duration, distance, time and
    // date-and-time layers and the speed meter, for the frame's time. The route
    // map (may be none) moves to the track time and supplies speed and distance.
    void feedFrame(const OverlayFrameInput& input, RouteMap* routeMap);
    // The date and the date-and-time plate's date (after a track load).
    void setDisplayDate(const QDateTime& displayDate, const QTimeZone& zone);
    // The unit changed: average speed and distance rewritten at once.
    void updateParamUnitString(bool metric, const RouteMap* routeMap);
    // The distance text for a distance in the unit.
    void setDistance(double distance, bool metric);

    const ParameterLayerPtr& averageSpeedLayer() const { return averageSpeedLayer_; }
    const ParameterLayerPtr& distanceLayer() const { return distanceLayer_; }
    const ParameterLayerPtr& timeLayer() const { return timeLayer_; }
    const ParameterLayerPtr& durationTimeLayer() const { return durationTimeLayer_; }
    const ParameterLayerPtr& totalTimeLayer() const { return totalTimeLayer_; }
    const ParameterLayerPtr& dateTimeLayer() const { return dateTimeLayer_; }
    const SpeedMeterLayerPtr& velocimeterLayer() const { return velocimeterLayer_; }
    const TitleLayerPtr& titleLayer() const { return titleLayer_; }
    const DateTimeLayerPtr& dateTimeDateTakenLayer() const { return dateTimeDateTakenLayer_; }
    long long currentThemeParamLayoutDirection() const { return currentThemeParamLayoutDirection_; }
    long long currentMeterThemeType() const { return currentMeterThemeType_; }

    // The nine layers in the order they are added to the parent (drawing order).
    std::vector<LayerPtr> layersInDrawingOrder() const;

private:
    LayerPtr parentLayer_;
    ParameterLayerPtr averageSpeedLayer_;
    ParameterLayerPtr distanceLayer_;
    ParameterLayerPtr timeLayer_;
    ParameterLayerPtr durationTimeLayer_;
    ParameterLayerPtr totalTimeLayer_;
    ParameterLayerPtr dateTimeLayer_;
    SpeedMeterLayerPtr velocimeterLayer_;
    TitleLayerPtr titleLayer_;
    DateTimeLayerPtr dateTimeDateTakenLayer_;
    long long currentThemeParamLayoutDirection_ = 0;
    long long currentMeterThemeType_ = 0;
};

} // namespace orbalo
