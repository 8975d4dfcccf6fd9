#pragma once
// The black area that holds the players in their layout, the route map
// floating over its upper right.
#include "common/Geometry.h"

#include <QImage>
#include <QWidget>

#include <vector>

// The route map over the players: a child widget (not a window of its own), so
// it keeps its place on every desktop. Transparent where the map draws nothing.
class RouteMapView : public QWidget {
public:
    explicit RouteMapView(QWidget* parent = nullptr);
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

class PlayerContainer : public QWidget {
    Q_OBJECT
public:
    explicit PlayerContainer(QWidget* parent = nullptr);

    RouteMapView* routeMapView() const { return routeMap_; }
    // Players in content-list order with their boxes (bottom-left origin in
    // this container); a box outside the container hides its player.
    void setPlayers(const std::vector<QWidget*>& players);
    void setPlayerBoxes(const std::vector<ORBRect>& boxes);

signals:
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    std::vector<QWidget*> players_;
    std::vector<ORBRect> boxes_;
    RouteMapView* routeMap_;
};
