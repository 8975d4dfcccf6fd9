#pragma once
// The main window's constants and frames, with the bottom-left origin of the
// rest of the program (screen frames too); the window code converts them once.
#include "common/Geometry.h"

#include <optional>

namespace orbalo {

namespace mainwindowgeometry {

inline constexpr Size kWindowSize{1010, 702};
inline constexpr Size kMinimumSize{880, 482};
// The right-hand panel's width, at the window's right edge.
inline constexpr double kRightPanelWidth = 243;

// The first-run frame: centred on the screen (origin (-505, -351) without one).
Rect initialWindowFrame(const std::optional<Rect>& screen);

// The route-map window inside the player container (container coordinates):
// the 16:9 frame (x, y, w, h) of the container, then
// (x + w * 19/24, y + h * 17/27, w * 25/96, h * 10/27).
Rect routeMapFrame(const Size& container);

// The one-movie panel for a window of W x H: (W - 243, 0, 243, H).
Rect oneLayoutPanelFrame(const Size& window);

} // namespace mainwindowgeometry

} // namespace orbalo
