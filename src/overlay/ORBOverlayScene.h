#pragma once
// The whole overlay picture of one frame: the theme controller's layers in
// their parent and the route map over them, laid out for a picture size the
// way the preview places them (the map in its floating window's place).
#include "overlay/ORBGPSOpenGLView.h"
#include "overlay/ORBThemeController.h"

#include <QImage>

#include <memory>

class ORBOverlayScene {
public:
    // A scene with a controller of its own; its map feeds that controller.
    ORBOverlayScene();

    ORBThemeController& controller() { return controller_; }
    ORBGPSOpenGLView& routeMap() { return *routeMap_; }

    // Theme, layout and picture size; the map is shown when gpsShown.
    void layout(long long type, long long paramLayout, QSize picture, bool gpsShown);
    // The route map's rectangle on the picture (bottom-left origin).
    static ORBRect routeMapRect(QSize picture, long long paramLayout);

    // Draws the overlays over the picture (which must be picture-sized).
    void render(QImage& picture);

private:
    ORBThemeController controller_;
    ORBLayerPtr parent_;
    std::unique_ptr<ORBGPSOpenGLView> routeMap_;
    bool gpsShown_ = true;
    ORBRect mapRect_;
};
