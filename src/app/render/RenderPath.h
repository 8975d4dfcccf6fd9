#pragma once
// The window's way to the shared render path: the pictures the players show,
// their boxes in the default layout and the route map, all made by the same
// code as still pictures and the export.
#include "common/Geometry.h"
#include "render/ExportJobDescription.h"

#include <QImage>
#include <QSize>

#include <vector>

struct OverlayState;

namespace renderpath {

// Movie `index` of the job at timeline time t, fitted into a picture of the
// given size (mirrored when the movie is). Null when it cannot be made.
QImage moviePicture(const ExportJobDescription& job, size_t index, double t, QSize size);

// The movies' boxes in the default layout, placed in the container's 16:9
// frame (bottom-left origin, container coordinates).
std::vector<ORBRect> playerBoxes(const ExportJobDescription& job, ORBSize container);

// The route map of an overlay state at timeline time t, drawn into a
// transparent picture of the given size.
QImage routeMapPicture(const OverlayState& state, double t, QSize size);

} // namespace renderpath
