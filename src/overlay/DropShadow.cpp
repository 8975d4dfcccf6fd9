/*
 * Copies the picture's alpha, shifted, into an integer plane, blurs that plane with repeated box
 * passes and composites it as black beneath the existing pixels. The plane is complete before any
 * pixel is written, so the result can go back into the same image. Shadow parts that fall outside
 * the picture are cut off.
 */
#include "overlay/DropShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbalo {

namespace {

// One box-blur pass of the given radius along rows (stride 1) or columns.
void boxBlur(std::vector<int>& data, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0) {
        return;
    }
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    const int window = 2 * radius + 1;
    // Results overwrite the data in place while the window still needs the old values, hence the
    // copy of each line.
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        int* base = data.data() + (horizontal ? l * width : l);
        for (int i = 0; i < length; ++i) {
            line[i] = base[i * step];
        }
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < length) {
                sum += line[i];
            }
        }
        for (int i = 0; i < length; ++i) {
            // Adding half the window rounds to nearest: sum 13 over 5 gives 3. Samples beyond the
            // ends count as 0 while the divisor stays, so the blur fades at the borders.
            base[i * step] = (sum + window / 2) / window;
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) {
                sum -= line[out];
            }
            if (in < length) {
                sum += line[in];
            }
        }
    }
}

} // namespace

void applyDropShadow(QImage& image, int dx, int dy, double radius, double opacity)
{
    if (opacity <= 0 || image.isNull()) {
        return;
    }
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= h) {
            continue;
        }
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(sy));
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < w) {
                alpha[static_cast<size_t>(y) * w + x] = qAlpha(src[sx]);
            }
        }
    }
    // Three box passes approximate a Gaussian of sigma = radius / 2.
    const double sigma = radius / 2.0;
    // Solves 3 × ((2r + 1)² - 1) / 12 = sigma² for r, the variance of three passes. Radius 4 gives
    // sigma 2 and r = 1.56, rounded to 2.
    const int box = std::max(0, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, w, h, box, true);
        boxBlur(alpha, w, h, box, false);
    }
    // With 256 as full opacity, the shift by 8 below keeps an alpha of 255 at 255.
    const int scaledOpacity = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int* a = alpha.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int shadow = (a[x] * scaledOpacity) >> 8;
            if (shadow == 0) {
                continue;
            }
            const QRgb p = row[x];
            const int top = qAlpha(p);
            // Only the share that the pixel leaves uncovered shows: alpha 200 over shadow 128 adds
            // 128 × 55 / 255 = 27, making 227. Black adds no colour, so the premultiplied channels
            // stay as they are.
            const int under = shadow * (255 - top) / 255;
            row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), std::min(255, top + under));
        }
    }
}

} // namespace orbalo
