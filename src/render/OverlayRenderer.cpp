/*
 * Draws the meters and the route map over pictures from one set of layer copies. The constructor
 * copies the layers and renders the unchanging ones to images; update then sets the values for a
 * time and has to come before that frame's drawing. draw paints the layers straight into an RGB
 * picture. drawYuv and updatePieces go through tiles_ instead, transparent images that are redrawn
 * only when the text describing their content changes. drawYuv blends the tiles into a planar
 * picture, while drawPieces and routeMapPicture show what updatePieces last drew.
 */
#include "render/OverlayRenderer.h"

#include "common/Utility.h"
#include "overlay/RouteMap.h"
#include "overlay/OverlayFeed.h"
#include "overlay/OverlayTexts.h"

#include <QPainter>

#include <cmath>

namespace orbalo {

namespace {

// The device rectangle (top-left origin, whole pixels) of a bottom-left rectangle.
QRect deviceRect(const Rect& r, double pictureHeight)
{
    // The edges are rounded, not the size, so rectangles that share an edge still meet. With x
    // 10.4 and width 20.3 the edges 10.4 and 30.7 become 10 and 31, a width of 21. The 1 is
    // subtracted because QRect's second corner is inclusive.
    const Rect f = flippedToTopLeft(r, pictureHeight);
    const int left = int(std::lround(f.x));
    const int top = int(std::lround(f.y));
    return QRect(QPoint(left, top), QPoint(int(std::lround(f.x + f.width)) - 1, int(std::lround(f.y + f.height)) - 1));
}

// Pixels around an overlay's rectangle that its drawing may reach (shadows, antialiasing).
constexpr int kTileMargin = 4;

} // namespace

OverlayRenderer::OverlayRenderer(const MeterOverlays& controller, std::unique_ptr<RouteMap> routeMap,
                                 OverlayRenderSettings settings)
    : settings_(std::move(settings))
    , rects_(overlayRects(settings_.direction, settings_.output))
    , routeMap_(std::move(routeMap))
{
    // The copies, in this order.
    distanceLayer_ = controller.distanceLayer()->copyLayerToExport();
    timeLayer_ = controller.timeLayer()->copyLayerToExport();
    durationTimeLayer_ = controller.durationTimeLayer()->copyLayerToExport();
    velocimeterLayer_ = controller.velocimeterLayer()->copyLayerToExport();
    averageSpeedLayer_ = controller.averageSpeedLayer()->copyLayerToExport();
    totalTimeLayer_ = controller.totalTimeLayer()->copyLayerToExport();
    dateTimeLayer_ = controller.dateTimeLayer()->copyLayerToExport();
    titleLayer_ = controller.titleLayer()->copyLayerToExport();
    dateTimeDateTakenLayer_ = controller.dateTimeDateTakenLayer()->copyLayerToExport();

    const bool metric = settings_.metric;
    const double average =
        routeMap_ ? (metric ? routeMap_->getAverageSpeedKMH() : routeMap_->getAverageSpeedMPH()) : 0.0;
    // Has to be set before renderStatic below, because the image made there is not rendered again.
    // Without a route map the average shown is 0.
    averageSpeedLayer_->setParameterValue(OverlayTexts::valueWithUnit(average, OverlayTexts::speedUnit(metric)));
    velocimeterLayer_->setSpeedUnit(OverlayTexts::speedUnit(metric));

    averageSpeedImage_ = renderStatic(averageSpeedLayer_, rects_.averageSpeed);
    totalTimeImage_ = renderStatic(totalTimeLayer_, rects_.totalTime);
    titleImage_ = renderStatic(titleLayer_, rects_.title);

    // The speed meter fills its rectangle at the output's scale, so that it is
    // drawn without being squeezed at sizes other than 1920 x 1080.
    velocimeterLayer_->setFrame({0, 0, rects_.speedMeter.width, rects_.speedMeter.height});
}

OverlayRenderer::~OverlayRenderer() = default;

std::unique_ptr<OverlayRenderer> OverlayRenderer::forJob(const ExportJobDescription& job, Size output)
{
    if (!job.overlays)
        return nullptr;
    OverlayRenderSettings o;
    o.output = output;
    o.direction = job.composedDirection();
    o.overlaysShown = job.overlaysShown;
    o.routeShown = job.routeShown;
    const int gps = job.mainGPSContentIndex;
    // An index that is negative or beyond the list leaves gpsStart at 0, so track time equals the
    // source time.
    if (job.overlaysShown && gps >= 0 && size_t(gps) < job.movies.size())
        o.gpsStart = float(job.movies[size_t(gps)].startTime);
    o.displayDate = job.gpsDisplayDate.value_or(QDateTime());
    o.zone = job.gpsTimeZone;
    o.metric = job.metric;
    // Layers of the export's own, set up from the job's values at the output's size.
    const OverlayLayers layers(*job.overlays, QSize(int(output.width), int(output.height)));
    // layers is destroyed on return, so the renderer may keep only copies of its layers and route
    // map.
    return std::make_unique<OverlayRenderer>(layers.controller(), layers.routeMap()->copyForExport(), o);
}

// Renders a layer at the origin of an image exactly as large as its device rectangle, so that it
// can later be placed there without scaling. A null image means nothing to draw, and both
// drawStatic and drawStaticTile take it so.
QImage OverlayRenderer::renderStatic(const LayerPtr& layer, const Rect& rect) const
{
    if (!settings_.overlaysShown || layer->isHidden())
        return {};
    const QRect target = deviceRect(rect, settings_.output.height);
    if (target.isEmpty())
        return {};
    QImage image = newTransparentImage(target.size());
    layer->renderInto(image, {0, 0, double(target.width()), double(target.height())});
    return image;
}

void OverlayRenderer::drawStatic(QImage& picture, const QImage& image, const Rect& rect) const
{
    if (image.isNull())
        return;
    QPainter painter(&picture);
    painter.drawImage(deviceRect(rect, settings_.output.height).topLeft(), image);
}

void OverlayRenderer::update(double t)
{
    const bool metric = settings_.metric;
    // The elapsed time shows t itself, while the route map and the clock use the track time: t 5
    // with gpsStart 30 shows 5 s elapsed and reads the track at 35 s.
    const double trackTime = t + settings_.gpsStart;
    durationTimeLayer_->setParameterValue(QString::fromStdString(Utility::stringFromTime(t)));
    if (routeMap_) {
        // Converting a double outside the int64_t range is undefined, and the limit lies just
        // under its maximum of about 9.22e18. NaN fails the test too. The route map then keeps its
        // previous second.
        if (std::abs(trackTime) < 9.0e18) {
            routeMapSecond_ = int64_t(std::trunc(trackTime));
            routeMap_->exportSetCurrentTime(routeMapSecond_);
        }
        // Speed and distance are read from the route map, so this must follow
        // exportSetCurrentTime. They are fed even when the map itself is not shown.
        velocimeterLayer_->setSpeed(float(metric ? routeMap_->currentSpeedKMH() : routeMap_->currentSpeedMPH()));
        distanceLayer_->setParameterValue(
            OverlayTexts::valueWithUnit(metric ? routeMap_->currentTotalKms() : routeMap_->currentTotalMiles(),
                                           OverlayTexts::distanceUnit(metric)));
    }
    // Without a valid date the date and time layers keep the text they were copied with.
    if (settings_.displayDate.isValid()) {
        const QDateTime clock = overlayClockDate(settings_.displayDate, trackTime);
        const QString timeText = Utility::timeStringFromDateTaken(clock, settings_.zone);
        const QString dateText = Utility::dateStringFromDateTaken(clock, settings_.zone);
        if (rects_.vertical) {
            timeLayer_->setParameterValue(timeText);
            timeLayer_->updateThemeType(timeLayer_->meterThemeType(), timeLayer_->themeParamLayout());
            dateTimeLayer_->setParameterValue(dateText);
            dateTimeLayer_->updateThemeType(dateTimeLayer_->meterThemeType(), dateTimeLayer_->themeParamLayout());
        } else {
            dateTimeDateTakenLayer_->setDateString(dateText);
            dateTimeDateTakenLayer_->setTimeString(timeText);
            dateTimeDateTakenLayer_->updateThemeType(dateTimeDateTakenLayer_->meterThemeType(),
                                                     dateTimeDateTakenLayer_->themeParamLayout());
        }
    }
}

void OverlayRenderer::draw(QImage& picture)
{
    if (!settings_.overlaysShown)
        return;
    // The order is the stacking order: where rectangles overlap, the later overlay covers the
    // earlier one, with the route map on top.
    velocimeterLayer_->renderInto(picture, rects_.speedMeter);
    drawStatic(picture, averageSpeedImage_, rects_.averageSpeed);
    distanceLayer_->renderInto(picture, rects_.distance);
    durationTimeLayer_->renderInto(picture, rects_.elapsedTime);
    drawStatic(picture, totalTimeImage_, rects_.totalTime);
    drawStatic(picture, titleImage_, rects_.title);
    if (rects_.vertical) {
        dateTimeLayer_->renderInto(picture, rects_.date);
        timeLayer_->renderInto(picture, rects_.time);
    } else {
        dateTimeDateTakenLayer_->renderInto(picture, rects_.dateTimePlate);
    }
    if (routeMap_ && settings_.routeShown)
        routeMap_->renderInto(picture, rects_.routeMap);
}

QSize OverlayRenderer::outputPixels() const
{
    return QSize(int(std::floor(settings_.output.width)), int(std::floor(settings_.output.height)));
}

// shows is a text standing for the tile's content, and the tile is redrawn when it differs from
// the last one drawn. When the budget is spent, the old text stays in place, so the next call
// still finds the difference and tries again.
template <typename Render>
bool OverlayRenderer::drawTile(TileIndex index, const Rect& rect, const QString& shows, Render render)
{
    Tile& tile = tiles_[index];
    if (tile.drawn && tile.shows == shows)
        return false;
    if (budget_ <= 0)
        return false; // drawn at the next update
    --budget_;
    tile.shows = shows;
    tile.drawn = true;
    // Makes drawYuv convert the new drawing before it blends the tile again.
    tile.blendedCurrent = false;
    const QSize output = outputPixels();
    const double height = settings_.output.height;
    const QRect around = deviceRect(rect, height).adjusted(-kTileMargin, -kTileMargin, kTileMargin, kTileMargin);
    // Even edges, so that the tile's colour samples are the planar picture's.
    const int left = std::max(0, around.left() & ~1);
    const int top = std::max(0, around.top() & ~1);
    // right() and bottom() are inclusive, so adding 2 and clearing the lowest bit gives the
    // exclusive edge rounded up to an even number: 299 gives 300, 300 gives 302.
    const int right = std::min(output.width(), (around.right() + 2) & ~1);
    const int bottom = std::min(output.height(), (around.bottom() + 2) & ~1);
    // Nothing of the overlay lies inside the picture. The tile still counts as drawn, with a null
    // image that the drawing methods skip, so it is not tried again until its content changes.
    if (right <= left || bottom <= top) {
        tile.image = QImage();
        tile.blended = media::YuvOverlay();
        return true;
    }
    const QSize size(right - left, bottom - top);
    // Filling an image that shares its pixels would make Qt copy them first, only for them to be
    // erased, so a shared one is replaced.
    if (tile.image.size() != size || !tile.image.isDetached())
        tile.image = newTransparentImage(size);
    else
        tile.image.fill(Qt::transparent);
    tile.topLeft = QPoint(left, top);
    // The rectangle in the tile's own bottom-left coordinates.
    const Rect local{rect.x - left, rect.y - (height - bottom), rect.width, rect.height};
    // local's y counts from the tile's bottom edge: in a picture 1080 high, a tile ending 1000
    // pixels from the top has its bottom 80 above the picture's, so a rectangle at y 84 lies at y
    // 4 in the tile.
    render(tile.image, local);
    return true;
}

bool OverlayRenderer::drawStaticTile(TileIndex index, const QImage& image, const Rect& rect)
{
    // A layer that was not rendered clears its tile and uses none of the budget.
    if (image.isNull()) {
        tiles_[index] = Tile();
        return false;
    }
    return drawTile(index, rect, QString(), [&](QImage& tile, const Rect& local) {
        QPainter painter(&tile);
        // local is measured from the tile's bottom, so it is flipped with the tile's height, not
        // the picture's.
        painter.drawImage(deviceRect(local, tile.height()).topLeft(), image);
    });
}

// The calls below share budget_ in their order: if speed, distance and elapsed time have all
// changed and the budget is 2, the first two are drawn now and the elapsed time waits for a later
// call.
void OverlayRenderer::updateTiles(QRegion* changed)
{
    // Each overlay is drawn again only when what it shows has changed: the
    // numbers change a few times a second, the route map once a second.
    auto note = [&](TileIndex index, bool drawn) {
        if (drawn && changed && !tiles_[index].image.isNull())
            *changed += QRect(tiles_[index].topLeft, tiles_[index].image.size());
    };
    // Nine significant digits tell any two float values apart, so no change of the float speed set
    // in update goes unnoticed.
    note(SpeedMeter, drawTile(SpeedMeter, rects_.speedMeter, QString::number(double(velocimeterLayer_->speed()), 'g', 9),
                              [&](QImage& tile, const Rect& r) { velocimeterLayer_->renderInto(tile, r); }));
    note(AverageSpeed, drawStaticTile(AverageSpeed, averageSpeedImage_, rects_.averageSpeed));
    note(Distance, drawTile(Distance, rects_.distance, distanceLayer_->parameterValue(),
                            [&](QImage& tile, const Rect& r) { distanceLayer_->renderInto(tile, r); }));
    note(ElapsedTime, drawTile(ElapsedTime, rects_.elapsedTime, durationTimeLayer_->parameterValue(),
                               [&](QImage& tile, const Rect& r) { durationTimeLayer_->renderInto(tile, r); }));
    note(TotalTime, drawStaticTile(TotalTime, totalTimeImage_, rects_.totalTime));
    note(Title, drawStaticTile(Title, titleImage_, rects_.title));
    if (rects_.vertical) {
        note(Date, drawTile(Date, rects_.date, dateTimeLayer_->parameterValue(),
                            [&](QImage& tile, const Rect& r) { dateTimeLayer_->renderInto(tile, r); }));
        note(Time, drawTile(Time, rects_.time, timeLayer_->parameterValue(),
                            [&](QImage& tile, const Rect& r) { timeLayer_->renderInto(tile, r); }));
    } else {
        // Date and time share one tile, so their texts are joined and a change in either redraws
        // it.
        note(Plate, drawTile(Plate, rects_.dateTimePlate,
                             dateTimeDateTakenLayer_->dateString() + QLatin1Char('|') +
                                 dateTimeDateTakenLayer_->timeString(),
                             [&](QImage& tile, const Rect& r) { dateTimeDateTakenLayer_->renderInto(tile, r); }));
    }
    if (routeMap_ && settings_.routeShown)
        note(RouteMapTile, drawTile(RouteMapTile, rects_.routeMap, QString::number(routeMapSecond_),
                                [&](QImage& tile, const Rect& r) { routeMap_->renderInto(tile, r); }));
}

void OverlayRenderer::drawYuv(media::YuvPicture& picture)
{
    if (!settings_.overlaysShown || picture.isNull())
        return;
    // One piece for each tile, so every tile that has changed is redrawn at once and no frame
    // carries an old value.
    budget_ = kPieces;
    updateTiles(nullptr);
    const bool vertical = rects_.vertical;
    for (int i = 0; i < kTiles; ++i) {
        Tile& tile = tiles_[i];
        if (!tile.drawn || tile.image.isNull() || (vertical && i == Plate) || (!vertical && (i == Date || i == Time)))
            continue;
        if (i == RouteMapTile && !(routeMap_ && settings_.routeShown))
            continue;
        // The conversion for blending is made once per drawing; an unchanged tile reuses it from
        // frame to frame.
        if (!tile.blendedCurrent) {
            tile.blended = media::YuvOverlay(tile.image);
            tile.blendedCurrent = true;
        }
        picture.blend(tile.blended, tile.topLeft);
    }
}

// With a small maxPieces some pieces may keep their old content, so the call has to be repeated to
// bring them up to date. An empty region means that nothing visible was drawn anew, or that the
// overlays are not shown.
QRegion OverlayRenderer::updatePieces(int maxPieces)
{
    budget_ = maxPieces;
    QRegion changed;
    if (settings_.overlaysShown)
        updateTiles(&changed);
    return changed;
}

void OverlayRenderer::drawPieces(QPainter& painter, const QRegion& area) const
{
    if (!settings_.overlaysShown)
        return;
    for (int i = 0; i < kTiles; ++i) {
        const Tile& tile = tiles_[i];
        if (i == RouteMapTile || !tile.drawn || tile.image.isNull())
            continue;
        const QRect where(tile.topLeft, tile.image.size());
        // A piece that only touches the area is painted whole; limiting it to the area is left to
        // the painter's clip.
        if (area.intersects(where))
            painter.drawImage(tile.topLeft, tile.image);
    }
}

QRect OverlayRenderer::routeMapArea() const
{
    return deviceRect(rects_.routeMap, settings_.output.height);
}

QImage OverlayRenderer::routeMapPicture() const
{
    const Tile& tile = tiles_[RouteMapTile];
    if (!settings_.overlaysShown || !routeMap_ || !settings_.routeShown || !tile.drawn || tile.image.isNull())
        return {};
    // The tile is larger than the rectangle by its margin and the rounding to even edges, so the
    // rectangle is moved into the tile's coordinates: a map at x 101 has its tile at 96 and is cut
    // from x 5. Where the rectangle reaches beyond the tile, copy fills in transparent pixels.
    return tile.image.copy(routeMapArea().translated(-tile.topLeft));
}

} // namespace orbalo
