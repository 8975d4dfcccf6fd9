// Planar 4:2:0 pictures: decoded movies read as planar pictures have the
// colours of the RGB path (whatever the movie's colour matrix and range), and
// pasting, mirroring, turning and blending work on the planes as on RGB.
#include "MediaFixtures.h"
#include "PictureDifference.h"

#include "media/AssetReader.h"
#include "media/YuvPicture.h"

#include <QColor>
#include <QPainter>

#include <cmath>

using namespace orbalo;

namespace {

using media::YuvPicture;
using testsupport::meanDifference;

bool near(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

class PlanarReading : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite() { startSuite(); }
};

struct ColourCase {
    const char* name;
    const char* size;
    const char* options; // the encoder's colour tags
};

TEST_F(PlanarReading, ColoursMatchTheRgbPathForEveryMatrixAndRange)
{
    const ColourCase cases[] = {
        {"hd, BT.709", "1280x720", "-colorspace bt709 -color_primaries bt709 -color_trc bt709"},
        {"BT.709 at exactly twice the box", "960x540", "-colorspace bt709 -color_primaries bt709 -color_trc bt709"},
        {"sd, untagged (BT.601)", "640x360", ""},
        {"sd, BT.601 full range", "640x360", "-pix_fmt yuvj420p -colorspace bt470bg -color_range pc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = *dir / (std::string("bars-") + c.size + "-" + std::to_string(&c - cases) + ".mp4");
        std::vector<std::string> args = {"-f",  "lavfi", "-i",   std::string("smptehdbars=size=") + c.size + ":rate=25",
                                         "-t",  "0.2",   "-c:v", "libx264",
                                         "-qp", "0"};
        for (const char* p = c.options; *p;) {
            const char* end = p;
            while (*end && *end != ' ')
                ++end;
            args.emplace_back(p, end);
            p = *end ? end + 1 : end;
        }
        args.push_back(path.string());
        ASSERT_TRUE(testsupport::ffmpeg(args));
        auto asset = media::MediaAsset::assetWithPath(path.string());
        ASSERT_TRUE(asset);
        const QSize box(480, 270);
        auto read = [&](bool planar) {
            auto reader = media::AssetReader::create(asset);
            media::VideoOutputSettings settings;
            settings.scaledSize = box;
            settings.planarYuv = planar;
            EXPECT_TRUE(reader->addVideoOutput(*asset->firstTrack(media::MediaType::Video), settings));
            EXPECT_TRUE(reader->startReading());
            auto sample = reader->copyNextSampleBuffer();
            EXPECT_TRUE(sample);
            return sample ? (planar ? media::imageFromYuv(sample->yuv) : sample->image) : QImage();
        };
        const QImage rgb = read(false);
        const QImage planar = read(true);
        ASSERT_EQ(planar.size(), box);
        ASSERT_EQ(rgb.size(), box);
        EXPECT_LT(meanDifference(rgb, planar, QRect(QPoint(0, 0), box)), 2.0);
        // The bars themselves, away from their edges.
        for (QPoint at : {QPoint(30, 60), QPoint(130, 60), QPoint(300, 60), QPoint(440, 60)})
            EXPECT_TRUE(near(rgb.pixel(at), planar.pixel(at))) << at.x();
    }
}

// A picture of four coloured quarters, as YUV.
YuvPicture quarters(int width, int height)
{
    return media::yuvFromImage(testsupport::quarters(width, height));
}

TEST(YuvPicture, PastesMirrorsAndTurnsOnThePlanes)
{
    YuvPicture canvas(100, 60);
    canvas.fillBlack();
    canvas.paste(quarters(40, 20), QPoint(10, 6));
    canvas.paste(quarters(40, 20), QPoint(56, 6), true);
    canvas.paste(quarters(40, 20).turnedClockwise(), QPoint(2, 26)); // 20 x 40, cut at the bottom
    const QImage image = media::imageFromYuv(canvas);
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    EXPECT_TRUE(near(at(12, 8), Qt::red));
    EXPECT_TRUE(near(at(47, 8), Qt::green));
    EXPECT_TRUE(near(at(12, 24), Qt::blue));
    EXPECT_TRUE(near(at(58, 8), Qt::green)); // mirrored
    EXPECT_TRUE(near(at(93, 24), Qt::blue));
    // Turned a quarter clockwise: the left column's bottom (blue) comes to the top left.
    EXPECT_TRUE(near(at(4, 28), Qt::blue));
    EXPECT_TRUE(near(at(19, 28), Qt::red));
    EXPECT_TRUE(near(at(4, 58), Qt::white));
    EXPECT_TRUE(near(at(1, 1), Qt::black));
    EXPECT_TRUE(near(at(99, 59), Qt::black));
}

TEST(YuvPicture, BlendingEqualsDrawingInRgb)
{
    // A background of every hue, and translucent shapes and text over it.
    QImage background(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            background.setPixel(x, y, QColor::fromHsv(x * 5, 120 + y * 2, 80 + y * 3).rgb());
    QImage overlay(40, 30, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(2, 2, 30, 20);
        p.fillRect(20, 10, 18, 18, QColor(200, 30, 10, 255));
        p.setPen(Qt::yellow);
        p.drawText(4, 26, QStringLiteral("42"));
    }
    QImage reference = background;
    {
        QPainter p(&reference);
        p.drawImage(QPoint(10, 8), overlay);
    }
    YuvPicture planar = media::yuvFromImage(background);
    planar.blend(overlay, QPoint(10, 8));
    const QImage blended = media::imageFromYuv(planar);
    const QImage expected = media::imageFromYuv(media::yuvFromImage(reference));
    // Where the colour is even (an opaque and a translucent area) they agree to rounding;
    // at sharp edges the colour samples shared by two pixels are taken a little differently.
    EXPECT_LT(meanDifference(expected, blended, QRect(32, 20, 14, 14)), 0.75);
    EXPECT_LT(meanDifference(expected, blended, QRect(14, 12, 14, 4)), 1.5);
    EXPECT_LT(meanDifference(expected, blended, QRect(10, 8, 40, 30)), 3.0);
    EXPECT_LT(meanDifference(expected, blended, QRect(0, 0, 64, 48)), 1.5);
}

} // namespace
