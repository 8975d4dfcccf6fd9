#pragma once
// Geometry of an exported frame: the movie boxes of each layout, the fitting
// rule and the overlay rectangles. Rectangles have a bottom-left origin.
#include "common/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

// Fits a picture of aspect ratio (width / height) into the box: the full width
// when the picture is relatively wider (centred vertically unless alignBottom),
// otherwise the full height (centred horizontally unless alignRight). Results
// are rounded to 32-bit floats.
ORBRect rectangleInContainer(const ORBRect& box, float ratio, bool alignBottom, bool alignRight);

// One movie of the layout: its aspect (already exchanged for portrait movies).
struct LayoutMovie {
    float ratio = 16.0f / 9.0f;
};

// The boxes of the movies (at most four) for layout direction d in an output
// of W x H; a movie the layout gives no place keeps an all-zero box.
// With one movie the direction is not used.
std::vector<ORBRect> exportMovieBoxes(const std::vector<LayoutMovie>& movies, int64_t direction, ORBSize output,
                                      bool overlaysShown);

// The overlay rectangles for layout direction d, scaled to the output.
struct ExportOverlayRects {
    ORBRect speedMeter;
    ORBRect averageSpeed;
    ORBRect distance;
    ORBRect elapsedTime;
    ORBRect totalTime;
    ORBRect title;
    ORBRect date;         // only with d = 1
    ORBRect time;         // only with d = 1
    ORBRect dateTimePlate; // with any other d
    ORBRect routeMap;
    bool vertical = false; // d = 1
};
ExportOverlayRects exportOverlayRects(int64_t direction, ORBSize output);

// The output scale from the 1920 x 1080 reference picture, as 32-bit floats.
inline float exportScaleX(ORBSize output) { return float(output.width) / 1920.0f; }
inline float exportScaleY(ORBSize output) { return float(output.height) / 1080.0f; }
