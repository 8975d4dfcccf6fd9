#pragma once
// The timeline's pictures, drawn from vector shapes into the rectangle given
// (the painter's logical coordinates), so they stay sharp at any size and
// device pixel ratio: the segment bodies and reverse bands by the class of
// their rate (slow, normal, fast), the drag bars, the ruler and the marker.
#include "app/timeline/TimelineGeometry.h"

#include <QRectF>

class QPainter;

namespace orbalo {

namespace timelineart {

enum class RateClass { Slow, Normal, Fast };
RateClass classOf(float rate);

// A speed segment's body.
void paintBody(QPainter& p, const QRectF& r, RateClass rateClass, bool selected, timelinegeometry::Shade shade);
// A band of a reverse segment: forward passes point right, the backward pass
// left; the pattern leaves the label's place clear.
void paintBand(QPainter& p, const QRectF& r, RateClass rateClass, bool backward, bool selected,
               timelinegeometry::Shade shade, const QRectF& keepClear);
// A drag bar of the current segment (left or right side).
void paintDragBar(QPainter& p, const QRectF& r, RateClass rateClass, bool left, timelinegeometry::Shade shade);
// The ruler: the part played and the part ahead.
void paintRuler(QPainter& p, const QRectF& played, const QRectF& ahead);
// The marker over the ruler, with its line through the segment bar.
void paintMarker(QPainter& p, const QRectF& head, const QRectF& line);

} // namespace timelineart

} // namespace orbalo
