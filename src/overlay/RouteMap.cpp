#include "overlay/RouteMap.h"

#include "overlay/OverlayTexts.h"
#include "overlay/MeterOverlays.h"

#include "common/Utility.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbalo {

namespace {

// The track area of the design: 340 × 300 at (30, 30), centred on (200, 180).
constexpr double kAreaX = 30, kAreaY = 30, kAreaWidth = 340, kAreaHeight = 300;
constexpr double kCenterX = 200, kCenterY = 180;

// The words "Start" and "Goal": bold, on a dark plate whose bottom is just
// above the flag's cloth and whose left edge is just left of the pole.
constexpr double kWordSize = 24;
constexpr double kPlateLeft = -4, kPlateBottom = 35, kPlateHeight = 30, kPlatePadding = 7;
// The caption: 25 units high, its baseline box 32 units, 6 units above what is drawn.
constexpr double kCaptionSize = 25, kCaptionHeight = 32, kCaptionGap = 6;

// A dark, rounded plate under a word.
class PlateLayer : public Layer {
protected:
    void drawContents(QPainter& painter, const QRectF& deviceRect) const override
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 178));
        const double radius = deviceRect.height() * 0.25;
        painter.drawRoundedRect(deviceRect, radius, radius);
        painter.restore();
    }
};

} // namespace

Rect RouteMap::frameInContainer(const Rect& container)
{
    const Rect e = Utility::getMovieExportFrameInContainer(container, 1.7777778f);
    return {e.x + e.width * 0.7916666666666666, e.y + e.height * 0.6296296296296297, e.width * 0.2604166666666667,
            e.height * 0.37037037037037035};
}

std::unique_ptr<RouteMap> RouteMap::inContainer(const Rect& containerFrame)
{
    auto view = std::make_unique<RouteMap>(frameInContainer(containerFrame));
    view->containerFrame_ = containerFrame;
    return view;
}

RouteMap::RouteMap(const Rect& frame)
    : lineColor_(QColor::fromRgbF(1.0, 0.45098039215686275, 0.0, 1.0))
    , themeController_(&MeterOverlays::themeController())
    , rootLayer_(Layer::layer())
    , backgroundLayer_(Layer::layer())
    , titleLayer_(TextLayer::textLayer())
    , iconGPSImageView_(Layer::layer())
    , startIndicatorLayer_(Layer::layer())
    , stopIndicatorLayer_(Layer::layer())
    , startPlateLayer_(std::make_shared<PlateLayer>())
    , goalPlateLayer_(std::make_shared<PlateLayer>())
    , startTextLayer_(TextLayer::textLayer())
    , goalTextLayer_(TextLayer::textLayer())
{
    ratio_ = 1.0f;
    rootLayer_->addSublayer(backgroundLayer_);
    titleLayer_->setString(OverlayTexts::text("MAP_CPT"));
    titleLayer_->setFontSize(25);
    titleLayer_->setShadowOpacity(0.5);
    titleLayer_->setAlignmentMode(TextAlignment::Natural);
    titleLayer_->setForegroundColor(QColor(179, 179, 179));
    rootLayer_->addSublayer(titleLayer_);
    iconGPSImageView_->setFrame({380 * ratio_, 340 * ratio_, 120 * ratio_, 60 * ratio_});
    iconGPSImageView_->setContentsNamed(QStringLiteral("til_ak_gps.png"));
    rootLayer_->addSublayer(iconGPSImageView_);
    startIndicatorLayer_->setHidden(true);
    stopIndicatorLayer_->setHidden(true);
    startIndicatorLayer_->setContentsNamed(QStringLiteral("til_ak_gps_start.png"));
    stopIndicatorLayer_->setContentsNamed(QStringLiteral("til_ak_gps_goal.png"));
    rootLayer_->addSublayer(startIndicatorLayer_);
    rootLayer_->addSublayer(stopIndicatorLayer_);
    startTextLayer_->setString(QStringLiteral("Start"));
    goalTextLayer_->setString(QStringLiteral("Goal"));
    for (const auto& plate : {startPlateLayer_, goalPlateLayer_}) {
        plate->setHidden(true);
        rootLayer_->addSublayer(plate);
    }
    for (const auto& text : {startTextLayer_, goalTextLayer_}) {
        text->setFontName(QStringLiteral("HelveticaNeue-Bold"));
        text->setFontSize(kWordSize);
        text->setAlignmentMode(TextAlignment::Center);
        text->setForegroundColor(lineColor_);
        text->setHidden(true);
        rootLayer_->addSublayer(text);
    }
    lineBgColor_ = QColor::fromRgbF(0.2, 0.2, 0.2, 0.4);
    setFrame(frame);
}

RouteMap::~RouteMap() = default;

void RouteMap::setFrame(const Rect& frame)
{
    frame_ = frame;
    rootLayer_->setFrame({0, 0, frame.width, frame.height});
    updateLayout();
}

void RouteMap::updateLayout()
{
    const double w = frame_.width;
    const double h = frame_.height;
    ratio_ = static_cast<float>(w / kDesignWidth);
    const bool vertical = themeParamLayout_ == 1;
    titleLayer_->setHidden(vertical);
    iconGPSImageView_->setFrame({380 * ratio_, 40 * ratio_, 120 * ratio_, 60 * ratio_});
    backgroundLayer_->setFrame(vertical ? Rect{1, 0, w, h} : Rect{1, 0, w - 100 * ratio_, h});
    // The caption along the top edge of the backdrop until a track places it.
    titleLayer_->setFontSize(kCaptionSize * ratio_);
    titleLayer_->setFrame({14 * ratio_, h - 40 * ratio_, 300 * ratio_, kCaptionHeight * ratio_});
    whiteTrackValid_ = false;
    requestRedraw();
}

void RouteMap::setMeterThemeType(long long type)
{
    meterThemeType_ = type;
    iconGPSImageView_->setContentsNamed(QStringLiteral("til_ak_gps.png"));
    startIndicatorLayer_->setContentsNamed(QStringLiteral("til_ak_gps_start.png"));
    stopIndicatorLayer_->setContentsNamed(QStringLiteral("til_ak_gps_goal.png"));
    lineColor_ = QColor::fromRgbF(1.0, 0.45098039507865906, 0.0, 1.0);
    lineColorWhite_ = Qt::white;
    titleLayer_->setForegroundColor(
        type == 0 || type == 1 ? QColor::fromRgbF(179 / 255.0, 179 / 255.0, 179 / 255.0, 1.0) : QColor(Qt::white));
    startTextLayer_->setForegroundColor(lineColor_);
    goalTextLayer_->setForegroundColor(lineColor_);
    whiteTrackValid_ = false;
    requestRedraw();
}

void RouteMap::trackDidChange(float maxSpeed)
{
    whiteTrackValid_ = false;
    if (themeController_) {
        themeController_->velocimeterLayer()->setMaxSpeed(maxSpeed);
    }
}

void RouteMap::feedOverlays()
{
    if (!themeController_) {
        return;
    }
    const bool metric = isMetric();
    themeController_->velocimeterLayer()->setSpeed(static_cast<float>(metric ? currentSpeedKMH() : currentSpeedMPH()));
    themeController_->setDistance(metric ? currentTotalKms() : currentTotalMiles(), metric);
}

QPointF RouteMap::devicePoint(double lon, double lat) const
{
    // Orthographic x from -170r to 170r and y from -150r to 150r onto the
    // viewport at (30r, 30r) of 340r × 300r whole pixels; y turned downward.
    const double r = ratio_;
    const double vx = std::trunc(kAreaX * r), vy = std::trunc(kAreaY * r);
    const double vw = std::trunc(kAreaWidth * r), vh = std::trunc(kAreaHeight * r);
    const double height = std::trunc(frame_.height);
    const double x = vx + (r * lon + 170.0 * r) / (340.0 * r) * vw;
    const double yUp = vy + (r * lat + 150.0 * r) / (300.0 * r) * vh;
    return {x, height - yUp};
}

void RouteMap::drawSegments(QImage& image, const std::vector<int>& segments, const QColor& color, double width) const
{
    if (segments.empty()) {
        return;
    }
    const auto& track = *posList();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Strokes replace what is under them, alpha included.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const double r = ratio_;
    const double height = std::trunc(frame_.height);
    painter.setClipRect(QRectF(std::trunc(kAreaX * r), height - std::trunc(kAreaY * r) - std::trunc(kAreaHeight * r),
                               std::trunc(kAreaWidth * r), std::trunc(kAreaHeight * r)));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Neighbouring segments of one colour go out as one polyline: the same
    // pixels as segment by segment (the strokes replace, they do not add up),
    // in one pass.
    QPolygonF run;
    auto flush = [&] {
        if (run.size() >= 2) {
            painter.drawPolyline(run);
        }
        run.clear();
    };
    int previous = -1;
    for (int i : segments) {
        if (i != previous - 1) {
            flush();
            const auto& b = track[i];
            run << devicePoint(b->longtitudeInFloat(), b->latitudeInFloat());
        }
        const auto& a = track[i - 1];
        run << devicePoint(a->longtitudeInFloat(), a->latitudeInFloat());
        previous = i;
    }
    flush();
}

void RouteMap::drawRect()
{
    needsDisplay_ = false;
    const QSize size(std::max(1, static_cast<int>(frame_.width)), std::max(1, static_cast<int>(frame_.height)));
    const auto& track = posList();
    const size_t count = track ? track->size() : 0;
    if (count < 2) {
        // No line to draw: the flags and texts of a track drawn before go too
        // (a single fix would otherwise keep the previous track's start and goal).
        hideMarks();
        lines_ = newTransparentImage(size);
        drawnPassed_.clear();
        return;
    }
    const double r = ratio_;
    if (!whiteTrackValid_ || whiteTrack_.size() != size) {
        whiteTrack_ = newTransparentImage(size);
        std::vector<int> all;
        for (int i = static_cast<int>(count) - 1; i >= 1; --i) {
            all.push_back(i);
        }
        drawSegments(whiteTrack_, all, lineBgColor_, 10 * r);
        drawSegments(whiteTrack_, all, lineColorWhite_, 6 * r);
        whiteTrackValid_ = true;
        lines_ = QImage();
    }
    // Segment i (fix i - 1 to fix i) is passed when fix i's time is not later than the current time.
    std::vector<char> passed(count, 0);
    bool grows = !lines_.isNull() && drawnPassed_.size() == count;
    for (size_t i = 1; i < count; ++i) {
        passed[i] = (*track)[i]->timeInSecond() <= currentTime();
        if (grows && drawnPassed_[i] && !passed[i]) {
            grows = false;
        }
    }
    std::vector<int> toDraw;
    if (!grows) {
        lines_ = whiteTrack_.copy();
        drawnPassed_.assign(count, 0);
    }
    for (int i = static_cast<int>(count) - 1; i >= 1; --i) {
        if (passed[i] && !drawnPassed_[i]) {
            toDraw.push_back(i);
        }
    }
    drawSegments(lines_, toDraw, lineColor_, 6 * r);
    drawnPassed_ = passed;

    placeMarks();
}

void RouteMap::hideMarks()
{
    for (const auto& layer : {startIndicatorLayer_, stopIndicatorLayer_, startPlateLayer_, goalPlateLayer_,
                              LayerPtr(startTextLayer_), LayerPtr(goalTextLayer_)}) {
        layer->setHidden(true);
    }
    titleLayer_->setFrame({14 * ratio_, frame_.height - 40 * ratio_, 300 * ratio_, kCaptionHeight * ratio_});
}

void RouteMap::placeMarks()
{
    const auto& track = *posList();
    const double r = ratio_;
    // Flags: the lower left corner 20 left of and 5 above the end's point.
    const auto& first = track.front();
    const auto& last = track.back();
    const double x0 = first->longtitudeInFloat(), y0 = first->latitudeInFloat();
    const double xn = last->longtitudeInFloat(), yn = last->latitudeInFloat();
    startIndicatorLayer_->setFrame({(x0 + 180) * r, (y0 + 185) * r, 90 * r, 40 * r});
    stopIndicatorLayer_->setFrame({(xn + 180) * r, (yn + 185) * r, 90 * r, 40 * r});

    // Each word on its plate above its flag; a goal whose plate would cover
    // the start's (a loop) goes on top of it.
    auto plateAt = [](double x, double y, const TextLayer& word) {
        return Rect{x + kCenterX + kPlateLeft, y + kCenterY + kPlateBottom, word.textWidth() + 2 * kPlatePadding,
                    kPlateHeight};
    };
    for (const auto& word : {startTextLayer_, goalTextLayer_}) {
        word->setFontSize(kWordSize); // measured in design units, drawn at the ratio below
    }
    const Rect startPlate = plateAt(x0, y0, *startTextLayer_);
    Rect goalPlate = plateAt(xn, yn, *goalTextLayer_);
    const bool overlap = goalPlate.x < startPlate.x + startPlate.width &&
        startPlate.x < goalPlate.x + goalPlate.width && goalPlate.y < startPlate.y + startPlate.height &&
        startPlate.y < goalPlate.y + goalPlate.height;
    if (overlap) {
        goalPlate.y = startPlate.y + startPlate.height + 2;
    }
    const auto scaled = [r](const Rect& d) { return Rect{d.x * r, d.y * r, d.width * r, d.height * r}; };
    startPlateLayer_->setFrame(scaled(startPlate));
    goalPlateLayer_->setFrame(scaled(goalPlate));
    // The word's line box (1.2 × its size) centred on the plate.
    const double inset = (kPlateHeight - kWordSize * 1.2) / 2;
    startTextLayer_->setFrame(scaled({startPlate.x, startPlate.y + inset, startPlate.width, kWordSize * 1.2}));
    goalTextLayer_->setFrame(scaled({goalPlate.x, goalPlate.y + inset, goalPlate.width, kWordSize * 1.2}));
    startTextLayer_->setFontSize(kWordSize * r);
    goalTextLayer_->setFontSize(kWordSize * r);

    // The caption just above everything drawn, at the track's left edge
    // (within the backdrop), in design units.
    double left = track.front()->longtitudeInFloat(),
           top = std::max(startPlate.y + startPlate.height, goalPlate.y + goalPlate.height) - kCenterY;
    for (const auto& fix : track) {
        left = std::min(left, fix->longtitudeInFloat());
        top = std::max(top, fix->latitudeInFloat() + 5); // half the wide stroke
    }
    const double designHeight = frame_.height / r;
    const double captionWidth = titleLayer_->textWidth() / r;
    const double captionX = std::clamp(left + kCenterX - 5, 14.0, std::max(14.0, 380 - captionWidth));
    const double captionY = std::min(designHeight - 40, top + kCenterY + kCaptionGap);
    titleLayer_->setFrame(scaled({captionX, captionY, 300, kCaptionHeight}));

    for (const auto& layer : {startIndicatorLayer_, stopIndicatorLayer_, startPlateLayer_, goalPlateLayer_,
                              LayerPtr(startTextLayer_), LayerPtr(goalTextLayer_)}) {
        layer->setHidden(false);
    }
}

void RouteMap::ensureDrawn()
{
    const QSize size(std::max(1, static_cast<int>(frame_.width)), std::max(1, static_cast<int>(frame_.height)));
    if (needsDisplay_ || lines_.isNull() || lines_.size() != size) {
        drawRect();
    }
}

QImage RouteMap::exportedImage()
{
    ensureDrawn();
    return lines_;
}

const LayerPtr& RouteMap::exportLayer()
{
    ensureDrawn();
    return rootLayer_;
}

void RouteMap::renderInto(QImage& image, const Rect& rect)
{
    ensureDrawn();
    rootLayer_->renderInto(image, rect);
    const Rect topLeft = flippedToTopLeft(rect, image.height());
    QPainter painter(&image);
    const QRect pixels = snappedRect(QRectF(topLeft.x, topLeft.y, topLeft.width, topLeft.height));
    if (pixels.size() == lines_.size()) {
        painter.drawImage(pixels.topLeft(), lines_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(topLeft.x, topLeft.y, topLeft.width, topLeft.height), lines_);
    }
}

std::unique_ptr<RouteMap> RouteMap::copyForExport() const
{
    auto copy = std::make_unique<RouteMap>(Rect{0, 0, 500, 400});
    copy->setThemeController(nullptr);
    // The track state, its time sources and unit come along; the copy then projects the track again.
    static_cast<GPSTrackState&>(*copy) = static_cast<const GPSTrackState&>(*this);
    copy->updateLayout();
    copy->setPosList(posList());
    copy->setThemeParamLayout(themeParamLayout_);
    copy->updateLayout();
    copy->setMeterThemeType(meterThemeType_);
    copy->containerFrame_ = containerFrame_;
    return copy;
}

} // namespace orbalo
