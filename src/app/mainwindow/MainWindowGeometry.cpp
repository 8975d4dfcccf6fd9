/*
 * Places fixed-size frames by plain arithmetic on the sizes passed in; y grows upwards from the
 * bottom edge, so callers flip it for Qt.
 */
#include "app/mainwindow/MainWindowGeometry.h"

#include "common/ORBUtility.h"

namespace mainwindowgeometry {

ORBRect initialWindowFrame(const std::optional<ORBRect>& screen)
{
    const double halfW = kWindowSize.width / 2;
    const double halfH = kWindowSize.height / 2;
    if (!screen)
        return {-halfW, -halfH, kWindowSize.width, kWindowSize.height};
    // A 1920 x 1040 screen at the origin gives x = 960 - 505 = 455 and y = 520 - 351 = 169.
    return {screen->x + screen->width / 2 - halfW, screen->y + screen->height / 2 - halfH, kWindowSize.width,
            kWindowSize.height};
}

ORBRect routeMapFrame(const ORBSize& container)
{
    const ORBRect e = ORBUtility::getMovieExportFrameInContainer({0, 0, container.width, container.height}, 1.7777778f);
    return {e.x + e.width * 19 / 24, e.y + e.height * 17 / 27, e.width * 25 / 96, e.height * 10 / 27};
}

ORBRect oneLayoutPanelFrame(const ORBSize& window)
{
    return {window.width - kRightPanelWidth, 0, kRightPanelWidth, window.height};
}

} // namespace mainwindowgeometry
