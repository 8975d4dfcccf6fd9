/*
 * Holds one overlay renderer for the preview and measures what its work costs. setUp makes the
 * renderer, update moves it to a time and redraws some or all pieces, and paint and the route-map
 * getters hand out the result; without a renderer they draw nothing or answer empty values.
 */
#include "session/PreviewOverlays.h"

#include "render/OverlayRenderer.h"

#include <QPainter>

#include <algorithm>

namespace orbalo {

PreviewOverlays::PreviewOverlays() = default;
// Defined here, where OverlayRenderer is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
PreviewOverlays::~PreviewOverlays() = default;

void PreviewOverlays::setUp(const ExportJobDescription& job, QSize picture)
{
    // Dropped before the checks, so an early return leaves no renderer of the former job.
    renderer_.reset();
    picture_ = picture;
    if (picture.isEmpty() || job.movies.empty())
        return;
    renderer_ = OverlayRenderer::forJob(job, {double(picture.width()), double(picture.height())});
}

void PreviewOverlays::clear()
{
    renderer_.reset();
}

bool PreviewOverlays::isShown() const
{
    return renderer_ && renderer_->settings().overlaysShown;
}

namespace {

// Pieces drawn in one tick while playing: a second's change (speed, distance,
// elapsed time, clock, route map) is spread over three ticks.
constexpr int kPiecesPerTick = 2;

} // namespace

QRegion PreviewOverlays::update(double t, bool playing)
{
    time_ = t;
    if (!renderer_)
        return {};
    QElapsedTimer timer;
    timer.start();
    renderer_->update(t);
    const QRegion changed = renderer_->updatePieces(playing ? kPiecesPerTick : OverlayRenderer::kPieces);
    // Paint time reported since the last update is charged to this one.
    const qint64 ns = timer.nsecsElapsed() + pendingNs_;
    pendingNs_ = 0;
    sumNs_ += ns;
    maxNs_ = std::max(maxNs_, ns);
    ++updates_;
    return changed;
}

void PreviewOverlays::paint(QPainter& painter, const QRegion& area) const
{
    if (renderer_)
        renderer_->drawPieces(painter, area);
}

QImage PreviewOverlays::routeMapPicture() const
{
    return renderer_ ? renderer_->routeMapPicture() : QImage();
}

QRect PreviewOverlays::routeMapArea() const
{
    return renderer_ ? renderer_->routeMapArea() : QRect();
}

PreviewOverlays::Work PreviewOverlays::takeWork()
{
    Work w;
    w.updates = updates_;
    if (updates_ > 0) {
        // Nanoseconds to milliseconds: 6,000,000 ns over 3 updates give a mean of 2 ms.
        w.meanMs = double(sumNs_) / updates_ / 1e6;
        w.maxMs = double(maxNs_) / 1e6;
    }
    sumNs_ = maxNs_ = 0;
    updates_ = 0;
    return w;
}

} // namespace orbalo
