// The route map: layout, the two strokes and their colours, flags, export copies.
#include "OverlayTestSupport.h"

#include "overlay/RouteMap.h"
#include "overlay/MeterOverlays.h"

using namespace orbalo;

namespace {

// Fixes along the equator from 0 to 1 minute of longitude, 10 s apart: the
// projection spreads them from -150 to 150 across at height 0.
GPSPositionList lineTrack(int fixes = 11)
{
    GPSPositionList track;
    for (int i = 0; i < fixes; ++i) {
        auto fix = std::make_shared<GPSPosition>();
        fix->setLongtitude(fixes > 1 ? double(i) / (fixes - 1) : 0.0);
        fix->setTimeInSecond(1000 + 10 * i);
        fix->setMeterKnot(10);
        track.push_back(fix);
    }
    return track;
}

struct MapFixture {
    MeterOverlays controller;
    RouteMap map;
    explicit MapFixture(double width = 500, double height = 400) : map({0, 0, width, height})
    {
        map.setThemeController(&controller);
        map.setSpeedUnitSource([] { return true; });
    }
};

// Length of the run of pixels in column x around row y that satisfy pred.
template <typename Pred> int verticalRun(const QImage& image, int x, int y, Pred pred)
{
    // Grows from the starting row in both directions until a pixel fails or the picture ends, so a
    // run touching the border is cut there.
    int top = y, bottom = y;
    while (top > 0 && pred(image.pixel(x, top - 1)))
        --top;
    while (bottom + 1 < image.height() && pred(image.pixel(x, bottom + 1)))
        ++bottom;
    // The starting pixel is tested only here; if it fails the result is 0, whatever its neighbours
    // added to the run.
    return pred(image.pixel(x, y)) ? bottom - top + 1 : 0;
}

// How many pixels of the rectangle (top-left picture coordinates) satisfy pred.
template <typename Pred> int pixelsWhere(const QImage& image, const QRect& rect, Pred pred)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += pred(image.pixel(x, y));
    return n;
}

// The limit lies below the wide stroke's alpha of 102, so this accepts both strokes but not the
// faintest antialiased edge.
bool anyInk(QRgb p)
{
    return qAlpha(p) > 40;
}
// Only the opaque narrow stroke passes; the wide one alone is far below this.
bool solidTrack(QRgb p)
{
    return qAlpha(p) > 250;
}

TEST(RouteMap, LayoutAtDesignSize)
{
    MapFixture f;
    EXPECT_FLOAT_EQ(f.map.ratio(), 1.0f);
    // The icon ends at x = 500, flush with the right edge of the view.
    expectRect(f.map.iconGPSImageView()->frame(), {380, 40, 120, 60});
    expectRect(f.map.backgroundLayer()->frame(), {1, 0, 400, 400});
    EXPECT_FALSE(f.map.titleLayer()->isHidden());
    f.map.setThemeParamLayout(1);
    // After the layout value changes, updateLayout places the parts again: the background widens
    // from 400 to the full 500 and the caption is hidden.
    f.map.updateLayout();
    expectRect(f.map.backgroundLayer()->frame(), {1, 0, 500, 400});
    EXPECT_TRUE(f.map.titleLayer()->isHidden());
    EXPECT_FALSE(f.map.isOpaque());
}

TEST(RouteMap, FrameInTheContainersPicture)
{
    expectRect(RouteMap::frameInContainer({0, 0, 1920, 1080}), {1520, 680, 500, 400}, 0.01);
    // A wider container: the 16:9 picture is centred.
    expectRect(RouteMap::frameInContainer({0, 0, 2120, 1080}), {1620, 680, 500, 400}, 0.01);
}

TEST(RouteMap, StrokeWidthsAndTheTranslucentWideStroke)
{
    // The half size run shows that stroke widths shrink with the view instead of staying at fixed
    // pixel widths.
    for (double width : {500.0, 250.0}) {
        MapFixture f(width, width * 0.8);
        f.map.setPosList(lineTrack());
        const QImage lines = f.map.exportedImage();
        const double r = width / 500.0;
        ASSERT_EQ(lines.size(), QSize(int(width), int(width * 0.8)));
        // x = 215 is the middle of the segment between the fixes at 200 and 230, away from the
        // joints and flags. The track lies 180 above the bottom, which is row 220 at full size.
        const int x = int(215 * r);
        const int y = lines.height() - int(180 * r);
        // The wide stroke is 10 units and the solid one 6, so at half size the runs are 5 and 3
        // pixels, give or take antialiasing.
        EXPECT_NEAR(verticalRun(lines, x, y, anyInk), 10 * r, 1.5) << width;
        EXPECT_NEAR(verticalRun(lines, x, y, solidTrack), 6 * r, 1.5) << width;
        if (r == 1.0) {
            // Under the wide stroke only: its colour (0.2 grey) at alpha 0.4, premultiplied, not blended.
            const QRgb edge = lines.pixel(x, y + 4);
            // 0.4 of 255 is 102, and 0.2 grey at that alpha gives 20. Row y + 4 is past the narrow
            // stroke's half width of 3 but within the wide one's 5.
            EXPECT_NEAR(qAlpha(edge), 102, 3);
            EXPECT_NEAR(qRed(edge), 20, 2);
        }
        // Nothing outside the strokes.
        EXPECT_EQ(qAlpha(lines.pixel(x, y - int(20 * r))), 0);
    }
}

TEST(RouteMap, PassedSegmentsAreOrangeTheRestWhite)
{
    MapFixture f;
    f.map.setRecordingSecondOfDaySource([] { return int64_t(1000); });
    f.map.setPosList(lineTrack());
    f.map.setCurrentTime(45); // between fixes 4 (1040) and 5 (1050)
    QImage lines = f.map.exportedImage();
    const int y = 400 - 180;
    // Green may be off by one, which leaves room for rounding when the colour is converted.
    auto isOrange = [](QRgb p) {
        return qAlpha(p) == 255 && qRed(p) == 255 && std::abs(qGreen(p) - 115) <= 1 && qBlue(p) == 0;
    };
    auto isWhite = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; };
    for (int segment = 1; segment <= 10; ++segment) {
        // The middle of each segment is sampled: segment 1 runs from 50 to 80, so its sample lies
        // at 65. This stays clear of the joints, where two colours may meet.
        const int x = 50 + 30 * segment - 15;
        // A segment counts as passed only when its end fix has been reached. At 1045 that is fix
        // 4, so segment 5 stays white although the position is inside it.
        EXPECT_TRUE(segment <= 4 ? isOrange(lines.pixel(x, y)) : isWhite(lines.pixel(x, y))) << segment;
    }
    // Moving on paints the next segments; moving back rebuilds from white.
    f.map.setCurrentTime(90);
    lines = f.map.exportedImage();
    // 1090 is exactly the time of fix 9, and reaching a fix is enough to colour the segment that
    // ends there.
    EXPECT_TRUE(isOrange(lines.pixel(50 + 30 * 9 - 15, y)));
    EXPECT_TRUE(isWhite(lines.pixel(50 + 30 * 10 - 15, y)));
    // 1005 lies before fix 1, so even the first segment has to return to white.
    f.map.setCurrentTime(5);
    lines = f.map.exportedImage();
    EXPECT_TRUE(isWhite(lines.pixel(50 + 30 * 1 - 15, y)));
}

TEST(RouteMap, FlagsAndWordsAtBothEnds)
{
    MapFixture f;
    f.map.setPosList(lineTrack());
    f.map.exportedImage();
    expectRect(f.map.startIndicatorLayer()->frame(), {30, 185, 90, 40});
    expectRect(f.map.stopIndicatorLayer()->frame(), {330, 185, 90, 40});
    // The words on plates 30 high whose bottom is 35 above the end's point
    // (3 above the cloth) and whose left edge is 4 left of it (left of the
    // pole): the ends lie at (50, 180) and (350, 180). Each plate is its word's
    // width and 7 on either side; the word's line box (28.8) is centred on it.
    const Rect startPlate = f.map.startPlateLayer()->frame();
    const Rect goalPlate = f.map.goalPlateLayer()->frame();
    expectRect({startPlate.x, startPlate.y, 0, startPlate.height}, {46, 215, 0, 30});
    expectRect({goalPlate.x, goalPlate.y, 0, goalPlate.height}, {346, 215, 0, 30});
    EXPECT_NEAR(startPlate.width, f.map.startTextLayer()->textWidth() + 14, 1e-9);
    EXPECT_GT(f.map.startTextLayer()->textWidth(), 50); // 24 units bold: about 60
    expectRect(f.map.startTextLayer()->frame(), {46, 215.6, startPlate.width, 28.8});
    expectRect(f.map.goalTextLayer()->frame(), {346, 215.6, goalPlate.width, 28.8});
    EXPECT_DOUBLE_EQ(f.map.startTextLayer()->fontSize(), 24);
    EXPECT_FALSE(f.map.startIndicatorLayer()->isHidden());
    EXPECT_FALSE(f.map.goalTextLayer()->isHidden());
    EXPECT_FALSE(f.map.startPlateLayer()->isHidden());
    EXPECT_EQ(f.map.startTextLayer()->foregroundColor(), f.map.lineColor());
    // The caption 6 above the plates' tops (245), at the track's left edge less
    // 5 (half the wide stroke): not at the top of the view, far from a flat track.
    expectRect(f.map.titleLayer()->frame(), {45, 251, 300, 32});

    // A loop whose ends coincide puts both flags in one place.
    auto loop = lineTrack(6);
    loop.push_back(loop.front());
    f.map.setPosList(loop);
    f.map.exportedImage();
    expectRect(f.map.startIndicatorLayer()->frame(), f.map.stopIndicatorLayer()->frame());
    // Their words do not cover each other: the goal's plate sits 2 above the start's.
    EXPECT_DOUBLE_EQ(f.map.goalPlateLayer()->frame().y, 215 + 30 + 2);
    EXPECT_DOUBLE_EQ(f.map.goalPlateLayer()->frame().x, f.map.startPlateLayer()->frame().x);
    // The caption above both (277), at 45.
    expectRect(f.map.titleLayer()->frame(), {45, 283, 300, 32});

    // A single fix draws no line, and the previous track's flags and words go.
    f.map.setPosList(lineTrack(1));
    const QImage single = f.map.exportedImage();
    EXPECT_EQ(inkCount(single, single.rect()), 0);
    EXPECT_TRUE(f.map.startIndicatorLayer()->isHidden());
    EXPECT_TRUE(f.map.stopIndicatorLayer()->isHidden());
    EXPECT_TRUE(f.map.startTextLayer()->isHidden());
    EXPECT_TRUE(f.map.goalTextLayer()->isHidden());
    EXPECT_TRUE(f.map.startPlateLayer()->isHidden());
    expectRect(f.map.titleLayer()->frame(), {14, 360, 300, 32}); // back at the top edge
    f.map.setPosList(lineTrack());
    f.map.exportedImage();
    EXPECT_FALSE(f.map.startIndicatorLayer()->isHidden());

    // An empty track hides flags and words.
    f.map.setPosList(GPSPositionList{});
    EXPECT_EQ(inkCount(f.map.exportedImage(), QRect(0, 0, 500, 400)), 0);
    f.map.exportLayer();
    EXPECT_TRUE(f.map.startIndicatorLayer()->isHidden());
    EXPECT_TRUE(f.map.stopIndicatorLayer()->isHidden());
    EXPECT_TRUE(f.map.startTextLayer()->isHidden());
    EXPECT_TRUE(f.map.goalTextLayer()->isHidden());
}

TEST(RouteMap, HalfSizeHalvesFlags)
{
    MapFixture f(250, 200);
    f.map.setPosList(lineTrack());
    f.map.exportLayer();
    EXPECT_FLOAT_EQ(f.map.ratio(), 0.5f);
    expectRect(f.map.startIndicatorLayer()->frame(), {15, 92.5, 45, 20});
    EXPECT_DOUBLE_EQ(f.map.startTextLayer()->fontSize(), 12);
    EXPECT_DOUBLE_EQ(f.map.startPlateLayer()->frame().y, 107.5);
    expectRect(f.map.iconGPSImageView()->frame(), {190, 20, 60, 30});
}

TEST(RouteMap, CaptionColourByTheme)
{
    MapFixture f;
    f.map.setMeterThemeType(0);
    EXPECT_EQ(f.map.titleLayer()->foregroundColor(), QColor(179, 179, 179));
    f.map.setMeterThemeType(2);
    EXPECT_EQ(f.map.titleLayer()->foregroundColor(), QColor(Qt::white));
    // The theme changes the caption's colour but leaves the track's orange as it was.
    EXPECT_EQ(f.map.lineColor().green(), 115);
}

TEST(RouteMap, TrackLoadGivesTheMeterItsMaximum)
{
    MapFixture f;
    auto track = lineTrack();
    // The fixes are shared pointers, so the speed is changed in place before loading. This one fix
    // at 40 knots among others at 10 must set the maximum, 74.08 km/h.
    track[3]->setMeterKnot(40);
    f.map.setPosList(track);
    EXPECT_FLOAT_EQ(f.controller.velocimeterLayer()->maxSpeed(), float(40 * 1.1507790088653564 * 1.609344));
}

TEST(RouteMap, ExportCopyIsIndependentAndFeedsNothing)
{
    MapFixture f(250, 200);
    f.map.setRecordingSecondOfDaySource([] { return int64_t(1000); });
    f.map.setPosList(lineTrack());
    f.map.setThemeParamLayout(1);
    f.map.setMeterThemeType(2);
    f.map.setCurrentTime(30);
    auto copy = f.map.copyForExport();
    expectRect(copy->frame(), {0, 0, 500, 400});
    EXPECT_FLOAT_EQ(copy->ratio(), 1.0f);
    EXPECT_EQ(copy->meterThemeType(), 2);
    EXPECT_EQ(copy->themeParamLayout(), 1);
    ASSERT_TRUE(copy->posList().has_value());
    EXPECT_EQ(copy->posList()->size(), 11u);
    f.controller.velocimeterLayer()->setSpeed(-1);
    copy->exportSetCurrentTime(80);
    copy->setCurrentTime(85);
    EXPECT_EQ(f.controller.velocimeterLayer()->paramValueLayer()->string(), QStringLiteral("--"));
    EXPECT_EQ(copy->currentTime(), 1085);
    EXPECT_EQ(f.map.currentTime(), 1030);
    EXPECT_EQ(copy->exportedImage().size(), QSize(500, 400));
}

// The words read on a light, busy picture: they sit on a dark plate.
TEST(RouteMap, WordsSitOnADarkPlate)
{
    MapFixture f;
    f.map.setPosList(lineTrack());
    QImage picture(500, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    f.map.renderInto(picture, {0, 0, 500, 400});
    // Inside the start's plate (46 to 46 + w, 215 to 245 from the bottom), left
    // of its word: white under 70 % black, about 77.
    const QRgb plate = pixelFromBottom(picture, 49, 230);
    EXPECT_NEAR(qRed(plate), 77, 6);
    EXPECT_EQ(qRed(plate), qBlue(plate));
    // The word itself is orange on it.
    const Rect word = f.map.startTextLayer()->frame();
    const int orange =
        pixelsWhere(picture, QRect(int(word.x), 400 - int(word.y + word.height), int(word.width), int(word.height)),
                    [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 80 && qGreen(p) < 150 && qBlue(p) < 60; });
    EXPECT_GT(orange, 100);
}

TEST(RouteMap, RendersLayersThenLinesIntoARectangle)
{
    MapFixture f;
    f.map.setPosList(lineTrack());
    QImage frame(1000, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    f.map.renderInto(frame, {500, 0, 500, 400});
    // The track's middle lies at (200, 180) of the view: (700, 180) from the bottom.
    EXPECT_EQ(pixelFromBottom(frame, 700, 180), qRgb(255, 255, 255));
    EXPECT_EQ(pixelFromBottom(frame, 200, 180), qRgb(0, 0, 0));
    // The icon at (380, 40, 120, 60) has ink.
    const int lit = pixelsWhere(frame, QRect(880, 700, 120, 60), [](QRgb p) { return p != qRgb(0, 0, 0); });
    EXPECT_GT(lit, 500);
}

} // namespace
