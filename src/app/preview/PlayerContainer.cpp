#include "app/preview/PlayerContainer.h"

#include "app/mainwindow/MainWindowGeometry.h"
#include "app/views/WidgetGeometry.h"

#include <QPainter>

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
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(rect()), picture_);
}

PlayerContainer::PlayerContainer(QWidget* parent)
    : QWidget(parent), routeMap_(new RouteMapView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAcceptDrops(false); // the window takes the drops
    // A click on the pictures takes the focus from a text field, so that the
    // keys (Space, Ctrl+Z) act on the project again.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Preview"));
    routeMap_->setAccessibleName(QStringLiteral("Route Map"));
}

void PlayerContainer::setPlayers(const std::vector<QWidget*>& players)
{
    players_ = players;
    for (size_t i = 0; i < players_.size(); ++i) {
        players_[i]->setParent(this);
        players_[i]->show();
    }
    // The second movie lies above its siblings; the route map above all.
    if (players_.size() > 1)
        players_[1]->raise();
    routeMap_->raise();
    place();
}

void PlayerContainer::setPlayerBoxes(const std::vector<ORBRect>& boxes)
{
    boxes_ = boxes;
    place();
}

void PlayerContainer::resizeEvent(QResizeEvent*)
{
    place();
    emit resized(size());
}

void PlayerContainer::place()
{
    const double h = height();
    for (size_t i = 0; i < players_.size(); ++i) {
        const bool placed = i < boxes_.size() && !boxes_[i].isEmpty();
        players_[i]->setVisible(placed);
        if (placed)
            players_[i]->setGeometry(widgetgeometry::toQt(boxes_[i], h));
    }
    routeMap_->setGeometry(widgetgeometry::toQt(mainwindowgeometry::routeMapFrame({double(width()), h}), h));
}

void PlayerContainer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
