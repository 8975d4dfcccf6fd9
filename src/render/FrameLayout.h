#pragma once
// Geometry of a composed frame, for the preview and the export alike: the
// movie boxes of each layout and the fitting rule (the overlay rectangles are
// in overlay/OverlayRects.h). Rectangles have a bottom-left origin.
#include "common/Geometry.h"
#include "overlay/OverlayRects.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orbalo {

// Fits a picture of aspect ratio (width / height) into the box: the full width
// when the picture is relatively wider (centred vertically unless alignBottom),
// otherwise the full height (centred horizontally unless alignRight). Results
// are rounded to 32-bit floats.
Rect rectangleInContainer(const Rect& box, float ratio, bool alignBottom, bool alignRight);

// One movie of the layout: its aspect (already exchanged for portrait movies).
struct LayoutMovie {
    float ratio = 16.0f / 9.0f;
};

// The boxes of the movies (at most four) for layout direction d in an output
// of W x H; a movie the layout gives no place keeps an all-zero box.
// With one movie the direction is not used.
std::vector<Rect> movieBoxes(const std::vector<LayoutMovie>& movies, int64_t direction, Size output,
                             bool overlaysShown);

} // namespace orbalo
