// The overlay artwork drawn with vector shapes. Theme A is orange with a round
// dial, theme B blue with a bar gauge, theme C lime with a compact segment column.
#include "overlay/OverlayArtworkPainter.h"

#include "overlay/OverlayFonts.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace orbalo {

namespace {

// Paints every artwork kind in fixed design coordinates, with y growing downwards, through a
// painter the caller has already scaled. paintArtwork picks the painter by kind, and the meter,
// indicator and title painters then branch on theme type. A meter base is built from the band
// behind the plates, left out when vertical, and the meter part, which shifts to the indicator's
// origin and calls the indicator code in ghost mode for the unlit gauge. Lit and unlit gauges
// therefore share one geometry. The painters leave their pens and brushes set, so each step sets
// what it needs; only shifts and clips are saved and restored.
constexpr double kPi = 3.14159265358979323846;

const QColor kOrange(255, 115, 0);
const QColor kCyan(0, 210, 255);
const QColor kLime(170, 255, 0);

// Where the indicator sits on the meter base, in the base's design coordinates (top-left origin).
const QPointF kIndicatorOrigin[3] = {{31, 63}, {61, 48}, {46, 163}};

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Angles run counterclockwise from the right, as in Qt's arc calls. The sine is subtracted because
// y grows downwards, so 90 degrees is the top of the circle.
QPointF onCircle(QPointF c, double radius, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)};
}

QRectF circleRect(QPointF c, double radius)
{
    return {c.x() - radius, c.y() - radius, 2 * radius, 2 * radius};
}

// Follows the outer arc, then the inner arc back with the sweep reversed; arcTo adds the first
// joining edge and closeSubpath the second. A negative sweep runs clockwise.
QPainterPath annularSector(QPointF c, double inner, double outer, double start, double sweep)
{
    QPainterPath path;
    path.arcMoveTo(circleRect(c, outer), start);
    path.arcTo(circleRect(c, outer), start, sweep);
    path.arcTo(circleRect(c, inner), start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

// A positive slant moves the bottom edge left, so the shape reaches from topLeft.x() - slant to
// topLeft.x() + width.
QPainterPath parallelogram(QPointF topLeft, double width, double height, double slant)
{
    QPainterPath path;
    path.moveTo(topLeft);
    path.lineTo(topLeft.x() + width, topLeft.y());
    path.lineTo(topLeft.x() + width - slant, topLeft.y() + height);
    path.lineTo(topLeft.x() - slant, topLeft.y() + height);
    path.closeSubpath();
    return path;
}

// fadeIn and fadeOut are fractions of the way from x0 to x1. To start at full colour, callers put
// x0 far left of the shape, so that the fade-in falls outside it.
QLinearGradient horizontalFade(double x0, double x1, const QColor& color, double fadeIn, double fadeOut)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, withAlpha(color, 0));
    g.setColorAt(fadeIn, color);
    g.setColorAt(fadeOut, color);
    g.setColorAt(1, withAlpha(color, 0));
    return g;
}

// ---- Indicators, in their own design coordinates ----

// Theme A: an arc sweeping clockwise over a half circle.
const QPointF kDialCentre(200, 196);
constexpr double kDialInner = 160;
constexpr double kDialOuter = 190;

// The ghost is the whole half ring in pale white and ignores the frame. Otherwise frame 0 leaves
// the image transparent and each of the 60 steps adds 3 degrees.
void paintIndicatorA(QPainter& p, int frame, bool ghost)
{
    if (ghost) {
        p.fillPath(annularSector(kDialCentre, kDialInner, kDialOuter, 180, -180), QColor(255, 255, 255, 26));
        p.strokePath(annularSector(kDialCentre, kDialInner, kDialOuter, 180, -180),
                     QPen(QColor(255, 255, 255, 80), 1.5));
        return;
    }
    if (frame <= 0) {
        return;
    }
    // Frame 20 gives -60, an arc from 180 degrees at the left to 120.
    const double sweep = -180.0 * frame / 60.0;
    // A faint band 6 units wider on both sides, painted first so that it shows as a glow around
    // the ring.
    p.fillPath(annularSector(kDialCentre, kDialInner - 6, kDialOuter + 6, 180, sweep), QColor(255, 110, 0, 55));
    // Conical stops advance counterclockwise while the arc runs clockwise, so the ring reads them
    // backwards: 1.0 at the left end, 0.75 at the top, 0.5 at the right end. Stops below 0.5
    // belong to the lower half, which is not drawn.
    QConicalGradient g(kDialCentre, 180);
    g.setColorAt(0.0, QColor(255, 214, 0));
    g.setColorAt(0.5, QColor(255, 40, 0));
    g.setColorAt(0.75, kOrange);
    g.setColorAt(1.0, QColor(255, 214, 0));
    p.fillPath(annularSector(kDialCentre, kDialInner, kDialOuter, 180, sweep), g);
    // Fine separators give the sweep a stepped texture.
    p.setPen(QPen(QColor(0, 0, 0, 70), 1.2));
    // One line at each 3-degree step inside the arc; the last step is left to the leading edge.
    for (int k = 1; k < frame; ++k) {
        const double a = 180.0 - 3.0 * k;
        p.drawLine(onCircle(kDialCentre, kDialInner + 1, a), onCircle(kDialCentre, kDialOuter - 1, a));
    }
    // A bright leading edge.
    const double end = 180.0 + sweep;
    p.setPen(QPen(QColor(255, 170, 60, 120), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(kDialCentre, kDialInner - 2, end), onCircle(kDialCentre, kDialOuter + 2, end));
    p.setPen(QPen(QColor(255, 250, 235), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(kDialCentre, kDialInner - 2, end), onCircle(kDialCentre, kDialOuter + 2, end));
}

// Theme B: thirty slats rising in a wedge.
QPainterPath slatB(int i)
{
    // Slats have a pitch of 8 and a height of 6, leaving gaps of 2. Slat 0 spans y 244 to 250 and
    // is 28 wide; slat 29 spans 12 to 18 and is 65.7 wide.
    const double top = 250.0 - (i + 1) * 8.0 + 2.0;
    const double width = 28.0 + i * 1.3;
    return parallelogram({13.0, top}, width, 6.0, 3.0);
}

QColor slatColorB(int i)
{
    // The index is spread over 0 to 1 and split at 0.6, where both mixes give the same blue, so
    // the colour has no jump.
    const double t = i / 29.0;
    return t < 0.6 ? mix(kCyan, QColor(46, 107, 255), t / 0.6)
                   : mix(QColor(46, 107, 255), QColor(190, 70, 255), (t - 0.6) / 0.4);
}

void paintIndicatorB(QPainter& p, int frame, bool ghost)
{
    for (int i = 0; i < 30; ++i) {
        const QPainterPath slat = slatB(i);
        if (ghost) {
            p.fillPath(slat, QColor(255, 255, 255, 30));
            continue;
        }
        // Slats are numbered from the bottom, so frame 12 lights 0 to 11 and the rest can be
        // skipped.
        if (i >= frame) {
            break;
        }
        const QColor c = slatColorB(i);
        p.strokePath(slat, QPen(withAlpha(c, 70), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(slat, c);
    }
    if (!ghost && frame > 0) {
        // The highest lit slat, capped at 29 so that a larger frame cannot put the highlight and
        // marker above the gauge.
        const int top = std::min(frame, 30) - 1;
        p.fillPath(slatB(top), QColor(255, 255, 255, 140));
        const QRectF r = slatB(top).boundingRect();
        QPainterPath marker;
        // The marker's tip points left at the slat, 6 units clear of it, and so moves outwards as
        // the slats widen.
        marker.moveTo(r.right() + 6, r.center().y());
        marker.lineTo(r.right() + 15, r.center().y() - 6);
        marker.lineTo(r.right() + 15, r.center().y() + 6);
        marker.closeSubpath();
        p.fillPath(marker, Qt::white);
    }
}

// Theme C: six rounded segments, green to red.
QRectF segmentC(int j)
{
    // Segment 0 is the lowest, at y 111.5 to 130.5, and segment 5 spans 1.5 to 20.5. The half-unit
    // side inset keeps the one-unit outline inside the 24-unit width.
    return {0.5, 132.0 - (j + 1) * 22.0 + 1.5, 23.0, 19.0};
}

const QColor kSegmentC[6] = {{120, 255, 40}, {170, 255, 0}, {225, 245, 0}, {255, 205, 0}, {255, 130, 0}, {255, 50, 40}};

void paintIndicatorC(QPainter& p, int frame, bool ghost)
{
    for (int j = 0; j < 6; ++j) {
        QPainterPath seg;
        seg.addRoundedRect(segmentC(j), 4, 4);
        if (ghost) {
            p.fillPath(seg, QColor(255, 255, 255, 34));
            continue;
        }
        // Frame 3 lights segments 0 to 2, the lower three.
        if (j >= frame) {
            break;
        }
        QLinearGradient g(0, segmentC(j).top(), 0, segmentC(j).bottom());
        g.setColorAt(0, kSegmentC[j].lighter(135));
        g.setColorAt(1, kSegmentC[j]);
        p.fillPath(seg, g);
        p.strokePath(seg, QPen(QColor(255, 255, 255, 90), 1));
    }
}

void paintIndicator(QPainter& p, int type, int frame, bool ghost)
{
    switch (type) {
    case 0: paintIndicatorA(p, frame, ghost); break;
    case 1: paintIndicatorB(p, frame, ghost); break;
    case 2: paintIndicatorC(p, frame, ghost); break;
    default: break;
    }
}

// ---- Meter bases: the meter part, at the left of the base ----

void paintMeterPartA(QPainter& p)
{
    // The dial centre moved into base coordinates: (200, 196) + (31, 63) = (231, 259). It must
    // agree with the shift used for the ghost below, or the ticks and the ring come apart.
    const QPointF c = kDialCentre + kIndicatorOrigin[0];
    QPainterPath backing;
    backing.moveTo(c.x() - 214, c.y() + 34);
    backing.lineTo(c.x() - 214, c.y());
    backing.arcTo(circleRect(c, 214), 180, -180);
    backing.lineTo(c.x() + 214, c.y() + 34);
    backing.closeSubpath();
    QRadialGradient shade(c, 230);
    shade.setColorAt(0, QColor(0, 0, 0, 165));
    shade.setColorAt(0.7, QColor(0, 0, 0, 135));
    shade.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillPath(backing, shade);
    p.save();
    p.translate(kIndicatorOrigin[0]);
    paintIndicatorA(p, 0, true);
    p.restore();
    // Ticks use the indicator's 3-degree step, so tick k marks where frame k ends; every fifth one
    // is longer and brighter.
    for (int k = 0; k <= 60; ++k) {
        const double a = 180.0 - 3.0 * k;
        const bool major = k % 5 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 220 : 110), major ? 2.5 : 1.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(onCircle(c, kDialOuter + 6, a), onCircle(c, kDialOuter + (major ? 17 : 11), a));
    }
    p.setPen(QPen(withAlpha(kOrange, 150), 2));
    // drawArc counts in sixteenths of a degree, unlike the path arcs above.
    p.drawArc(circleRect(c, kDialInner - 9), 180 * 16, -180 * 16);
}

void paintMeterPartB(QPainter& p)
{
    const QPainterPath panel = parallelogram({64, 40}, 400, 272, 24);
    QLinearGradient g(0, 40, 0, 312);
    g.setColorAt(0, QColor(6, 18, 40, 190));
    g.setColorAt(1, QColor(6, 18, 40, 140));
    p.fillPath(panel, g);
    p.setPen(QPen(kCyan, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(64, 41.5), QPointF(464, 41.5));
    p.setPen(QPen(withAlpha(kCyan, 150), 2));
    // Follows the panel's slanted left side: the slant of 24 takes x from 64 at the top to 40 at
    // the bottom.
    p.drawLine(QPointF(64, 40), QPointF(40, 312));
    p.save();
    // Slats are laid out in the indicator's own coordinates; the shift is undone before the
    // baseline, which is given in base coordinates.
    p.translate(kIndicatorOrigin[1]);
    paintIndicatorB(p, 0, true);
    p.restore();
    p.setPen(QPen(withAlpha(kCyan, 140), 2));
    p.drawLine(QPointF(140, 252), QPointF(425, 252));
}

void paintMeterPartC(QPainter& p)
{
    QPainterPath panel;
    panel.addRoundedRect(QRectF(26, 150, 424, 160), 16, 16);
    QLinearGradient g(0, 150, 0, 310);
    g.setColorAt(0, QColor(0, 0, 0, 170));
    g.setColorAt(1, QColor(0, 0, 0, 130));
    p.fillPath(panel, g);
    p.setPen(QPen(kLime, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(44, 151.5), QPointF(210, 151.5));
    p.setPen(QPen(QColor(255, 255, 255, 50), 1.5));
    // Divides the segment column, which covers x 46.5 to 69.5 once shifted, from the rest of the
    // panel.
    p.drawLine(QPointF(92, 170), QPointF(92, 296));
    p.save();
    p.translate(kIndicatorOrigin[2]);
    paintIndicatorC(p, 0, true);
    p.restore();
}

// ---- The band behind the parameter plates (horizontal layouts) ----
// Plates: 320 × 120 at x 466, 786, 1106, 1426 along the bottom (y 197 to 317);
// the date-and-time plate above them at y 152 to 197.

constexpr double kPlateX[4] = {466, 786, 1106, 1426};

void paintStripA(QPainter& p)
{
    QPainterPath tab;
    tab.moveTo(466, 152);
    tab.lineTo(1020, 152);
    tab.lineTo(1050, 197);
    tab.lineTo(466, 197);
    tab.closeSubpath();
    p.fillPath(tab, QColor(0, 0, 0, 120));
    p.fillRect(QRectF(440, 197, 1340, 120), horizontalFade(440, 1780, QColor(0, 0, 0, 150), 0.05, 0.93));
    QLinearGradient top(0, 197, 0, 317);
    top.setColorAt(0, QColor(255, 255, 255, 18));
    top.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(466, 197, 1280, 120), top);
    // Starts one unit above the band so that the orange line covers its upper edge.
    p.fillRect(QRectF(446, 196, 1320, 3), horizontalFade(446, 1766, kOrange, 0.04, 0.96));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
    // Starts at 1 because dividers stand only between plates.
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(kPlateX[i], 215), QPointF(kPlateX[i], 300));
    }
}

void paintStripB(QPainter& p)
{
    for (double x0 : kPlateX) {
        // The top edge runs from x0 + 18 to x0 + 316 and the bottom from x0 to x0 + 298, which
        // leaves 4 units of the 320 pitch as a gap. The cyan line repeats the top edge's ends.
        const QPainterPath plate = parallelogram({x0 + 18, 197}, 298, 120, 18);
        QLinearGradient g(0, 197, 0, 317);
        g.setColorAt(0, QColor(6, 18, 40, 150));
        g.setColorAt(1, QColor(6, 18, 40, 195));
        p.fillPath(plate, g);
        p.setPen(QPen(kCyan, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x0 + 18, 198.5), QPointF(x0 + 316, 198.5));
    }
    const QPainterPath tab = parallelogram({478, 155}, 590, 38, 12);
    p.fillPath(tab, QColor(6, 18, 40, 150));
    p.setPen(QPen(kCyan, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(478, 155), QPointF(466, 193));
}

void paintStripC(QPainter& p)
{
    QPainterPath band;
    // Reaches y 337, past the 317-unit canvas, so the lower rounded corners are cut off and the
    // band meets the bottom edge squarely.
    band.addRoundedRect(QRectF(466, 197, 1280, 140), 12, 12);
    p.fillPath(band, QColor(0, 0, 0, 135));
    p.setPen(QPen(QColor(255, 255, 255, 45), 1.5));
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(kPlateX[i] + 8, 207, 4, 22), kLime);
        if (i > 0) {
            p.drawLine(QPointF(kPlateX[i], 212), QPointF(kPlateX[i], 304));
        }
    }
    QPainterPath tab;
    tab.addRoundedRect(QRectF(466, 155, 760, 38), 8, 8);
    p.fillPath(tab, QColor(0, 0, 0, 115));
    p.fillRect(QRectF(466, 159, 4, 30), kLime);
}

// The band is painted first because the meter part may overlap it: theme A's band starts at x 440
// and its dial backing ends at 445. The vertical base is 500 wide and holds the meter part alone.
void paintMeterBase(QPainter& p, int type, bool vertical)
{
    switch (type) {
    case 0:
        if (!vertical)
            paintStripA(p);
        paintMeterPartA(p);
        break;
    case 1:
        if (!vertical)
            paintStripB(p);
        paintMeterPartB(p);
        break;
    case 2:
        if (!vertical)
            paintStripC(p);
        paintMeterPartC(p);
        break;
    default: break;
    }
}

// ---- Title plates (1200 × 200; the text runs at y 60 to 140 from x 20) ----

void paintTitle(QPainter& p, int type)
{
    switch (type) {
    case 0: {
        QLinearGradient g(0, 0, 1120, 0);
        g.setColorAt(0, QColor(0, 0, 0, 165));
        g.setColorAt(0.6, QColor(0, 0, 0, 120));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(0, 40, 1120, 120), g);
        p.fillRect(QRectF(0, 40, 8, 120), kOrange);
        // The gradient runs from -752 to 768, so its 0.5 stop falls on x 8, where the line begins
        // at full colour; it holds to 160 and then fades out.
        p.fillRect(QRectF(8, 157, 760, 3), horizontalFade(8 - 760, 768, kOrange, 0.5, 0.6));
        break;
    }
    case 1: {
        const QPainterPath panel = parallelogram({0, 42}, 1060, 116, 40);
        QLinearGradient g(0, 0, 1060, 0);
        g.setColorAt(0, QColor(6, 18, 40, 190));
        g.setColorAt(0.65, QColor(6, 18, 40, 130));
        g.setColorAt(1, QColor(6, 18, 40, 0));
        p.fillPath(panel, g);
        // Same device: the midpoint of -1060 to 1060 is the panel's left edge, and the line stays
        // solid up to x 530.
        p.fillRect(QRectF(0, 42, 1060, 3), horizontalFade(-1060, 1060, kCyan, 0.5, 0.75));
        p.fillRect(QRectF(0, 156, 1020, 1.5), horizontalFade(-1020, 1020, withAlpha(kCyan, 140), 0.5, 0.7));
        break;
    }
    case 2: {
        QPainterPath panel;
        panel.addRoundedRect(QRectF(0, 46, 1120, 108), 10, 10);
        QLinearGradient g(0, 0, 1120, 0);
        g.setColorAt(0, QColor(0, 0, 0, 150));
        g.setColorAt(0.7, QColor(0, 0, 0, 110));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillPath(panel, g);
        p.fillRect(QRectF(0, 56, 6, 88), kLime);
        break;
    }
    default: break;
    }
}

// ---- Route map artwork ----

void paintGPSIcon(QPainter& p)
{
    const QPointF c(30, 30);
    p.setPen(QPen(QColor(255, 255, 255, 210), 2));
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(c, 25, 25);
    QPainterPath pin;
    // Starts at the tip, curves up the left side, takes the half circle over the top from left to
    // right and returns to the tip.
    pin.moveTo(30, 46);
    pin.cubicTo(24, 36, 19, 31, 19, 24);
    pin.arcTo(QRectF(19, 13, 22, 22), 180, -180);
    pin.cubicTo(41, 31, 36, 36, 30, 46);
    pin.closeSubpath();
    p.fillPath(pin, kOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(30, 24), 4, 4);
    QFont font = OverlayFonts::fontNamed(QString::fromLatin1(OverlayFonts::kBoldItalic), 28);
    QPainterPath text;
    // The text is made a path so that its real outline can be measured, scaled and filled twice.
    text.addText(QPointF(0, 0), font, QStringLiteral("GPS"));
    // Fitted into the room right of the badge, whatever the face's width.
    const QRectF box = text.boundingRect();
    // Shrinks but does not enlarge: text 65 wide gets 0.8 and fills the 52 units, ending at x 114
    // of 120.
    const double fit = std::min(1.0, 52.0 / box.width());
    QTransform place;
    // Points are scaled first and moved afterwards, hence the box edges multiplied by fit. The
    // text's left edge lands on x 62 and its middle on y 30, level with the badge.
    place.translate(62 - box.left() * fit, 30 + box.height() * fit / 2 - box.bottom() * fit);
    place.scale(fit, fit);
    text = place.map(text);
    p.fillPath(text.translated(1.5, 1.5), QColor(0, 0, 0, 170));
    p.fillPath(text, Qt::white);
}

QPainterPath flagCloth()
{
    QPainterPath cloth;
    // The lower edge repeats the upper one 15 units further down, in reverse, so the waving cloth
    // keeps an even height.
    cloth.moveTo(21.5, 17);
    cloth.cubicTo(33, 14, 44, 21, 58, 18);
    cloth.lineTo(58, 33);
    cloth.cubicTo(44, 36, 33, 29, 21.5, 32);
    cloth.closeSubpath();
    return cloth;
}

void paintFlag(QPainter& p, bool goal)
{
    const QPainterPath cloth = flagCloth();
    p.fillPath(cloth.translated(1.5, 1.5), QColor(0, 0, 0, 110));
    if (goal) {
        p.save();
        // The checker grid covers x 21.5 to 59.3 and y 13 to 43, more than the cloth; the clip
        // trims it to the waves. It must be lifted before the pole, which stands outside the
        // cloth.
        p.setClipPath(cloth);
        p.fillPath(cloth, Qt::white);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 7; ++col) {
                if ((row + col) % 2 == 0) {
                    p.fillRect(QRectF(21.5 + col * 5.4, 13 + row * 6.0, 5.4, 6.0), QColor(20, 20, 20));
                }
            }
        }
        p.restore();
    } else {
        QLinearGradient g(21, 0, 64, 0);
        g.setColorAt(0, kOrange.lighter(120));
        g.setColorAt(1, kOrange);
        p.fillPath(cloth, g);
    }
    p.strokePath(cloth, QPen(QColor(0, 0, 0, 140), 1));
    // A wide dark line under a narrower pale one leaves a one-unit rim around the pole.
    p.setPen(QPen(QColor(40, 40, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 15), QPointF(20, 38));
    p.setPen(QPen(QColor(235, 235, 235), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 15), QPointF(20, 38));
}

} // namespace

// These sizes are the coordinate space the painters' numbers are written for, so changing one
// without the shapes rescales or crops the picture. Unknown gives an empty size, which draw()
// takes as the sign to return a null image. Indicator types other than 0 and 1 get theme C's size.
QSize artworkDesignSize(ArtworkKind kind, int themeType)
{
    switch (kind) {
    case ArtworkKind::MeterBase: return {1920, 317};
    case ArtworkKind::MeterBaseVertical: return {500, 317};
    case ArtworkKind::Indicator:
        return themeType == 0 ? QSize(400, 200) : themeType == 1 ? QSize(210, 260) : QSize(24, 132);
    case ArtworkKind::Title: return {1200, 200};
    case ArtworkKind::GPSIcon: return {120, 60};
    case ArtworkKind::StartFlag:
    case ArtworkKind::GoalFlag: return {90, 40};
    case ArtworkKind::Unknown: break;
    }
    return {};
}

// Expects the painter to be scaled to the kind's design size already. The frame matters to
// indicators alone, which are drawn lit here; the ghost form is reached through the meter bases.
void paintArtwork(QPainter& p, ArtworkKind kind, int themeType, int frame)
{
    switch (kind) {
    case ArtworkKind::MeterBase: paintMeterBase(p, themeType, false); break;
    case ArtworkKind::MeterBaseVertical: paintMeterBase(p, themeType, true); break;
    case ArtworkKind::Indicator: paintIndicator(p, themeType, frame, false); break;
    case ArtworkKind::Title: paintTitle(p, themeType); break;
    case ArtworkKind::GPSIcon: paintGPSIcon(p); break;
    case ArtworkKind::StartFlag: paintFlag(p, false); break;
    case ArtworkKind::GoalFlag: paintFlag(p, true); break;
    case ArtworkKind::Unknown: break;
    }
}

} // namespace orbalo
