// Whole overlay pictures: the same design at every size, and the artwork.
#include "OverlayTestSupport.h"

#include "overlay/OverlayArtwork.h"
#include "overlay/OverlayScene.h"
#include "overlay/SampleRoute.h"

#include "TestSupport.h"

#include <QPainter>

#include <cmath>

using namespace orbalo;

namespace {

// Draws one complete scene at the given size for the comparisons below. The layout comes first,
// then the track, the fixed texts and one fed frame about halfway through the 599 s window, so the
// picture has readings to show.
QImage renderScene(long long type, long long layout, QSize size)
{
    OverlayScene scene;
    scene.layout(type, layout, size, true);
    auto& map = scene.routeMap();
    // The offset of 36000 is given to sampleRoute and again as startTime, so the recording's own
    // second of day stays 0. Timeline 300 then lands at 36300, which counted from a display date
    // at midnight is 10:05:00.
    map.setRecordingSecondOfDaySource([] { return int64_t(0); });
    map.setSpeedUnitSource([] { return true; });
    map.setPosList(sampleRoute(600, 36000));
    auto& controller = scene.controller();
    controller.titleLayer()->setTitle(QStringLiteral("Morning ride"));
    controller.totalTimeLayer()->setParameterValue(QStringLiteral("00:09:59"));
    controller.setDisplayDate(QDateTime(QDate(2024, 6, 1), QTime(10, 0), QTimeZone::utc()), QTimeZone::utc());
    controller.updateParamUnitString(true, &map);
    OverlayFrameInput input;
    input.timelineTime = 300;
    input.startTime = 36000;
    input.duration = 599;
    input.displayDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc());
    controller.feedFrame(input, &map);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A known, opaque ground: the size test takes a pixel still in this colour as one where no
    // overlay was drawn.
    picture.fill(QColor(60, 70, 80));
    scene.render(picture);
    return picture;
}

// Shrinks the larger rendering to the smaller one's size, so a position, font or stroke that does
// not scale with the picture shows up as differing pixels.
TEST(OverlayRender, SmallerPictureIsTheLargeOneScaled)
{
    const QImage large = renderScene(0, 0, QSize(1920, 1080));
    const QImage small = renderScene(0, 0, QSize(1280, 720));
    const QImage scaled = large.scaled(1280, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    int far = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const QRgb a = small.pixel(x, y), b = scaled.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            total += d;
            far += d > 96;
        }
    }
    // The mean catches a slight difference spread over the picture, the count of far pixels a
    // small part that is badly off; of 921600 pixels fewer than 4608 may be far.
    const double mean = total / (1280.0 * 720.0);
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(far, 1280 * 720 / 200); // under 0.5 % of the pixels differ by more than antialiasing does
    // And the overlays are really there.
    EXPECT_NE(small.pixel(640, 700), qRgb(60, 70, 80));
}

// The first pair differs in type alone, the second in type and layout. Each pair must differ in
// more than 10368 of 518400 pixels, 2 %, so a small change of detail is not enough.
TEST(OverlayRender, ThemesLookDifferent)
{
    const QImage a = renderScene(0, 0, QSize(960, 540));
    const QImage b = renderScene(1, 0, QSize(960, 540));
    const QImage c = renderScene(2, 1, QSize(960, 540));
    // Walks x's bounds on both images, so they must be the same size.
    auto differing = [](const QImage& x, const QImage& y) {
        int n = 0;
        for (int j = 0; j < x.height(); ++j)
            for (int i = 0; i < x.width(); ++i)
                n += x.pixel(i, j) != y.pixel(i, j);
        return n;
    };
    EXPECT_GT(differing(a, b), 960 * 540 / 50);
    EXPECT_GT(differing(a, c), 960 * 540 / 50);
}

TEST(Artwork, EveryNamedImageExistsAndDraws)
{
    const QStringList names = OverlayArtwork::allNames();
    // 111 names in all; adding or dropping artwork means changing this sum.
    EXPECT_EQ(names.size(), 9 + 61 + 31 + 7 + 3);
    for (const QString& name : names) {
        ASSERT_TRUE(OverlayArtwork::knows(name)) << name.toStdString();
        const QImage image = OverlayArtwork::draw(name, OverlayArtwork::designSize(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // Frame 000 of a meter animation may be blank, so it only has to be known and give a
        // non-null image.
        const bool emptyByDesign =
            name.startsWith(QLatin1String("til_ak_meter_anime_")) && name.contains(QLatin1String("_000"));
        if (!emptyByDesign) {
            EXPECT_GT(inkCount(image, image.rect()), 20) << name.toStdString();
        }
    }
    EXPECT_EQ(OverlayArtwork::designSize(QStringLiteral("til_ak_meter_base_A.png")), QSize(1920, 317));
    EXPECT_EQ(OverlayArtwork::designSize(QStringLiteral("til_ak_meter_base_B_2st_vertical.png")), QSize(500, 317));
    EXPECT_EQ(OverlayArtwork::designSize(QStringLiteral("til_ak_meter_anime_C_small_006")), QSize(24, 132));
    // The number after the frame sized above and an unknown base letter are refused, and image()
    // answers an unknown name with a null image.
    EXPECT_FALSE(OverlayArtwork::knows(QStringLiteral("til_ak_meter_anime_C_small_007")));
    EXPECT_FALSE(OverlayArtwork::knows(QStringLiteral("til_ak_meter_base_D.png")));
    EXPECT_TRUE(OverlayArtwork::shared().image(QStringLiteral("nothing.png"), QSize(10, 10)).isNull());
}

TEST(Artwork, IndicatorsGrowWithTheFrame)
{
    for (long long type : {0LL, 1LL, 2LL}) {
        const int steps = OverlayArtwork::indicatorSteps(type);
        // Starts below zero so that a blank frame 0, with an ink of 0, still passes; the middle
        // and last frames then need strictly more than the one before. This takes at least 2
        // steps, as with 1 the middle frame would be frame 0 again.
        int previous = -1;
        for (int frame : {0, steps / 2, steps}) {
            const QImage image = OverlayArtwork::draw(OverlayArtwork::indicatorName(type, frame), QSize());
            const int ink = inkCount(image, image.rect());
            EXPECT_GT(ink, previous) << type << " " << frame;
            previous = ink;
        }
    }
}

TEST(Artwork, DrawnAtTheSizeAskedAndCached)
{
    auto& artwork = OverlayArtwork::shared();
    const QImage a = artwork.image(QStringLiteral("til_zentra_title_000_B.png"), QSize(600, 100));
    const QImage b = artwork.image(QStringLiteral("til_zentra_title_000_B"), QSize(600, 100));
    EXPECT_EQ(a.size(), QSize(600, 100));
    // Equal cache keys mean that both images share the same data, so a name finds the same cached
    // picture with or without .png.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST(OverlaysCommand, RendersTheContactSheetPictures)
{
    const auto cli = testsupport::cliPath();
    if (!std::filesystem::exists(cli)) {
        GTEST_SKIP() << "orbalo-cli is not built";
    }
    testsupport::TempDir dir;
    for (const char* theme : {"A", "B", "C"}) {
        for (const char* layout : {"0", "1"}) {
            const auto out = dir / (std::string(theme) + layout + ".png");
            const auto result =
                testsupport::runCommand({cli.string(), "overlays", "--theme", theme, "--layout", layout, "--width",
                                         "640", "--height", "360", "--title", "Test", out.string()});
            ASSERT_EQ(result.exitCode, 0) << result.output;
            QImage image(QString::fromStdString(out.string()));
            EXPECT_EQ(image.size(), QSize(640, 360));
        }
    }
    // Bad arguments end with 64: an unknown theme, an unknown layout and, further down, a missing
    // output path.
    EXPECT_EQ(
        testsupport::runCommand({cli.string(), "overlays", "--theme", "D", "--layout", "0", (dir / "x.png").string()})
            .exitCode,
        64);
    EXPECT_EQ(
        testsupport::runCommand({cli.string(), "overlays", "--theme", "A", "--layout", "9", (dir / "x.png").string()})
            .exitCode,
        64);
    EXPECT_EQ(testsupport::runCommand({cli.string(), "overlays", "--theme", "A", "--layout", "0"}).exitCode, 64);
    // Arguments that are well formed but name an unusable track end with 1, whether the file is
    // absent or holds no fixes.
    const auto missing = testsupport::runCommand({cli.string(), "overlays", "--theme", "A", "--layout", "0", "--track",
                                                  (dir / "none.LOG").string(), (dir / "x.png").string()});
    EXPECT_EQ(missing.exitCode, 1);
    testsupport::writeFile(dir / "empty.LOG", "no fixes here\n");
    EXPECT_EQ(testsupport::runCommand({cli.string(), "overlays", "--theme", "A", "--layout", "0", "--track",
                                       (dir / "empty.LOG").string(), (dir / "x.png").string()})
                  .exitCode,
              1);
    EXPECT_EQ(testsupport::runCommand({cli.string(), "overlays", "--help"}).exitCode, 0);
}

TEST(OverlaysCommand, ReadsARealReceiverLog)
{
    const auto data = testsupport::sharedDataDir();
    const auto cli = testsupport::cliPath();
    // The data directory and the built tool are both optional, so a machine lacking either skips
    // the test instead of failing it.
    if (data.empty() || !std::filesystem::exists(data / "nmea" / "haicom-305N.log") || !std::filesystem::exists(cli)) {
        GTEST_SKIP() << "no shared data or orbalo-cli";
    }
    testsupport::TempDir dir;
    const auto result = testsupport::runCommand(
        {cli.string(), "overlays", "--theme", "B", "--layout", "0", "--width", "480", "--height", "270", "--track",
         (data / "nmea" / "haicom-305N.log").string(), (dir / "real.png").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

} // namespace
