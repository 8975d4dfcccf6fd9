/*
 * Stacks the movie players, the overlays and the route map over a black ground and keeps them
 * where the layout puts them. New players, boxes, frames and container sizes all end in place(),
 * which works out the children's geometry from the stored state, so the setters may come in any
 * order. The two views on top let the mouse through and convert between logical coordinates and
 * device pixels when they paint.
 */
#include "app/preview/PlayerContainer.h"

#include "common/Localization.h"

#include "app/mainwindow/MainWindowGeometry.h"
#include "app/views/WidgetGeometry.h"

#include <QPaintEvent>
#include <QPainter>

namespace orbalo {

RouteMapView::RouteMapView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void RouteMapView::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void RouteMapView::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    const QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
    // A picture with exactly as many pixels as the view covers on the screen is drawn one to one,
    // without smoothing: a view of 200 by 100 at a ratio of 1.5 needs 300 by 150. Other sizes are
    // stretched to fill the view.
    if (QSizeF(picture_.size()) == pixels) {
        p.scale(1.0 / devicePixelRatioF(), 1.0 / devicePixelRatioF());
        p.drawImage(QPoint(0, 0), picture_);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(rect()), picture_);
}

OverlayView::OverlayView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

QSize OverlayView::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// Takes pixels of the picture but repaints in logical coordinates, rounding outwards so that no
// edge keeps old content: at a ratio of 1.5, (3, 3, 4, 4) becomes (2, 2, 2.67, 2.67) and then (2,
// 2, 3, 3).
void OverlayView::showChanged(const QRegion& pixels)
{
    const qreal dpr = devicePixelRatioF();
    if (dpr == 1.0) {
        update(pixels);
        return;
    }
    QRegion area;
    for (const QRect& r : pixels)
        area += QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
    update(area);
}

void OverlayView::paintEvent(QPaintEvent* event)
{
    if (!painter_)
        return;
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // One painter unit is one device pixel from here on, so the region to repaint is converted to
    // pixels too, again rounded outwards.
    p.scale(1.0 / dpr, 1.0 / dpr);
    QRegion pixels;
    for (const QRect& r : event->region())
        pixels += QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
    painter_(p, pixels);
}

PlayerContainer::PlayerContainer(QWidget* parent)
    : QWidget(parent), overlays_(new OverlayView(this)), routeMap_(new RouteMapView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAcceptDrops(false); // the window takes the drops
    // A click on the pictures takes the focus from a text field, so that the
    // keys (Space, Ctrl+Z) act on the project again.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(UiText::tr("Preview"));
    routeMap_->setAccessibleName(UiText::tr("Route Map"));
    overlays_->setAccessibleName(UiText::tr("Meters"));
}

void PlayerContainer::setPlayers(const std::vector<QWidget*>& players)
{
    players_ = players;
    for (size_t i = 0; i < players_.size(); ++i) {
        players_[i]->setParent(this);
        players_[i]->show();
    }
    // The small movies lie above the large one; the overlays above the
    // movies, the route map above all.
    for (size_t i = 1; i < players_.size(); ++i)
        players_[i]->raise();
    overlays_->raise();
    routeMap_->raise();
    place();
}

void PlayerContainer::setPlayerBoxes(const std::vector<Rect>& boxes)
{
    boxes_ = boxes;
    place();
}

void PlayerContainer::setPictureFrame(const Rect& frame, const Rect& routeMap)
{
    pictureFrame_ = frame;
    routeMapFrame_ = routeMap;
    place();
}

void PlayerContainer::resizeEvent(QResizeEvent*)
{
    place();
    emit resized(size());
}

// Boxes and players are matched by index. A player without a box, or with an empty one, is hidden,
// which also takes back the show() in setPlayers. Boxes are measured from the bottom, so a change
// of height alone needs a new placing.
void PlayerContainer::place()
{
    const double h = height();
    for (size_t i = 0; i < players_.size(); ++i) {
        const bool placed = i < boxes_.size() && !boxes_[i].isEmpty();
        players_[i]->setVisible(placed);
        if (placed)
            players_[i]->setGeometry(widgetgeometry::toQtByEdges(boxes_[i], h));
    }
    overlays_->setGeometry(pictureFrame_ ? widgetgeometry::toQtByEdges(*pictureFrame_, h) : QRect());
    routeMap_->setGeometry(widgetgeometry::toQt(
        routeMapFrame_ ? *routeMapFrame_ : mainwindowgeometry::routeMapFrame({double(width()), h}), h));
}

void PlayerContainer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace orbalo
