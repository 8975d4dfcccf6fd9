#pragma once
// The meters, plates, title, date and route map over the preview's movies:
// the export's overlay renderer (render/OverlayRenderer), set up from the
// session's overlay state at the preview picture's pixel size and fed the
// timeline time the preview shows, so that the preview shows what still
// pictures and the export draw at that time. Each piece is drawn again only
// when what it shows changes; the work is timed for the playback statistics.
#include "render/ExportJobDescription.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>

class QPainter;

namespace orbalo {

class OverlayRenderer;

class PreviewOverlays {
public:
    PreviewOverlays();
    ~PreviewOverlays();

    // Sets the overlays up again for a picture of this many pixels (the
    // preview's 16:9 frame); none without a size or without overlays.
    void setUp(const ExportJobDescription& job, QSize picture);
    void clear();
    QSize pictureSize() const { return picture_; }
    // The meters are drawn (a track exists and the user shows it).
    bool isShown() const;

    // The values for timeline time t; answers the areas drawn anew (picture
    // pixels, top-left origin). While playing the pieces that change together
    // are drawn over a few ticks; paused, all at once.
    QRegion update(double t, bool playing = false);
    double time() const { return time_; }
    // Draws the pieces (all but the route map) that meet the area.
    void paint(QPainter& painter, const QRegion& area) const;
    // The route map at the time, cut to its frame; null when it is not shown.
    QImage routeMapPicture() const;
    QRect routeMapArea() const;

    // Time spent drawing the overlays on the screen, counted with the next update.
    void addPaintTime(qint64 nanoseconds) { pendingNs_ += nanoseconds; }
    // The work per update since the last call (mean and longest, milliseconds).
    struct Work {
        double meanMs = 0;
        double maxMs = 0;
        int updates = 0;
    };
    Work takeWork();

private:
    std::unique_ptr<OverlayRenderer> renderer_;
    QSize picture_;
    double time_ = 0;
    qint64 pendingNs_ = 0;
    qint64 sumNs_ = 0;
    qint64 maxNs_ = 0;
    int updates_ = 0;
};

} // namespace orbalo
