#pragma once
// The one place where bottom-left frames become Qt's top-left rectangles.
#include "common/Geometry.h"

#include <QRect>
#include <QRectF>
#include <QWidget>

namespace orbalo {

namespace widgetgeometry {

// A frame inside a container of the given height, as a Qt rectangle.
inline QRectF toQtF(const Rect& frame, double containerHeight)
{
    const Rect r = flippedToTopLeft(frame, containerHeight);
    return {r.x, r.y, r.width, r.height};
}

inline QRect toQt(const Rect& frame, double containerHeight)
{
    const QRectF r = toQtF(frame, containerHeight);
    return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

// The same with its edges rounded to whole pixels, so that boxes that meet
// stay side by side and none reaches past the container's edge.
inline QRect toQtByEdges(const Rect& frame, double containerHeight)
{
    const QRectF r = toQtF(frame, containerHeight);
    const int left = qRound(r.left()), top = qRound(r.top());
    return QRect(left, top, qRound(r.right()) - left, qRound(r.bottom()) - top);
}

// A frame inside a parent widget (its own size when there is no parent: the
// frame's origin is then ignored).
inline QRect toQt(const Rect& frame, const QWidget* parent)
{
    if (!parent)
        return QRect(0, 0, int(frame.width + 0.5), int(frame.height + 0.5));
    return toQt(frame, parent->height());
}

// A Qt rectangle inside a container, back to a bottom-left frame.
inline Rect fromQt(const QRectF& rect, double containerHeight)
{
    return flippedToTopLeft({rect.x(), rect.y(), rect.width(), rect.height()}, containerHeight);
}

} // namespace widgetgeometry

} // namespace orbalo
