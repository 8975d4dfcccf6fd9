/*
 * Computes where each movie goes in an output picture. movieBoxes picks the places of a layout
 * direction, mostly written in 1920 x 1080 coordinates and scaled to the output, and fits each
 * movie into its place by its aspect ratio. The origin is bottom-left, so a larger y is higher up.
 */
#include "render/FrameLayout.h"

#include <algorithm>
#include <cstddef>

namespace orbalo {

namespace {

Rect ref(double x, double y, double w, double h, float sx, float sy)
{
    return referenceRect(x, y, w, h, sx, sy);
}

Rect fit(const Rect& box, float ratio, bool alignBottom = false, bool alignRight = false)
{
    return rectangleInContainer(box, ratio, alignBottom, alignRight);
}

} // namespace

Rect rectangleInContainer(const Rect& box, float ratio, bool alignBottom, bool alignRight)
{
    const float b = float(box.width / box.height);
    double x = box.x, y = box.y, w, h;
    // A ratio of 2 in a 960 x 540 box gives 960 x 480, moved up 30; a ratio of 4/3 gives 720 x
    // 540, moved right 120.
    if (ratio > b) {
        w = box.width;
        h = box.width / ratio;
        if (!alignBottom)
            y = box.y + (box.height - h) / 2;
    } else {
        h = box.height;
        w = ratio * box.height;
        if (alignRight)
            x = box.x + (box.width - w);
        else
            x = box.x + (box.width - w) / 2;
    }
    return {float(x), float(y), float(w), float(h)};
}

std::vector<Rect> movieBoxes(const std::vector<LayoutMovie>& movies, int64_t direction, Size output, bool overlaysShown)
{
    const size_t n = std::min<size_t>(movies.size(), 4);
    std::vector<Rect> boxes(n);
    if (n == 0)
        return boxes;
    const float sx = referenceScaleX(output);
    const float sy = referenceScaleY(output);
    auto r = [&](size_t i) { return movies[i].ratio; };
    auto set = [&](size_t i, const Rect& box, bool alignBottom = false, bool alignRight = false) {
        // Places beyond the movie count are skipped, so a case can list all of its places.
        if (i < n)
            boxes[i] = fit(box, r(i), alignBottom, alignRight);
    };
    const Rect whole{0, 0, output.width, output.height};
    if (n == 1) {
        set(0, whole);
        return boxes;
    }
    switch (direction) {
    case 0:
        // Directions 0 to 2 place nothing for three or four movies, and every box stays zero.
        if (n == 2) {
            set(0, ref(0, 270, 960, 540, sx, sy));
            set(1, ref(960, 270, 960, 540, sx, sy));
        }
        break;
    case 1:
        if (n == 2) {
            set(0, ref(480, 540, 960, 540, sx, sy));
            set(1, ref(480, 0, 960, 540, sx, sy));
        }
        break;
    case 2:
        if (n == 2) {
            set(0, whole);
            // The inset's place ends 40 reference pixels from the top and right edges with
            // overlays, else it is the bottom right corner.
            if (overlaysShown)
                set(1, ref(1480, 670, 400, 370, sx, sy), false, true);
            else
                set(1, ref(1520, 0, 400, 370, sx, sy), true, true);
        }
        break;
    case 3:
        set(0, ref(0, 0, 1920, 540, sx, sy));
        set(1, ref(0, 540, 960, 540, sx, sy));
        set(2, ref(960, 540, 960, 540, sx, sy));
        break;
    case 4:
        set(0, ref(0, 0, 1920, 1080, sx, sy));
        set(1, ref(40, 770, 480, 270, sx, sy));
        set(2, ref(1400, 770, 480, 270, sx, sy));
        break;
    case 5: {
        // The band of 120 below the grid is in output pixels, not scaled.
        const float fullW = 1920.0f * sx;
        const float fullH = 1080.0f * sy;
        const float ch = (fullH - 120.0f) / 2.0f;
        // The side margins take the same share of the width as the band takes of the height, so a
        // cell keeps the output's aspect: at 1920 x 1080 it is 853.3 x 480.
        const float mx = (120.0f / fullH) * fullW / 2.0f;
        const float cw = (fullW - 2.0f * mx) / 2.0f;
        set(0, {mx, ch + 120.0f, cw, ch});
        set(1, {mx + cw, ch + 120.0f, cw, ch});
        set(2, {mx, 120.0, cw, ch});
        set(3, {mx + cw, 120.0, cw, ch});
        break;
    }
    case 6:
        set(0, ref(240, 0, 1440, 810, sx, sy));
        set(1, ref(240, 810, 480, 270, sx, sy));
        set(2, ref(720, 810, 480, 270, sx, sy));
        set(3, ref(1200, 810, 480, 270, sx, sy));
        break;
    // An unknown direction leaves every box zero.
    default: break;
    }
    return boxes;
}

} // namespace orbalo
