#pragma once
// Where the preview shows what: the export's frame (the 1920 x 1080 reference
// picture), scaled into the largest 16:9 frame of the player container. The
// movies' boxes and the route map's frame come from the export's own layout
// (render/FrameLayout, overlay/OverlayRects), so the preview shows, scaled,
// what the export writes.
#include "common/Geometry.h"
#include "render/ExportJobDescription.h"

#include <vector>

namespace orbalo {

namespace previewgeometry {

// The frame the preview's picture fills: the largest 16:9 rectangle centred
// in the container (bottom-left origin, container coordinates).
Rect pictureFrame(Size container);

// The scale of the reference picture in that frame: its width / 1920, as a
// 32-bit float.
float referenceScale(const Rect& frame);

// A rectangle of the reference picture placed in the frame.
Rect inFrame(const Rect& reference, const Rect& frame);

// The movies' boxes: the export's boxes on the reference picture placed in the
// container's frame (all zero for a movie the layout gives no place).
std::vector<Rect> playerBoxes(const ExportJobDescription& job, Size container);

// The route map's frame: the export's route-map rectangle placed likewise.
Rect routeMapFrame(const ExportJobDescription& job, Size container);

} // namespace previewgeometry

} // namespace orbalo
