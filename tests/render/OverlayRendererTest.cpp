// The export's overlay copies: fed with the frame's time they show what the
// preview shows at that time, they draw only inside their rectangles, and
// nothing at all when the overlays are hidden.
#include "render/OverlayRenderer.h"

#include "common/Utility.h"
#include "overlay/RouteMap.h"
#include "overlay/OverlayFeed.h"

#include "PictureDifference.h"
#include "StraightTrack.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orbalo;

namespace {

constexpr int64_t kRecordingSecondOfDay = 36000;
const QDateTime kDisplayDate(QDate(2024, 6, 1), QTime(10, 0, 0), QTimeZone::utc());

// The preview's controller and route map, set up as for an export of two movies side by side.
struct Preview {
    MeterOverlays controller;
    std::unique_ptr<RouteMap> map = RouteMap::inContainer({0, 0, 1920, 1080});
    Preview()
    {
        controller.loadThemeType(0, 0);
        map->setThemeController(&controller);
        map->setRecordingSecondOfDaySource([] { return kRecordingSecondOfDay; });
        map->setSpeedUnitSource([] { return true; });
        map->setThemeParamLayout(0);
        map->setMeterThemeType(0);
        map->setPosList(testsupport::straightTrack(kRecordingSecondOfDay));
        controller.titleLayer()->setTitle(QStringLiteral("Lake ride"));
        controller.updateThemeLayout({0, 0, 1920, 1080}, true);
        controller.updateParamUnitString(true, map.get());
        controller.setDisplayDate(kDisplayDate, QTimeZone::utc());
    }
    OverlayRenderer exportRenderer(bool shown, double gpsStart) const
    {
        OverlayRenderSettings s;
        s.output = {1920, 1080};
        s.direction = 0;
        s.overlaysShown = shown;
        s.gpsStart = gpsStart;
        s.displayDate = kDisplayDate;
        return OverlayRenderer(controller, map->copyForExport(), s);
    }
};

// The overlays of the frame time t, drawn over a black picture.
QImage drawnOverBlack(OverlayRenderer& renderer, double t)
{
    renderer.update(t);
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    renderer.draw(picture);
    return picture;
}

// The whole pixels of a rectangle (bottom-left origin), grown by a margin.
QRect pixelsOf(const Rect& r, int margin = 0)
{
    const Rect f = flippedToTopLeft(r, 1080);
    return QRect(QPoint(int(f.x) - margin, int(f.y) - margin),
                 QPoint(int(f.x + f.width) + margin - 1, int(f.y + f.height) + margin - 1))
        .intersected(QRect(0, 0, 1920, 1080));
}

// True when some pixel inside the rectangle is not black.
bool drawnIn(const QImage& picture, const Rect& r)
{
    const QRect area = pixelsOf(r);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0)
                return true;
    return false;
}

TEST(OverlayRenderer, CopiesShowWhatThePreviewShowsAtTheSameTime)
{
    Preview preview;
    const double gpsStart = 12;
    auto renderer = preview.exportRenderer(true, gpsStart);
    for (double t : {0.0, 3.0, 27.5, 61.0}) {
        SCOPED_TRACE(t);
        OverlayFrameInput in;
        in.timelineTime = t;
        in.startTime = gpsStart;
        in.duration = 100;
        in.displayDate = kDisplayDate;
        preview.controller.feedFrame(in, preview.map.get());
        renderer.update(t);
        EXPECT_EQ(renderer.elapsedTimeCopy()->parameterValue(), QString::fromStdString(Utility::stringFromTime(t)));
        EXPECT_EQ(renderer.elapsedTimeCopy()->parameterValue(),
                  preview.controller.durationTimeLayer()->parameterValue());
        EXPECT_EQ(renderer.distanceCopy()->parameterValue(), preview.controller.distanceLayer()->parameterValue());
        EXPECT_FLOAT_EQ(renderer.speedMeterCopy()->speed(), preview.controller.velocimeterLayer()->speed());
        EXPECT_EQ(renderer.dateTimePlateCopy()->timeString(),
                  preview.controller.dateTimeDateTakenLayer()->timeString());
    }
    // At 3 s into the timeline the camera's own clock shows 12 + 3 s after its start.
    renderer.update(3);
    EXPECT_EQ(renderer.dateTimePlateCopy()->timeString(),
              Utility::timeStringFromDateTaken(kDisplayDate.addSecs(15), QTimeZone::utc()));
}

TEST(OverlayRenderer, DrawsOnlyInsideItsRectangles)
{
    Preview preview;
    auto renderer = preview.exportRenderer(true, 0);
    const QImage picture = drawnOverBlack(renderer, 25);
    const OverlayRects& r = renderer.rects();
    EXPECT_FALSE(r.vertical);
    for (const Rect* rect : {&r.speedMeter, &r.title, &r.elapsedTime, &r.distance, &r.routeMap})
        EXPECT_TRUE(drawnIn(picture, *rect)) << rect->x << "," << rect->y;
    // Everything drawn lies inside one of the rectangles.
    QImage outside = picture;
    {
        QPainter painter(&outside);
        for (const Rect* rect : {&r.speedMeter, &r.averageSpeed, &r.distance, &r.elapsedTime, &r.totalTime, &r.title,
                                    &r.dateTimePlate, &r.routeMap})
            painter.fillRect(pixelsOf(*rect, 1), Qt::black);
    }
    EXPECT_FALSE(drawnIn(outside, {0, 0, 1920, 1080}));
}


TEST(OverlayRenderer, BlendedIntoThePlanarPictureAsDrawnInRgbAndConvertedOnce)
{
    Preview preview;
    auto rgb = preview.exportRenderer(true, 0);
    auto planar = preview.exportRenderer(true, 0);
    // A background of many colours, so that translucent parts show their blending.
    QImage background(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 1080; ++y) {
        auto* line = reinterpret_cast<QRgb*>(background.scanLine(y));
        for (int x = 0; x < 1920; ++x)
            line[x] = qRgb(x * 255 / 1919, y * 255 / 1079, 128);
    }
    for (double t : {7.0, 25.0}) {
        SCOPED_TRACE(t);
        rgb.update(t);
        QImage drawn = background;
        rgb.draw(drawn);
        const QImage reference = media::imageFromYuv(media::yuvFromImage(drawn));
        planar.update(t);
        media::YuvPicture picture = media::yuvFromImage(background);
        planar.drawYuv(picture);
        const QImage blended = media::imageFromYuv(picture);
        const OverlayRects& r = planar.rects();
        for (const Rect* rect : {&r.speedMeter, &r.averageSpeed, &r.distance, &r.elapsedTime, &r.totalTime, &r.title,
                                    &r.dateTimePlate, &r.routeMap}) {
            // Only the colour samples shared by two pixels at sharp edges may differ more than rounding.
            const auto [mean, large] = testsupport::pictureDifference(reference, blended, pixelsOf(*rect, 2));
            EXPECT_LT(mean, 1.5) << rect->x << "," << rect->y;
            EXPECT_LT(large, 0.001) << rect->x << "," << rect->y;
        }
        EXPECT_LT(testsupport::meanDifference(reference, blended, {0, 0, 1920, 1080}), 0.3);
    }
}

TEST(OverlayRenderer, HiddenOverlaysDrawNothing)
{
    Preview preview;
    auto renderer = preview.exportRenderer(false, 0);
    EXPECT_FALSE(drawnIn(drawnOverBlack(renderer, 25), {0, 0, 1920, 1080}));
}

} // namespace

namespace {

// The pieces the preview draws over its movies: the picture the export draws,
// piece by piece, and only what changed is drawn again, a few pieces at a time
// when asked, until all of them are there.
TEST(OverlayRenderer, PiecesMakeTheExportsPictureAndFollowTheTime)
{
    Preview preview;
    auto pieces = preview.exportRenderer(true, 0);
    auto whole = preview.exportRenderer(true, 0);
    auto drawPieces = [&] {
        QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        pieces.drawPieces(painter, QRegion(0, 0, 1920, 1080));
        painter.end();
        QPainter map(&picture);
        map.drawImage(pieces.routeMapArea().topLeft(), pieces.routeMapPicture());
        return picture;
    };
    pieces.update(25);
    const QRegion first = pieces.updatePieces();
    EXPECT_TRUE(first.contains(pixelsOf(pieces.rects().speedMeter)));
    EXPECT_TRUE(first.contains(pieces.routeMapArea()));
    EXPECT_LT(testsupport::meanDifference(drawPieces(), drawnOverBlack(whole, 25), QRect(0, 0, 1920, 1080)), 0.5);
    // Nothing changed: nothing is drawn again.
    pieces.update(25.2);
    EXPECT_TRUE(pieces.updatePieces().isEmpty());

    // Ten seconds later, two pieces a call: the changed ones come one call after another.
    pieces.update(35);
    int calls = 0;
    QRegion drawn;
    for (QRegion next = pieces.updatePieces(2); !next.isEmpty(); next = pieces.updatePieces(2)) {
        drawn += next;
        ++calls;
    }
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(drawn.contains(pieces.routeMapArea()));
    EXPECT_FALSE(drawn.intersects(pixelsOf(pieces.rects().title)));
    EXPECT_LT(testsupport::meanDifference(drawPieces(), drawnOverBlack(whole, 35), QRect(0, 0, 1920, 1080)), 0.5);
}

} // namespace
