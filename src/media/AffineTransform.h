#pragma once

class QTransform;

namespace orbalo {

// A track's preferred transform: x' = a x + c y + tx, y' = b x + d y + ty, in the
// picture's own coordinates (origin at the top-left of the stored picture, y down).
// A movie recorded turned a quarter clockwise carries (0, 1, -1, 0, height, 0).

namespace media {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return AffineTransform{}; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    // The same transform as a Qt transform (same component order).
    QTransform toQTransform() const;
};

} // namespace media

} // namespace orbalo
