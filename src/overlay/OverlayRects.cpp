/*
 * Holds the plate, meter, title and map positions for both arrangements in 1920 x 1080 units and
 * scales them to the output. Width and height scale separately, so a picture of another shape
 * stretches the rectangles.
 */
#include "overlay/OverlayRects.h"

namespace orbalo {

OverlayRects overlayRects(int64_t direction, Size output)
{
    const float sx = referenceScaleX(output);
    const float sy = referenceScaleY(output);
    OverlayRects o;
    o.vertical = direction == 1;
    if (o.vertical) {
        // The right column stacks without gaps from the bottom: time 0 to 135, date to 270, total
        // time to 405, elapsed time to 540.
        o.speedMeter = referenceRect(0, 0, 500, 317, sx, sy);
        o.averageSpeed = referenceRect(0, 467, 400, 135, sx, sy);
        o.distance = referenceRect(0, 602, 400, 135, sx, sy);
        o.elapsedTime = referenceRect(1520, 405, 400, 135, sx, sy);
        o.totalTime = referenceRect(1520, 270, 400, 135, sx, sy);
        o.date = referenceRect(1520, 135, 400, 135, sx, sy);
        o.time = referenceRect(1520, 0, 400, 135, sx, sy);
        o.routeMap = referenceRect(1520, 640, 400, 440, sx, sy);
    } else {
        // Four 320-wide plates run from 466 to 1746, the span of the date and time plate above
        // them.
        o.speedMeter = referenceRect(0, 0, 1920, 317, sx, sy);
        o.averageSpeed = referenceRect(1106, 0, 320, 120, sx, sy);
        o.distance = referenceRect(1426, 0, 320, 120, sx, sy);
        o.elapsedTime = referenceRect(786, 0, 320, 120, sx, sy);
        o.totalTime = referenceRect(466, 0, 320, 120, sx, sy);
        o.dateTimePlate = referenceRect(466, 120, 1280, 45, sx, sy);
        o.routeMap = referenceRect(1420, 120, 500, 400, sx, sy);
    }
    o.title = referenceRect(0, 840, 1200, 200, sx, sy);
    return o;
}

} // namespace orbalo
