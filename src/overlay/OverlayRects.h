#pragma once
// The overlay rectangles of a frame on the 1920 x 1080 reference picture,
// scaled to the picture: one place for the preview, the overlay sheet and the
// export. Rectangles have a bottom-left origin.
#include "common/Geometry.h"

#include <cstdint>

namespace orbalo {

// A rectangle of the reference picture scaled by sx, sy.
inline Rect referenceRect(double x, double y, double w, double h, float sx, float sy)
{
    return {x * sx, y * sy, w * sx, h * sy};
}

// The overlay rectangles for layout direction d, scaled to the output.
struct OverlayRects {
    Rect speedMeter;
    Rect averageSpeed;
    Rect distance;
    Rect elapsedTime;
    Rect totalTime;
    Rect title;
    Rect date;          // only with d = 1
    Rect time;          // only with d = 1
    Rect dateTimePlate; // with any other d
    Rect routeMap;
    bool vertical = false; // d = 1
};
OverlayRects overlayRects(int64_t direction, Size output);

// The output scale from the 1920 x 1080 reference picture, as 32-bit floats.
inline float referenceScaleX(Size output)
{
    return float(output.width) / 1920.0f;
}
inline float referenceScaleY(Size output)
{
    return float(output.height) / 1080.0f;
}

} // namespace orbalo
