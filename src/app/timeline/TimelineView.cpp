/*
 * Paints the timeline and turns mouse and key input into calls on the SegmentEditing and signals
 * about the marker. Each paint or pointer event builds a fresh frame and hands it to the geometry
 * functions, whose results are flipped between their upward y and Qt's downward y. A press stores
 * its hit, its x and, for the marker, the starting time; moves and the release are measured from
 * these. Segment drags go through the editing's beginDrag, dragTo and endDrag or cancelDrag, while
 * marker moves are only emitted for others to act on.
 */
#include "app/timeline/TimelineView.h"

#include "common/Localization.h"

#include "app/commands/CommandTable.h"
#include "app/timeline/TimelineArtwork.h"
#include "app/views/WidgetGeometry.h"
#include "session/SegmentEditing.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orbalo {

using timelinegeometry::Hit;

namespace {

QFont pixelFont(const QFont& base, int pixels)
{
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

// Where a label centred in a rectangle goes; empty when it does not fit the width.
QRectF labelRect(const QRectF& r, const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text);
    // One unit stays free on each side: a label 40 wide needs a rectangle wider than 42.
    if (w >= r.width() - 2)
        return {};
    return {r.center().x() - w / 2, r.top(), w, r.height()};
}

// Draws nothing when the text does not fit. The text's rectangle is enlarged because a band is
// only 7 high and the pass font 8 pixels: 3 more above and below give it 13.
void label(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& color = Qt::white)
{
    const QRectF at = labelRect(r, text, font);
    if (at.isEmpty())
        return;
    p.setFont(font);
    p.setPen(color);
    p.drawText(at.adjusted(-1, -3, 1, 3), Qt::AlignCenter, text);
}

} // namespace

// The editing is kept by reference and must outlive the view.
TimelineView::TimelineView(SegmentEditing& editing, QWidget* parent) : QWidget(parent), editing_(editing)
{
    setFixedHeight(int(timelinegeometry::kHeight));
    // Without tracking, Qt sends moves only while a button is down, and the hover would not follow
    // the pointer.
    setMouseTracking(true);
    // Delete and Escape reach keyPressEvent only with the focus, which a click or the Tab key can
    // give.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(UiText::tr("Timeline"));
    setAccessibleDescription(UiText::tr("Press to move the marker or choose a segment; drag a segment or its "
                                            "edges; Delete removes the chosen segment."));
    connect(&editing_, &SegmentEditing::segmentsShown, this, qOverload<>(&QWidget::update));
}

// Built anew on each call, so a resize or a changed length counts at once.
timelinegeometry::Frame TimelineView::frame() const
{
    return {double(width()), double(height()), editing_.timelineLength()};
}

double TimelineView::duration() const
{
    return editing_.timelineLength();
}

QRect TimelineView::rulerRect() const
{
    return widgetgeometry::toQt(timelinegeometry::rulerRect(frame()), height());
}

// Flips y for the hit test: at height 44, y 0 becomes 43.5 and y 43 becomes 0.5, the middle of the
// row.
Point TimelineView::toFrame(const QPointF& p) const
{
    // A pixel row of the widget covers y from its top edge down one unit.
    return {p.x(), height() - p.y() - 0.5};
}

QString TimelineView::toolTipText() const
{
    return QString::fromStdString(timelinegeometry::toolTipFor(hover_, editing_.segments()));
}

// Later parts cover earlier ones: the track lies under the segments, and the marker comes after
// them so that its line stays visible across the bar. A timeline that cannot be drawn shows just
// the background.
void TimelineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(16, 24, 31));
    const timelinegeometry::Frame f = frame();
    if (!f.drawable())
        return;
    const double h = height();
    const double marker = editing_.marker();
    p.setRenderHint(QPainter::Antialiasing, true);
    timelineart::paintRuler(p, widgetgeometry::toQtF(timelinegeometry::playedRect(f, marker), h),
                            widgetgeometry::toQtF(timelinegeometry::unplayedRect(f, marker), h));
    // The bar's track, so that the free stretches read as part of the timeline.
    const Rect track{timelinegeometry::kShift, timelinegeometry::barBottom(f), f.width - 15,
                     timelinegeometry::kBarHeight};
    p.fillRect(widgetgeometry::toQtF(track, h), QColor(27, 41, 53));
    paintSegments(p);
    timelineart::paintMarker(p, widgetgeometry::toQtF(timelinegeometry::markerRect(f, marker), h),
                             widgetgeometry::toQtF(timelinegeometry::markerLineRect(f, marker), h));
    if (hasFocus()) {
        p.setPen(QPen(QColor(0, 150, 230), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// Draws a plain segment as one body with its rate, and a reverse one as three bands with a label
// each. The shades come from lookOf, using the stored hover and press.
void TimelineView::paintSegments(QPainter& p)
{
    const timelinegeometry::Frame f = frame();
    const double h = height();
    const auto& segments = editing_.segments();
    const QFont labelFont = pixelFont(font(), 10);
    QFont passFont = pixelFont(font(), 8);
    passFont.setBold(true);
    auto draw = [&](size_t i) {
        const Segment& s = segments[i];
        const timelinegeometry::SegmentLook look =
            timelinegeometry::lookOf(segments, i, editing_.current(), editing_.selectedPass(), hover_, press_);
        if (!s.isReverse()) {
            const QRectF body = widgetgeometry::toQtF(timelinegeometry::bodyRect(f, s.span), h);
            timelineart::paintBody(p, body, timelineart::classOf(s.rate.value), look.selected, look.body);
            label(p, body, QString::fromStdString(s.rate.title), labelFont);
        } else {
            for (Segment::Pass pass : {Segment::kForwardPass, Segment::kBackwardPass, Segment::kForwardAgainPass}) {
                const QRectF band = widgetgeometry::toQtF(timelinegeometry::bandRect(f, s.span, pass), h);
                const QRectF third = widgetgeometry::toQtF(timelinegeometry::passLabelRect(f, s.span, pass), h);
                const QString title = QString::fromStdString(s.passes[pass].title);
                // The band gets the same rectangle that label uses below, so its pattern leaves a
                // gap just where text will stand. The rectangle is empty when the title does not
                // fit.
                timelineart::paintBand(p, band, timelineart::classOf(s.passes[pass].value),
                                       pass == Segment::kBackwardPass, look.selected, look.bands[pass],
                                       labelRect(third, title, passFont));
                // The chosen pass is lit: its label is dark to stay readable.
                label(p, third, title, passFont,
                      look.bands[pass] == timelinegeometry::Shade::Press ? QColor(8, 24, 34) : QColor(Qt::white));
            }
        }
        if (look.selected) {
            // A reverse segment has a rate for each pass and no single class, so its bars take the
            // normal one.
            const auto rateClass = s.isReverse() ? timelineart::RateClass::Normal : timelineart::classOf(s.rate.value);
            timelineart::paintDragBar(p, widgetgeometry::toQtF(timelinegeometry::startBarRect(f, s.span), h), rateClass,
                                      true, look.startBar);
            timelineart::paintDragBar(p, widgetgeometry::toQtF(timelinegeometry::endBarRect(f, s.span), h), rateClass,
                                      false, look.endBar);
        }
    };
    for (size_t i = 0; i < segments.size(); ++i)
        if (i != editing_.current())
            draw(i);
    // The current segment over the others.
    if (editing_.currentSegment())
        draw(*editing_.current());
}

// The hit is tested against the segment that is current before this press, so drag bars count only
// if they were already shown. Buttons other than the left go to QWidget.
void TimelineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const Hit hit = timelinegeometry::hitTest(frame(), editing_.segments(), editing_.current(), editing_.marker(),
                                              toFrame(event->position()));
    // Kept after the release too, since lookOf shows the pressed look from it.
    press_ = hit;
    pressing_ = true;
    pressX_ = event->position().x();
    switch (hit.kind) {
    // No selection is needed for an edge: hitTest reports drag bars for the current segment only.
    case Hit::Kind::StartBar: editing_.beginDrag(SegmentEditing::Drag::StartEdge); break;
    case Hit::Kind::EndBar: editing_.beginDrag(SegmentEditing::Drag::EndEdge); break;
    case Hit::Kind::Body:
    case Hit::Kind::Band:
        // Selecting comes before beginDrag, which is told no index. A press on a plain body passes
        // the chosen pass on unchanged.
        editing_.select(hit.index, hit.kind == Hit::Kind::Band ? hit.pass : editing_.selectedPass());
        editing_.beginDrag(SegmentEditing::Drag::Whole);
        emit segmentPressed();
        break;
    case Hit::Kind::Marker:
    case Hit::Kind::Ruler:
        // Moves add to this time, so the marker does not jump to the pointer when it is grabbed
        // off its centre.
        markerOrigin_ = editing_.marker();
        emit markerPressed();
        break;
    // A press on nothing starts no gesture, so moves go on updating the hover.
    case Hit::Kind::None: pressing_ = false; break;
    }
    update();
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing_) {
        updateHover(event->position());
        return;
    }
    // Measured from the press and not from the last move, so rounding does not add up. With width
    // 615 and length 60, a move from x 200 to 230 is 3 s, which takes a marker from 10 s to 13 s.
    const double dt = timelinegeometry::timeForDistance(frame(), event->position().x() - pressX_);
    if (editing_.isDragging())
        editing_.dragTo(editing_.dragOrigin() + dt);
    else if (press_.kind == Hit::Kind::Marker)
        emit markerDragged(std::clamp(markerOrigin_ + dt, 0.0, duration()));
    update();
}

// Ends the gesture by what was pressed. After Escape or a press on nothing, pressing_ is false and
// the release goes to QWidget.
void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressing_)
        return QWidget::mouseReleaseEvent(event);
    pressing_ = false;
    if (editing_.isDragging())
        editing_.endDrag();
    else if (press_.kind == Hit::Kind::Marker)
        emit markerReleased(
            std::clamp(markerOrigin_ + timelinegeometry::timeForDistance(frame(), event->position().x() - pressX_), 0.0,
                       duration()));
    else if (press_.kind == Hit::Kind::Ruler)
        emit markerReleased(timelinegeometry::rulerTime(frame(), pressX_));
    // The hover stood still during the gesture and is brought up to date here.
    updateHover(event->position());
}

// Stores what lies under the pointer for the painting and the tool tip, and shows the resize
// cursor over a drag bar.
void TimelineView::updateHover(const QPointF& p)
{
    hover_ = timelinegeometry::hitTest(frame(), editing_.segments(), editing_.current(), editing_.marker(), toFrame(p));
    const bool edge = hover_.kind == Hit::Kind::StartBar || hover_.kind == Hit::Kind::EndBar;
    setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
    update();
}

void TimelineView::leaveEvent(QEvent* event)
{
    // No more moves arrive once the pointer is outside, so the last element would stay lit without
    // this.
    hover_ = {};
    update();
    QWidget::leaveEvent(event);
}

void TimelineView::keyPressEvent(QKeyEvent* event)
{
    // Escape during a drag puts the segment back where it was.
    if (event->key() == Qt::Key_Escape && pressing_ && editing_.isDragging()) {
        editing_.cancelDrag();
        // Makes the coming mouse release do nothing, as the drag is already over.
        pressing_ = false;
        update();
        return;
    }
    // Not while the mouse is pressed, so that a segment cannot be deleted in the middle of its own
    // drag.
    if (isCommandKey(Command::DeleteSegment, event->keyCombination()) && !pressing_ && editing_.currentSegment()) {
        editing_.deleteSegment();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TimelineView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The text is made from hover_, so the hover has to be set for this position first.
        updateHover(help->pos());
        const QString text = toolTipText();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace orbalo
