/*
 * Works out window and panel rectangles from the header's fixed sizes, either centring a frame or
 * anchoring it to a container.
 */
#include "app/mainwindow/MainWindowGeometry.h"

#include "common/Utility.h"

namespace orbalo {

namespace mainwindowgeometry {

Rect initialWindowFrame(const std::optional<Rect>& screen)
{
    const double halfW = kWindowSize.width / 2;
    const double halfH = kWindowSize.height / 2;
    if (!screen)
        return {-halfW, -halfH, kWindowSize.width, kWindowSize.height};
    // Half the window is taken from the screen's centre: a 1920 x 1080 screen at (0, 0) gives the
    // origin (455, 189).
    return {screen->x + screen->width / 2 - halfW, screen->y + screen->height / 2 - halfH, kWindowSize.width,
            kWindowSize.height};
}

Rect routeMapFrame(const Size& container)
{
    const Rect e = Utility::getMovieExportFrameInContainer({0, 0, container.width, container.height}, 1.7777778f);
    return {e.x + e.width * 19 / 24, e.y + e.height * 17 / 27, e.width * 25 / 96, e.height * 10 / 27};
}

Rect oneLayoutPanelFrame(const Size& window)
{
    return {window.width - kRightPanelWidth, 0, kRightPanelWidth, window.height};
}

} // namespace mainwindowgeometry

} // namespace orbalo
