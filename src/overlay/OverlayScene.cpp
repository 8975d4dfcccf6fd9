/*
 * Draws the theme controller's layers and the route map as one picture. A call to layout fixes the
 * sizes and the map's rectangle that render then uses, so it comes first and again whenever the
 * picture size changes.
 */
#include "overlay/OverlayScene.h"

#include "overlay/OverlayRects.h"

namespace orbalo {

OverlayScene::OverlayScene() : parent_(Layer::layer()), routeMap_(std::make_unique<RouteMap>(Rect{0, 0, 500, 400}))
{
    controller_.setParentLayer(parent_);
    // RouteMap's constructor attaches the shared MeterOverlays::themeController(); without this
    // line the map would feed its speeds there.
    routeMap_->setThemeController(&controller_);
}

Rect OverlayScene::routeMapRect(QSize picture, long long paramLayout)
{
    return overlayRects(paramLayout, {double(picture.width()), double(picture.height())}).routeMap;
}

void OverlayScene::layout(long long type, long long paramLayout, QSize picture, bool gpsShown)
{
    gpsShown_ = gpsShown;
    parent_->setFrame({0, 0, double(picture.width()), double(picture.height())});
    controller_.loadThemeType(type, paramLayout);
    controller_.updateThemeLayout({0, 0, double(picture.width()), double(picture.height())}, gpsShown);
    mapRect_ = routeMapRect(picture, paramLayout);
    routeMap_->setThemeParamLayout(paramLayout);
    routeMap_->setMeterThemeType(type);
    // Comes after the layout is set, because setFrame runs updateLayout, which reads it.
    routeMap_->setFrame({mapRect_.x, mapRect_.y, mapRect_.width, mapRect_.height});
}

void OverlayScene::render(QImage& picture)
{
    parent_->renderInto(picture, {0, 0, double(picture.width()), double(picture.height())});
    if (gpsShown_) {
        routeMap_->renderInto(picture, mapRect_);
    }
}

} // namespace orbalo
