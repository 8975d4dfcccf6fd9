/*
 * Connects the session and its preview to the widgets that show them. A new set of tiles rebuilds
 * the views, a relevant session change or a new container size lays them out again, and changed
 * overlay areas are passed on for repainting. The layout also reports the overlays' pixel size
 * back to the preview.
 */
#include "app/preview/PreviewPart.h"

#include "app/preview/PlayerContainer.h"
#include "app/preview/TileView.h"
#include "session/PreviewGeometry.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QElapsedTimer>
#include <QPainter>

namespace orbalo {

PreviewPart::PreviewPart(ProjectSession& session, SessionPreview& preview, QWidget* parent)
    : QObject(parent), session_(session), preview_(preview), container_(new PlayerContainer(parent))
{
    connect(&preview_, &SessionPreview::tilesChanged, this, &PreviewPart::makeTiles);
    connect(&session_, &ProjectSession::changed, this, &PreviewPart::sessionChanged);
    connect(container_, &PlayerContainer::resized, this, [this] {
        layOut();
        updateRouteMap();
    });
    container_->overlayView()->setPainter([this](QPainter& painter, const QRegion& pixels) {
        QElapsedTimer timer;
        timer.start();
        preview_.overlays().paint(painter, pixels);
        preview_.overlays().addPaintTime(timer.nsecsElapsed());
    });
    connect(&preview_, &SessionPreview::overlaysChanged, this, [this](const QRegion& pixels) {
        container_->overlayView()->showChanged(pixels);
        // The route map is a picture of its own and is fetched again only when the change touches
        // its area. An empty area can never be intersected, so it counts as touched.
        if (pixels.intersects(preview_.overlays().routeMapArea()) || preview_.overlays().routeMapArea().isEmpty())
            updateRouteMap();
    });
}

// deleteLater keeps the old views alive until control is back in the event loop, so they are
// hidden at once. The container still points to them until setPlayers gives it the new list, which
// must come before the layout because boxes are matched to players by index.
void PreviewPart::makeTiles()
{
    for (TileView* t : tiles_) {
        t->hide();
        t->deleteLater();
    }
    tiles_.clear();
    std::vector<QWidget*> views;
    for (size_t i = 0; i < preview_.tileCount(); ++i) {
        auto* view = new TileView(preview_, i, container_);
        connect(view, &TileView::trackFileDropped, this, &PreviewPart::trackFileDropped);
        tiles_.push_back(view);
        views.push_back(view);
    }
    container_->setPlayers(views);
    layOut();
    updateRouteMap();
}

void PreviewPart::sessionChanged(ProjectChanges what)
{
    // Boxes depend on the layout, the movies' order and sizes, and whether the
    // meters are shown (a small movie moves out of their way; a track file
    // chosen or removed may show or hide them).
    if (what & (ProjectChange::Layout | ProjectChange::OverlaysShown | ProjectChange::Tracks))
        layOut();
    if (what & (ProjectChange::MainGPS | ProjectChange::RouteShown | ProjectChange::OverlaysShown |
                ProjectChange::Layout | ProjectChange::Theme | ProjectChange::Units | ProjectChange::Tracks))
        updateRouteMap();
}

void PreviewPart::layOut()
{
    if (tiles_.empty() || session_.movieCount() == 0)
        return;
    const QSize s = container_->size();
    const Size size{double(s.width()), double(s.height())};
    const ExportJobDescription job = session_.exportDescription();
    container_->setPlayerBoxes(previewgeometry::playerBoxes(job, size));
    container_->setPictureFrame(previewgeometry::pictureFrame(size), previewgeometry::routeMapFrame(job, size));
    // Read after setPictureFrame, which has just resized the overlay view; earlier it would give
    // the size of the previous layout.
    preview_.setOverlaySize(container_->overlayView()->pixelSize());
}

// A null picture makes the view paint nothing, so the map disappears while its widget keeps its
// place.
void PreviewPart::updateRouteMap()
{
    RouteMapView* view = container_->routeMapView();
    if (session_.movieCount() == 0 || !session_.overlaysShown() || !session_.routeShown()) {
        view->setPicture({});
        return;
    }
    view->setPicture(preview_.overlays().routeMapPicture());
}

} // namespace orbalo
