// The control artwork: flat rounded plates in the panel's blue-grey tones,
// glyphs in white, and the state told by the plate's shade and the glyph's
// colour (hover lighter, pressed darker, disabled in the grey-green of
// disabled captions).
#include "app/artwork/ButtonArtwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace orbalo {

namespace buttonartwork {
namespace {

// The state is not an argument of paint(): catalog() binds it into the drawing function, so each
// state of a button is a name of its own.
enum class State { Normal, Hover, Press, Disable };

const QColor kGlyph(255, 255, 255);
const QColor kGlyphHover(140, 214, 255);
const QColor kGlyphPress(196, 206, 212);
const QColor kGlyphDisabled(67, 96, 97);

QColor plateColor(State s)
{
    // Without a default label the compiler can warn when a new state is not handled here. Normal
    // leaves the switch for the return at the end.
    switch (s) {
    case State::Hover: return {58, 82, 99};
    case State::Press: return {22, 34, 44};
    case State::Disable: return {33, 46, 56};
    case State::Normal: break;
    }
    return {42, 60, 74};
}

QColor glyphColor(State s)
{
    switch (s) {
    case State::Hover: return kGlyphHover;
    case State::Press: return kGlyphPress;
    case State::Disable: return kGlyphDisabled;
    case State::Normal: break;
    }
    return kGlyph;
}

void plate(QPainter& p, const QRectF& r, State s)
{
    QPainterPath path;
    // The half-unit inset leaves the antialiased edge room inside r: a 40 x 40 button gets a plate
    // from 0.5 to 39.5.
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(path, plateColor(s));
}

// A glyph square of side d centred in r.
QRectF centredSquare(const QRectF& r, double d)
{
    return {r.center().x() - d / 2, r.center().y() - d / 2, d, d};
}

// Any direction but 0 and 1 points down. The exact comparisons hold because callers pass small
// whole numbers. The painter is left without a pen and with c as its brush, so a caller that
// strokes lines afterwards must set its pen again.
void triangle(QPainter& p, const QRectF& g, double direction, const QColor& c)
{
    // direction: 0 right, 1 left, 2 down
    QPolygonF poly;
    if (direction == 0)
        poly << g.topLeft() << QPointF(g.right(), g.center().y()) << g.bottomLeft();
    else if (direction == 1)
        poly << g.topRight() << QPointF(g.left(), g.center().y()) << g.bottomRight();
    else
        poly << g.topLeft() << g.topRight() << QPointF(g.center().x(), g.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void plusGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    // Each bar is a sixth of the width: in the 12-unit icon it is 2 thick and runs from 5 to 7.
    // The bars overlap in the middle, which stays invisible as long as the colour is opaque.
    const double t = r.width() / 6;
    p.fillRect(QRectF(r.left(), r.center().y() - t / 2, r.width(), t), c);
    p.fillRect(QRectF(r.center().x() - t / 2, r.top(), t, r.height()), c);
}

void trashGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    p.setPen(QPen(c, g.width() / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Vertical measures are fractions of the width too, here and in the glyphs below, so g has to
    // be a square; centredSquare() provides that.
    const double w = g.width();
    p.drawLine(QPointF(g.left(), g.top() + w * 0.2), QPointF(g.right(), g.top() + w * 0.2));
    p.drawLine(QPointF(g.left() + w * 0.38, g.top() + w * 0.05), QPointF(g.left() + w * 0.62, g.top() + w * 0.05));
    // The can is an open path, with no line along its top below the lid. It narrows from 0.76 of
    // the width at the top to 0.6 at the bottom.
    QPainterPath body;
    body.moveTo(g.left() + w * 0.12, g.top() + w * 0.3);
    body.lineTo(g.left() + w * 0.2, g.bottom());
    body.lineTo(g.right() - w * 0.2, g.bottom());
    body.lineTo(g.right() - w * 0.12, g.top() + w * 0.3);
    p.drawPath(body);
    for (double x : {0.4, 0.6})
        p.drawLine(QPointF(g.left() + w * x, g.top() + w * 0.42), QPointF(g.left() + w * x, g.bottom() - w * 0.12));
}

void speakerGlyph(QPainter& p, const QRectF& g, const QColor& c, bool muted)
{
    const double w = g.width();
    QPolygonF body;
    body << QPointF(g.left(), g.top() + w * 0.35) << QPointF(g.left() + w * 0.22, g.top() + w * 0.35)
         << QPointF(g.left() + w * 0.5, g.top() + w * 0.1) << QPointF(g.left() + w * 0.5, g.bottom() - w * 0.1)
         << QPointF(g.left() + w * 0.22, g.bottom() - w * 0.35) << QPointF(g.left(), g.bottom() - w * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(body);
    // The body was filled without an outline; from here on the sound waves or the cross are
    // stroked without a fill.
    p.setPen(QPen(c, w / 14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (muted) {
        p.drawLine(QPointF(g.left() + w * 0.66, g.top() + w * 0.34),
                   QPointF(g.right() - w * 0.02, g.bottom() - w * 0.34));
        p.drawLine(QPointF(g.left() + w * 0.66, g.bottom() - w * 0.34),
                   QPointF(g.right() - w * 0.02, g.top() + w * 0.34));
    } else {
        for (double rr : {0.2, 0.36}) {
            const QRectF arc(g.left() + w * 0.5 - w * rr, g.center().y() - w * rr, 2 * w * rr, 2 * w * rr);
            // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at -50 and spanning 100 degrees gives a wave open towards the speaker and
            // symmetric about the middle line.
            p.drawArc(arc, -50 * 16, 100 * 16);
        }
    }
}

void gpsGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    QPainterPath pin;
    // This is the centre of the pin's round head, not its highest point: with a radius of 0.3 the
    // head reaches from 0.12 to 0.72 of the width.
    const QPointF top(g.center().x(), g.top() + w * 0.42);
    pin.addEllipse(top, w * 0.3, w * 0.3);
    QPainterPath tip;
    // The upper corners of the tip lie about 0.295 of the width from the head's centre, just
    // inside its radius of 0.3, so the union shows no notch where the two shapes meet.
    tip.moveTo(g.center().x() - w * 0.26, top.y() + w * 0.14);
    tip.lineTo(g.center().x(), g.bottom());
    tip.lineTo(g.center().x() + w * 0.26, top.y() + w * 0.14);
    tip.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(top, w * 0.12, w * 0.12);
    // The hole is cut out of the path rather than painted over, so whatever lies behind the glyph
    // shows through it.
    p.fillPath(pin.united(tip).subtracted(hole), c);
}

void noteGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The second note is the first one moved 0.48 of the width right and 0.12 up, head and stem
    // alike, which is why the beam rises to the right. Changing one note means changing the other
    // by the same amount.
    p.drawEllipse(QRectF(g.left() + w * 0.08, g.bottom() - w * 0.32, w * 0.36, w * 0.28));
    p.drawEllipse(QRectF(g.left() + w * 0.56, g.bottom() - w * 0.44, w * 0.36, w * 0.28));
    p.setPen(QPen(c, w / 11));
    p.drawLine(QPointF(g.left() + w * 0.41, g.bottom() - w * 0.2), QPointF(g.left() + w * 0.41, g.top() + w * 0.18));
    p.drawLine(QPointF(g.left() + w * 0.89, g.bottom() - w * 0.32), QPointF(g.left() + w * 0.89, g.top() + w * 0.06));
    p.drawLine(QPointF(g.left() + w * 0.41, g.top() + w * 0.18), QPointF(g.left() + w * 0.89, g.top() + w * 0.06));
}

void mirrorGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    // The two arrowheads leave a gap of 0.2 of the width; the 0.06 bar in it has 0.07 free on
    // either side.
    triangle(p, QRectF(g.left(), g.top() + w * 0.2, w * 0.4, w * 0.6), 1, c);
    triangle(p, QRectF(g.right() - w * 0.4, g.top() + w * 0.2, w * 0.4, w * 0.6), 0, c);
    p.fillRect(QRectF(g.center().x() - w * 0.03, g.top(), w * 0.06, w), c);
}

void swapGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    p.setPen(QPen(c, w / 10, Qt::SolidLine, Qt::RoundCap));
    // The lines come before the heads because triangle() takes the pen away. Each line ends inside
    // its arrowhead, which hides the round cap, and the heads are centred on the lines at 0.32
    // from the top and the bottom.
    p.drawLine(QPointF(g.left() + w * 0.1, g.top() + w * 0.32), QPointF(g.right() - w * 0.2, g.top() + w * 0.32));
    p.drawLine(QPointF(g.left() + w * 0.2, g.bottom() - w * 0.32), QPointF(g.right() - w * 0.1, g.bottom() - w * 0.32));
    triangle(p, QRectF(g.right() - w * 0.3, g.top() + w * 0.14, w * 0.3, w * 0.36), 0, c);
    triangle(p, QRectF(g.left(), g.bottom() - w * 0.5, w * 0.3, w * 0.36), 1, c);
}

void titleGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    p.fillRect(QRectF(g.left() + w * 0.1, g.top() + w * 0.12, w * 0.8, w * 0.16), c);
    // The stem starts at the top of the crossbar, not below it, so no antialiased seam can appear
    // between the two.
    p.fillRect(QRectF(g.center().x() - w * 0.09, g.top() + w * 0.12, w * 0.18, w * 0.76), c);
}

// A page with a folded corner and a route across it: a track file.
void trackFileGlyph(QPainter& p, const QRectF& g, const QColor& c)
{
    const double w = g.width();
    const double left = g.left() + w * 0.18, right = g.right() - w * 0.18, fold = w * 0.22;
    QPainterPath page;
    page.moveTo(left, g.top());
    page.lineTo(right - fold, g.top());
    // Running diagonally from the top edge to the right edge cuts the corner off by the same
    // length on both sides.
    page.lineTo(right, g.top() + fold);
    page.lineTo(right, g.bottom());
    page.lineTo(left, g.bottom());
    page.closeSubpath();
    // This glyph puts the painter's state back itself, so its pen and hint do not reach later
    // drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The lower limit of 1 keeps the outline visible on small icons; it takes over when the glyph
    // is narrower than about 14 units.
    p.setPen(QPen(c, std::max(1.0, w * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(page);
    QPainterPath route;
    route.moveTo(left + w * 0.12, g.bottom() - w * 0.16);
    // The control points lie on opposite sides, the first far right and the second near the left
    // edge, which bends the route into an S.
    route.cubicTo(left + w * 0.5, g.bottom() - w * 0.2, left + w * 0.05, g.top() + w * 0.45, right - w * 0.12,
                  g.top() + w * 0.36);
    p.drawPath(route);
    p.restore();
}

// A selectable round badge: filled when selected.
void badge(QPainter& p, const QRectF& r, bool selected,
           const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph)
{
    // The 1-wide pen straddles the circle's edge. In a 24-unit badge the disc is 23 wide, from 0.5
    // to 23.5, so the stroke just reaches the border of r without being clipped.
    const QRectF disc = centredSquare(r, std::min(r.width(), r.height()) - 1);
    p.setPen(QPen(selected ? QColor(0, 168, 255) : QColor(79, 95, 100), 1));
    p.setBrush(selected ? QColor(0, 120, 190) : QColor(33, 46, 56));
    p.drawEllipse(disc);
    // A square of 0.56 of the diameter has its corners at about 0.4 of the diameter from the
    // centre, inside the circle's 0.5, so the glyph stays within the disc.
    glyph(p, centredSquare(disc, disc.width() * 0.56), selected ? kGlyph : QColor(170, 184, 190));
}

// The size is what designSize() reports to callers; painting does not use it. The function must
// take its proportions from the rectangle it is given.
struct Entry {
    QSize size;
    std::function<void(QPainter&, const QRectF&)> draw;
};

State stateOf(const QString& word)
{
    if (word == QLatin1String("hover"))
        return State::Hover;
    if (word == QLatin1String("press"))
        return State::Press;
    if (word == QLatin1String("disable"))
        return State::Disable;
    // "normal" ends up here along with any word that is not recognised.
    return State::Normal;
}

// The table is built on the first call and is constant afterwards, so the iterators that the
// functions below take from it stay valid. Keys are names without ".png", and their case matters.
const QHash<QString, Entry>& catalog()
{
    static const QHash<QString, Entry> table = [] {
        QHash<QString, Entry> t;
        for (const char* s : {"normal", "hover", "press", "disable"}) {
            const QString w = QString::fromLatin1(s);
            const State st = stateOf(w);
            // The lambdas capture the state by value because they run long after the loop variable
            // is gone. This entry is a bare plate; the plus sign is a separate picture with its
            // own name.
            t.insert(QStringLiteral("btn_add_%1").arg(w),
                     {QSize(150, 40), [st](QPainter& p, const QRectF& r) { plate(p, r, st); }});
            t.insert(QStringLiteral("btn_icon_plus_%1").arg(w),
                     {QSize(12, 12), [st](QPainter& p, const QRectF& r) {
                          plusGlyph(p, centredSquare(r, std::min(r.width(), r.height())), glyphColor(st));
                      }});
            t.insert(QStringLiteral("btn_delete_%1").arg(w),
                     {QSize(40, 40), [st](QPainter& p, const QRectF& r) {
                          plate(p, r, st);
                          trashGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.5), glyphColor(st));
                      }});
            // The value of dir is also the direction triangle() expects: 0 right, 1 left.
            for (int dir : {0, 1}) {
                const QString base = dir == 0 ? QStringLiteral("btn_right_%1") : QStringLiteral("btn_left_%1");
                t.insert(base.arg(w), {QSize(22, 24), [st, dir](QPainter& p, const QRectF& r) {
                                           plate(p, r, st);
                                           const double d = std::min(r.width(), r.height()) * 0.42;
                                           const QRectF g = centredSquare(r, d);
                                           // Trimming both sides makes the arrowhead taller than
                                           // wide: at 22 x 24, d is 9.24 and the head about 7
                                           // wide.
                                           triangle(p, g.adjusted(d * 0.12, 0, -d * 0.12, 0), dir, glyphColor(st));
                                       }});
            }
            t.insert(QStringLiteral("btn_pulldown_%1").arg(w),
                     {QSize(80, 40), [st](QPainter& p, const QRectF& r) {
                          plate(p, r, st);
                          // The arrow is limited to 8 units, which the design height of 40 just
                          // reaches (40 * 0.2). A taller button keeps 8, while one 30 high gets 6.
                          // Its distance from the lower right corner is fixed.
                          const double d = std::min(8.0, r.height() * 0.2);
                          triangle(p, QRectF(r.right() - d - 6, r.bottom() - d - 5, d, d * 0.6), 2, glyphColor(st));
                      }});
        }
        t.insert(QStringLiteral("ButtonPlayPause"),
                 {QSize(32, 64), [](QPainter& p, const QRectF& r) {
                      // Both cells of the sprite are squares with the rectangle's width as side,
                      // play above pause, so the rectangle must be twice as high as wide.
                      // spriteHalf() cuts at the same border.
                      const double s = r.width();
                      const QRectF upper = centredSquare(QRectF(r.left(), r.top(), s, s), s * 0.5);
                      // This moves the triangle right without resizing it, because its area lies
                      // mostly in the left half of its box.
                      triangle(p, upper.adjusted(s * 0.05, 0, s * 0.05, 0), 0, kGlyph);
                      const QRectF lower = centredSquare(QRectF(r.left(), r.top() + s, s, s), s * 0.5);
                      // Two bars of 0.34 leave a gap of 0.32: with a width of 32 the square is 16,
                      // the bars 5.44 and the gap 5.12.
                      p.fillRect(QRectF(lower.left(), lower.top(), lower.width() * 0.34, lower.height()), kGlyph);
                      p.fillRect(QRectF(lower.right() - lower.width() * 0.34, lower.top(), lower.width() * 0.34,
                                        lower.height()),
                                 kGlyph);
                  }});
        t.insert(QStringLiteral("ButtonVolume"),
                 {QSize(24, 48), [](QPainter& p, const QRectF& r) {
                      const double s = r.width();
                      // The upper cell is the sounding speaker and the lower one the muted
                      // speaker, laid out in squares like the play and pause sprite.
                      speakerGlyph(p, centredSquare(QRectF(r.left(), r.top(), s, s), s * 0.7), kGlyph, false);
                      speakerGlyph(p, centredSquare(QRectF(r.left(), r.top() + s, s, s), s * 0.7), kGlyph, true);
                  }});
        for (bool selected : {false, true}) {
            const QString state = selected ? QStringLiteral("selected") : QStringLiteral("normal");
            // The middle word tells the selection, and the final "normal" is fixed. Badges have no
            // hover, press or disable entries, so such names are unknown to knows().
            t.insert(QStringLiteral("btn_gps_%1_normal").arg(state),
                     {QSize(24, 24), [selected](QPainter& p, const QRectF& r) { badge(p, r, selected, gpsGlyph); }});
            t.insert(QStringLiteral("btn_sound_%1_normal").arg(state),
                     {QSize(24, 24), [selected](QPainter& p, const QRectF& r) { badge(p, r, selected, noteGlyph); }});
            t.insert(QStringLiteral("btn_mirror_%1_normal").arg(state),
                     {QSize(24, 24), [selected](QPainter& p, const QRectF& r) { badge(p, r, selected, mirrorGlyph); }});
        }
        t.insert(QStringLiteral("icon_gps"), {QSize(24, 24), [](QPainter& p, const QRectF& r) {
                                                  gpsGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.8),
                                                           kGlyph);
                                              }});
        t.insert(QStringLiteral("icon_sound"),
                 {QSize(24, 24), [](QPainter& p, const QRectF& r) {
                      noteGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.72), kGlyph);
                  }});
        t.insert(QStringLiteral("icon_track_file"),
                 {QSize(24, 24), [](QPainter& p, const QRectF& r) {
                      trackFileGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.8), kGlyph);
                  }});
        t.insert(QStringLiteral("icon_title"),
                 {QSize(24, 24), [](QPainter& p, const QRectF& r) {
                      titleGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.8), kGlyph);
                  }});
        t.insert(QStringLiteral("btn_swap"), {QSize(28, 28), [](QPainter& p, const QRectF& r) {
                                                  plate(p, r, State::Normal);
                                                  swapGlyph(p, centredSquare(r, std::min(r.width(), r.height()) * 0.62),
                                                            kGlyph);
                                              }});
        return t;
    }();
    return table;
}

QString stem(const QString& name)
{
    // The suffix is matched in any case, but the rest is left as it is: "btn_swap.PNG" is found,
    // "BTN_SWAP.png" is not.
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

} // namespace

bool knows(const QString& name)
{
    return catalog().contains(stem(name));
}

QSize designSize(const QString& name)
{
    auto it = catalog().constFind(stem(name));
    // An unknown name gives an invalid size (-1 x -1), which callers can tell with isValid().
    return it == catalog().constEnd() ? QSize() : it->size;
}

QStringList allNames()
{
    QStringList names;
    for (auto it = catalog().constBegin(); it != catalog().constEnd(); ++it)
        names << it.key() + QStringLiteral(".png");
    // QHash iterates in no defined order, so sorting is what makes the list the same from run to
    // run.
    names.sort();
    return names;
}

void paint(QPainter& painter, const QString& name, const QRectF& rect)
{
    auto it = catalog().constFind(stem(name));
    if (it == catalog().constEnd() || rect.isEmpty())
        return;
    // Most glyph functions leave their own pen and brush set; saving and restoring here keeps that
    // from the caller's painter. Nothing is cleared first, so the artwork lies over what is
    // already there.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    it->draw(painter, rect);
    painter.restore();
}

QPixmap pixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio)
{
    if (!knows(name) || logicalSize.isEmpty())
        return {};
    // Zero, negative and NaN ratios all fail this comparison and count as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The image is sized in device pixels: 12 x 12 at a ratio of 1.5 becomes 18 x 18.
    QImage image((QSizeF(logicalSize) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, and most artwork leaves part of its rectangle unpainted.
    image.fill(Qt::transparent);
    // The ratio must be set before the painter is opened, so that paint() can work in logical
    // units and still fill all the pixels.
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    paint(p, name, QRectF(QPointF(0, 0), QSizeF(logicalSize)));
    // Painting has to end before the image is converted, while p is still in scope.
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap spriteHalf(const QString& sprite, int index, int side, qreal devicePixelRatio)
{
    // An index of 0 is the upper cell and 1 the lower. Anything else, like an unknown name or an
    // empty side, gives a null pixmap.
    if (!knows(sprite) || side <= 0 || index < 0 || index > 1)
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QPixmap whole = pixmap(sprite, QSize(side, 2 * side), dpr);
    // The copy below works in device pixels, not logical ones: a side of 16 at a ratio of 1.25 is
    // 20, so the lower half starts at row 20 of 40.
    const int px = int(side * dpr + 0.5);
    QPixmap half = whole.copy(0, index * px, px, px);
    // With the ratio set, the half is shown at side x side logical units instead of its larger
    // pixel size.
    half.setDevicePixelRatio(dpr);
    return half;
}

} // namespace buttonartwork

} // namespace orbalo
