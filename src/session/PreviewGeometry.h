#pragma once
// Where the preview shows what: the movies' boxes and the route map, made by
// the same code as still pictures and the export.
#include "common/Geometry.h"
#include "render/ExportJobDescription.h"

#include <QImage>
#include <QSize>

#include <vector>

struct OverlayState;

namespace previewgeometry {

// The movies' boxes in the default layout, placed in the container's 16:9
// frame (bottom-left origin, container coordinates).
std::vector<ORBRect> playerBoxes(const ExportJobDescription& job, ORBSize container);

// The route map of an overlay state at timeline time t, drawn into a
// transparent picture of the given size.
QImage routeMapPicture(const OverlayState& state, double t, QSize size);

} // namespace previewgeometry
