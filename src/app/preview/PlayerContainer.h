#pragma once
// The black area that holds the players in their layout, the overlays over
// them and the route map floating over its place in the picture.
#include "common/Geometry.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orbalo {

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

// The meters, plates, title and date over the players, in the picture's 16:9
// frame: transparent, drawn by whoever makes the overlays.
class OverlayView : public QWidget {
public:
    using Painter = std::function<void(QPainter& painter, const QRegion& pixels)>;
    explicit OverlayView(QWidget* parent = nullptr);
    // Draws the overlays; the painter works in pixels of the overlay picture.
    void setPainter(Painter painter) { painter_ = std::move(painter); }
    // The overlay picture changed in these areas (its pixels).
    void showChanged(const QRegion& pixels);
    QSize pixelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};

class PlayerContainer : public QWidget {
    Q_OBJECT
public:
    explicit PlayerContainer(QWidget* parent = nullptr);

    RouteMapView* routeMapView() const { return routeMap_; }
    OverlayView* overlayView() const { return overlays_; }
    // Players in content-list order with their boxes (bottom-left origin in
    // this container); a box outside the container hides its player.
    void setPlayers(const std::vector<QWidget*>& players);
    void setPlayerBoxes(const std::vector<Rect>& boxes);
    // The picture's frame (the overlays') and the route map's frame; until
    // the first layout the route map keeps its place at creation.
    void setPictureFrame(const Rect& frame, const Rect& routeMap);

signals:
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    std::vector<QWidget*> players_;
    std::vector<Rect> boxes_;
    std::optional<Rect> pictureFrame_;
    std::optional<Rect> routeMapFrame_;
    OverlayView* overlays_;
    RouteMapView* routeMap_;
};

} // namespace orbalo
