// Slow segments in blue, fast ones in amber, x1 passes in grey-green; the
// current segment is brighter than the others, the pointer lightens what it is
// over, and a pressed element (and the chosen pass) is outlined in white.
#include "app/timeline/TimelineArtwork.h"

#include "timeline/RateTable.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orbalo {

namespace timelineart {

using timelinegeometry::Shade;

namespace {

// Slow leaves the switch and takes the colour at the end, so a value outside the enumeration gets
// a colour as well.
QColor baseColor(RateClass c, bool selected)
{
    switch (c) {
    case RateClass::Fast: return selected ? QColor(232, 148, 38) : QColor(146, 98, 40);
    case RateClass::Normal: return selected ? QColor(108, 160, 150) : QColor(70, 104, 100);
    case RateClass::Slow: break;
    }
    return selected ? QColor(42, 146, 226) : QColor(36, 96, 146);
}

// Only hovering changes the colour here; the callers show a press in their own ways.
QColor shaded(QColor c, Shade shade)
{
    return shade == Shade::Hover ? c.lighter(125) : c;
}

void fillPlate(QPainter& p, const QRectF& r, const QColor& c, double radius)
{
    // A slight fall from light at the top to dark at the bottom gives the plate its relief.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(112));
    g.setColorAt(1, c.darker(112));
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, g);
}

void outline(QPainter& p, const QRectF& r, const QColor& c, double radius)
{
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half a unit, so that the pen of width 1 stays inside r: edges at 10 and 20 are
    // drawn along 10.5 and 19.5.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Small chevrons along a band, pointing the way the pass plays.
void chevrons(QPainter& p, const QRectF& r, bool backward, const QColor& c)
{
    // Below this size no readable chevron fits.
    if (r.width() < 14 || r.height() < 4)
        return;
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(c, 1));
    const double h = r.height() / 2 - 1;
    // One every 12 units: a band from 0 to 60 gets them at 6, 18, 30, 42 and 54.
    for (double x = r.left() + 6; x < r.right() - 3; x += 12) {
        // The tip lies on the side the pass plays towards. At a height of 10, h is 4, and the
        // chevron at 6 has its tip at 8 forward and at 4 backward.
        const double tip = backward ? x - h / 2 : x + h / 2;
        const double tail = backward ? x + h / 2 : x - h / 2;
        p.drawLine(QPointF(tail, r.center().y() - h), QPointF(tip, r.center().y()));
        p.drawLine(QPointF(tip, r.center().y()), QPointF(tail, r.center().y() + h));
    }
    p.restore();
}

} // namespace

// Any rate that is neither fast nor normal counts as slow, so each rate has a class.
RateClass classOf(float rate)
{
    if (speedrates::isFast(rate))
        return RateClass::Fast;
    return speedrates::isNormal(rate) ? RateClass::Normal : RateClass::Slow;
}

// A press wins over the selection: its full white outline replaces the faint one of the selected
// body.
void paintBody(QPainter& p, const QRectF& r, RateClass rateClass, bool selected, Shade shade)
{
    fillPlate(p, r, shaded(baseColor(rateClass, selected), shade), 2);
    if (shade == Shade::Press)
        outline(p, r, Qt::white, 2);
    else if (selected)
        outline(p, r, QColor(255, 255, 255, 90), 2);
}

void paintBand(QPainter& p, const QRectF& r, RateClass rateClass, bool backward, bool selected, Shade shade,
               const QRectF& keepClear)
{
    QColor c = shaded(baseColor(rateClass, selected), shade);
    // Backward passes are darker than forward ones of the same class. The press below brightens
    // the result, so a chosen backward band still differs from a chosen forward one.
    if (backward)
        c = c.darker(118);
    // A band is too low for an outline: the chosen (pressed) one is lit instead.
    if (shade == Shade::Press)
        c = c.lighter(145);
    fillPlate(p, r, c, 1.5);
    p.save();
    if (!keepClear.isEmpty()) {
        QRegion clip(r.toAlignedRect());
        clip -= QRegion(keepClear.adjusted(-3, 0, 3, 0).toAlignedRect());
        p.setClipRegion(clip);
    }
    chevrons(p, r, backward, QColor(255, 255, 255, shade == Shade::Press ? 110 : 60));
    p.restore();
}

void paintDragBar(QPainter& p, const QRectF& r, RateClass rateClass, bool left, Shade shade)
{
    // Starts from the selected colour whatever the state of the segment, and lighter still, so
    // that the bar stands out from the body it borders.
    QColor c = baseColor(rateClass, true).lighter(135);
    if (shade == Shade::Hover)
        c = c.lighter(118);
    else if (shade == Shade::Press)
        c = QColor(245, 248, 250);
    QPainterPath path;
    const double radius = 3;
    path.addRoundedRect(r, radius, radius);
    // Square on the side that meets the body.
    path.addRect(left ? QRectF(r.center().x(), r.top(), r.width() / 2, r.height())
                      : QRectF(r.left(), r.top(), r.width() / 2, r.height()));
    // The rectangle overlaps the rounded shape; under the default odd-even rule that overlap would
    // be a hole.
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path.simplified(), c);
    p.setPen(QPen(QColor(20, 30, 38, 170), 1));
    // Two grip lines, 1.5 to each side of the middle and 7 short of both ends: on a bar 40 high
    // they run from 7 to 33.
    for (double dx : {-1.5, 1.5})
        p.drawLine(QPointF(r.center().x() + dx, r.top() + 7), QPointF(r.center().x() + dx, r.bottom() - 7));
}

// The two parts are filled as given; the caller splits the ruler at the playing position.
void paintRuler(QPainter& p, const QRectF& played, const QRectF& ahead)
{
    p.fillRect(played, QColor(105, 122, 134));
    p.fillRect(ahead, QColor(52, 68, 80));
}

void paintMarker(QPainter& p, const QRectF& head, const QRectF& line)
{
    // Drawn first, so that the head covers the line where they overlap.
    p.fillRect(line, QColor(255, 255, 255, 200));
    QPainterPath path;
    path.moveTo(head.topLeft());
    path.lineTo(head.topRight());
    // The sides go straight down for six tenths of the height and then meet in a point at the
    // bottom centre: a head 10 high narrows from 6 on.
    path.lineTo(QPointF(head.right(), head.top() + head.height() * 0.6));
    path.lineTo(QPointF(head.center().x(), head.bottom()));
    path.lineTo(QPointF(head.left(), head.top() + head.height() * 0.6));
    path.closeSubpath();
    p.setPen(QPen(QColor(16, 24, 31), 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

} // namespace timelineart

} // namespace orbalo
