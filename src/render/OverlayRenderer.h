#pragma once
// The meter overlays and the route map of an export: export copies of the
// theme controller's layers and of the route map, set up once, fed with the
// source time of every frame and drawn over the composed picture.
#include "render/ExportJobDescription.h"
#include "render/FrameLayout.h"

#include "media/YuvPicture.h"

#include "overlay/MeterOverlays.h"

#include <QDateTime>
#include <QImage>
#include <QRegion>
#include <QTimeZone>

#include <memory>

class QPainter;

namespace orbalo {

class RouteMap;

struct OverlayRenderSettings {
    Size output{1920, 1080};
    int64_t direction = 2;      // layout direction (2 with one movie)
    bool overlaysShown = false; // the content list has a track and the user shows it
    bool routeShown = true;     // the route map too (with the overlays only)
    double gpsStart = 0;        // startTime of the main GPS movie (0 without overlays)
    QDateTime displayDate;      // of the main GPS movie; invalid when unknown
    QTimeZone zone = QTimeZone::utc();
    bool metric = true;
};

class OverlayRenderer {
public:
    static constexpr int kPieces = 10; // the overlays drawn as pieces, the route map's included
    // Copies the controller's layers and takes the route map copy (may be none).
    OverlayRenderer(const MeterOverlays& controller, std::unique_ptr<RouteMap> routeMap,
                    OverlayRenderSettings settings);
    ~OverlayRenderer();
    // The overlays of an export (none when the job has no theme controller).
    static std::unique_ptr<OverlayRenderer> forJob(const ExportJobDescription& job, Size output);

    // Sets every overlay's value for the frame's source timeline time t.
    void update(double t);
    // Draws the overlays over the picture (nothing when they are not shown).
    void draw(QImage& picture);
    // The same over a planar picture of the output's size: each overlay is drawn
    // in RGB only inside its own rectangle (the unchanging ones once) and
    // blended into the picture there.
    void drawYuv(media::YuvPicture& picture);

    // The same overlays as transparent pieces around their rectangles (the
    // preview draws them over its movies): each is drawn again only when what
    // it shows has changed. Answers the areas drawn anew (output pixels,
    // top-left origin); all of them the first time. At most maxPieces are
    // drawn in one call (the others at the next), so that playing spreads the
    // drawing of the pieces that change together over a few ticks.
    QRegion updatePieces(int maxPieces = kPieces);
    // Draws the pieces that meet the area, all but the route map's, over a
    // picture of the output's size.
    void drawPieces(QPainter& painter, const QRegion& area) const;
    // The route map's piece cut to its rectangle; null when it is not shown.
    QImage routeMapPicture() const;
    // The route map's rectangle (output pixels, top-left origin).
    QRect routeMapArea() const;

    const OverlayRects& rects() const { return rects_; }
    const OverlayRenderSettings& settings() const { return settings_; }
    // The copies, for tests.
    const ParameterLayerPtr& elapsedTimeCopy() const { return durationTimeLayer_; }
    const ParameterLayerPtr& distanceCopy() const { return distanceLayer_; }
    const SpeedMeterLayerPtr& speedMeterCopy() const { return velocimeterLayer_; }
    const DateTimeLayerPtr& dateTimePlateCopy() const { return dateTimeDateTakenLayer_; }
    const ParameterLayerPtr& timeCopy() const { return timeLayer_; }
    const ParameterLayerPtr& dateCopy() const { return dateTimeLayer_; }

private:
    QImage renderStatic(const LayerPtr& layer, const Rect& rect) const;
    void drawStatic(QImage& picture, const QImage& image, const Rect& rect) const;

    // An overlay's part of a planar picture: a transparent picture around its
    // rectangle (even edges), drawn by render with the rectangle in its own
    // coordinates, then blended in.
    struct Tile {
        QPoint topLeft;
        QImage image;
        media::YuvOverlay blended; // the drawing as it is blended in
        bool blendedCurrent = false; // blended was made from image
        bool drawn = false;
        QString shows; // what the tile was drawn with: drawn again only when that changes
    };
    enum TileIndex { SpeedMeter, AverageSpeed, Distance, ElapsedTime, TotalTime, Title, Date, Time, Plate, RouteMapTile, kTiles };
    static_assert(kPieces == kTiles, "every overlay is one piece");
    // Draws the tile again when what it shows has changed; answers whether it did.
    template <typename Render>
    bool drawTile(TileIndex index, const Rect& rect, const QString& shows, Render render);
    bool drawStaticTile(TileIndex index, const QImage& image, const Rect& rect);
    // Brings every shown tile up to date; adds the areas drawn anew to the region.
    void updateTiles(QRegion* changed);
    QSize outputPixels() const;

    OverlayRenderSettings settings_;
    OverlayRects rects_;
    std::unique_ptr<RouteMap> routeMap_;

    ParameterLayerPtr distanceLayer_;
    ParameterLayerPtr timeLayer_;
    ParameterLayerPtr durationTimeLayer_;
    SpeedMeterLayerPtr velocimeterLayer_;
    ParameterLayerPtr averageSpeedLayer_;
    ParameterLayerPtr totalTimeLayer_;
    ParameterLayerPtr dateTimeLayer_;
    TitleLayerPtr titleLayer_;
    DateTimeLayerPtr dateTimeDateTakenLayer_;

    // Rendered once: they do not change during an export.
    QImage averageSpeedImage_;
    QImage totalTimeImage_;
    QImage titleImage_;

    Tile tiles_[kTiles];
    int budget_ = kPieces; // pieces that may still be drawn in this update
    int64_t routeMapSecond_ = 0; // the track second the route map was last set to
};

} // namespace orbalo
