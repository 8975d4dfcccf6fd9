#pragma once

namespace orbalo {

// Plain rectangles and sizes in doubles. Frames are kept with a bottom-left
// origin (y grows upward) and converted to image coordinates only where a
// picture is drawn (see flippedToTopLeft).

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Size size() const { return {width, height}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

// The same rectangle with a top-left origin inside a container of the given
// height (and back: the conversion is its own inverse).
inline Rect flippedToTopLeft(const Rect& r, double containerHeight)
{
    return {r.x, containerHeight - r.y - r.height, r.width, r.height};
}

// r scaled by sx horizontally and sy vertically (origin and size).
inline Rect scaledRect(const Rect& r, double sx, double sy)
{
    return {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}

} // namespace orbalo
