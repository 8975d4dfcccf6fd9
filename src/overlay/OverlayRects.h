#pragma once
// The overlay rectangles of a frame on the 1920 x 1080 reference picture,
// scaled to the picture: one place for the preview, the overlay sheet and the
// export. Rectangles have a bottom-left origin.
#include "common/Geometry.h"

#include <cstdint>

// A rectangle of the reference picture scaled by sx, sy.
inline ORBRect referenceRect(double x, double y, double w, double h, float sx, float sy)
{
    return {x * sx, y * sy, w * sx, h * sy};
}

// The overlay rectangles for layout direction d, scaled to the output.
struct OverlayRects {
    ORBRect speedMeter;
    ORBRect averageSpeed;
    ORBRect distance;
    ORBRect elapsedTime;
    ORBRect totalTime;
    ORBRect title;
    ORBRect date;          // only with d = 1
    ORBRect time;          // only with d = 1
    ORBRect dateTimePlate; // with any other d
    ORBRect routeMap;
    bool vertical = false; // d = 1
};
OverlayRects overlayRects(int64_t direction, ORBSize output);

// The output scale from the 1920 x 1080 reference picture, as 32-bit floats.
inline float referenceScaleX(ORBSize output)
{
    return float(output.width) / 1920.0f;
}
inline float referenceScaleY(ORBSize output)
{
    return float(output.height) / 1080.0f;
}
