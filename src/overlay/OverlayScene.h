#pragma once
// The whole overlay picture of one frame: the theme controller's layers in
// their parent and the route map over them, laid out for a picture size the
// way the preview places them (the map in its floating window's place).
#include "overlay/RouteMap.h"
#include "overlay/MeterOverlays.h"

#include <QImage>

#include <memory>

namespace orbalo {

class OverlayScene {
public:
    // A scene with a controller of its own; its map feeds that controller.
    OverlayScene();

    MeterOverlays& controller() { return controller_; }
    RouteMap& routeMap() { return *routeMap_; }

    // Theme, layout and picture size; the map is shown when gpsShown.
    void layout(long long type, long long paramLayout, QSize picture, bool gpsShown);
    // The route map's rectangle on the picture (bottom-left origin).
    static Rect routeMapRect(QSize picture, long long paramLayout);

    // Draws the overlays over the picture (which must be picture-sized).
    void render(QImage& picture);

private:
    MeterOverlays controller_;
    LayerPtr parent_;
    std::unique_ptr<RouteMap> routeMap_;
    bool gpsShown_ = true;
    Rect mapRect_;
};

} // namespace orbalo
