#pragma once
// The main window's constants and frames, with the bottom-left origin of the
// rest of the program (screen frames too); the window code converts them once.
#include "common/Geometry.h"

#include <optional>

namespace mainwindowgeometry {

inline constexpr ORBSize kWindowSize{1010, 702};
inline constexpr ORBSize kMinimumSize{880, 482};
// The right-hand panel's width, at the window's right edge.
inline constexpr double kRightPanelWidth = 243;

// The first-run frame: centred on the screen (origin (-505, -351) without one).
ORBRect initialWindowFrame(const std::optional<ORBRect>& screen);

// The route-map window inside the player container (container coordinates):
// the 16:9 frame (x, y, w, h) of the container, then
// (x + w * 19/24, y + h * 17/27, w * 25/96, h * 10/27).
ORBRect routeMapFrame(const ORBSize& container);

// The one-movie panel for a window of W x H: (W - 243, 0, 243, H).
ORBRect oneLayoutPanelFrame(const ORBSize& window);

} // namespace mainwindowgeometry
