#pragma once
// How far two pictures differ over a rectangle, per colour channel: the mean
// difference and the share of channel values that differ by more than a limit;
// and a test picture whose corners are easy to tell apart.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>

namespace orbalo {

namespace testsupport {

// A picture of four coloured quarters: red, green (top), blue, white (bottom).
inline QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

struct PictureDifference {
    double mean = 0;
    double largeShare = 0;
};

inline PictureDifference pictureDifference(const QImage& a, const QImage& b, QRect area, int large = 51)
{
    double sum = 0;
    long count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += std::abs(d);
                count += std::abs(d) > large;
            }
        }
    const double values = 3.0 * area.width() * area.height();
    return {sum / values, count / values};
}

inline double meanDifference(const QImage& a, const QImage& b, QRect area)
{
    return pictureDifference(a, b, area).mean;
}

} // namespace testsupport

} // namespace orbalo
