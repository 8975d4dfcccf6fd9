#pragma once
// The meter overlays of the main GPS movie: nine layers added to a parent
// layer, themed (type A, B or C and a parameter layout) and laid out inside the
// picture's rectangle, and fed once per frame as a function of its time.
#include "overlay/ORBOverlayFeed.h"
#include "overlay/ORBThemeDateTimeLayer.h"
#include "overlay/ORBThemeParamLayer.h"
#include "overlay/ORBThemeTitleLayer.h"
#include "overlay/ORBThemeVelocimeterLayer.h"

class ORBGPSOpenGLView;

class ORBThemeController {
public:
    // The shared controller, made once on first use.
    static ORBThemeController& themeController();

    // Controllers of their own are for tests and tools; the application uses the shared one.
    ORBThemeController();

    void setParentLayer(const ORBLayerPtr& parent) { parentLayer_ = parent; }
    const ORBLayerPtr& parentLayer() const { return parentLayer_; }

    // Stores both and applies them to all nine layers; true.
    bool loadThemeType(long long type, long long layout);
    // Lays the layers out inside the picture's rectangle (parent coordinates,
    // origin at the bottom left). gpsShown: the content list has a track and the
    // user shows it; otherwise the parameters, title and plates are hidden and
    // the speed meter shrinks to nothing.
    void updateThemeLayout(const ORBRect& picture, bool gpsShown);
    // Draws the title above everything added to the parent since.
    void reorderTitleLayer();

    // The per-frame feeding: texts of the duration, distance, time and
    // date-and-time layers and the speed meter, for the frame's time. The route
    // map (may be none) moves to the track time and supplies speed and distance.
    void feedFrame(const ORBOverlayFrameInput& input, ORBGPSOpenGLView* routeMap);
    // The date and the date-and-time plate's date (after a track load).
    void setDisplayDate(const QDateTime& displayDate, const QTimeZone& zone);
    // The unit changed: average speed and distance rewritten at once.
    void updateParamUnitString(bool metric, const ORBGPSOpenGLView* routeMap);
    // The distance text for a distance in the unit.
    void setDistance(double distance, bool metric);

    const ORBThemeParamLayerPtr& averageSpeedLayer() const { return averageSpeedLayer_; }
    const ORBThemeParamLayerPtr& distanceLayer() const { return distanceLayer_; }
    const ORBThemeParamLayerPtr& timeLayer() const { return timeLayer_; }
    const ORBThemeParamLayerPtr& durationTimeLayer() const { return durationTimeLayer_; }
    const ORBThemeParamLayerPtr& totalTimeLayer() const { return totalTimeLayer_; }
    const ORBThemeParamLayerPtr& dateTimeLayer() const { return dateTimeLayer_; }
    const ORBThemeVelocimeterLayerPtr& velocimeterLayer() const { return velocimeterLayer_; }
    const ORBThemeTitleLayerPtr& titleLayer() const { return titleLayer_; }
    const ORBThemeDateTimeLayerPtr& dateTimeDateTakenLayer() const { return dateTimeDateTakenLayer_; }
    long long currentThemeParamLayoutDirection() const { return currentThemeParamLayoutDirection_; }
    long long currentMeterThemeType() const { return currentMeterThemeType_; }

    // The nine layers in the order they are added to the parent (drawing order).
    std::vector<ORBLayerPtr> layersInDrawingOrder() const;

private:
    ORBLayerPtr parentLayer_;
    ORBThemeParamLayerPtr averageSpeedLayer_;
    ORBThemeParamLayerPtr distanceLayer_;
    ORBThemeParamLayerPtr timeLayer_;
    ORBThemeParamLayerPtr durationTimeLayer_;
    ORBThemeParamLayerPtr totalTimeLayer_;
    ORBThemeParamLayerPtr dateTimeLayer_;
    ORBThemeVelocimeterLayerPtr velocimeterLayer_;
    ORBThemeTitleLayerPtr titleLayer_;
    ORBThemeDateTimeLayerPtr dateTimeDateTakenLayer_;
    long long currentThemeParamLayoutDirection_ = 0;
    long long currentMeterThemeType_ = 0;
};
