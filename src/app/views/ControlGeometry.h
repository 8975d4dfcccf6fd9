#pragma once
// Frames inside the image controls, with the bottom-left origin of the rest of
// the program; the widgets flip them once when they draw.
#include "common/Geometry.h"

namespace orbalo {

namespace controlgeometry {

// ImageButton of width w and height h.
inline Rect buttonCaptionFrame(double w, double h)
{
    return {5, h / 2 - 20, w, 28};
}
inline Rect buttonLongCaptionFrame(double w, double h)
{
    return {10, h / 2 - 15, w - 10, 28};
}
inline Rect buttonIconFrame(double h, Size icon)
{
    return {5, h / 2 - 6, icon.width, icon.height};
}

// RateButton of width w and height h.
inline Rect comboTitleFrame(double w, double h)
{
    return {0, h - 12, w, 10};
}
inline Rect comboValueFrame(double w, double h)
{
    return {0, h - 27, w, 14};
}

// A push button fitted to its title: the larger of the minimum width and the
// fitted width plus 20, the right edge kept.
inline Rect autoresizedButtonFrame(const Rect& frame, double fittedWidth, double minWidth)
{
    const double width = fittedWidth + 20 > minWidth ? fittedWidth + 20 : minWidth;
    return {frame.x - (width - frame.width), frame.y, width, frame.height};
}

} // namespace controlgeometry

} // namespace orbalo
