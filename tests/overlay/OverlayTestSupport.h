#pragma once
// Small helpers of the overlay tests.
#include "common/Geometry.h"

#include <QImage>
#include <gtest/gtest.h>

namespace orbalo {

inline void expectRect(const Rect& actual, const Rect& expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// The pixel at (x, y) counted from the bottom left of the picture.
inline QRgb pixelFromBottom(const QImage& image, int x, int y)
{
    return image.pixel(x, image.height() - 1 - y);
}

// Number of pixels with any alpha in a rectangle (top-left coordinates).
inline int inkCount(const QImage& image, const QRect& rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    return n;
}

} // namespace orbalo
