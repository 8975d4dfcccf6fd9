// Pixels of composed export pictures: movies turned upright, mirrored, placed
// in their boxes on black, and kept when a frame brings no new picture.
#include "render/FrameComposer.h"

#include "PictureDifference.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace orbalo;

namespace {

using testsupport::quarters;

struct CornerCase {
    const char* name;
    bool portrait;
    bool mirror;
    // Colours at the drawn box's top-left, top-right, bottom-left, bottom-right.
    Qt::GlobalColor topLeft, topRight, bottomLeft, bottomRight;
};

class ExportComposer : public ::testing::TestWithParam<CornerCase> { };

TEST_P(ExportComposer, TurnsAndMirrorsIntoTheBox)
{
    const CornerCase& c = GetParam();
    // The stored picture is 40 x 20; upright it is 20 x 40 when portrait.
    const Rect box = c.portrait ? Rect{10, 5, 20, 40} : Rect{10, 5, 40, 20};
    FrameComposer composer({100, 50}, {{box, c.portrait, c.mirror}});
    const QRect device = composer.deviceBox(0);
    // Bottom-left origin: 5 from the bottom of a 50-pixel picture.
    EXPECT_EQ(device, QRect(10, 50 - 5 - int(box.height), int(box.width), int(box.height)));
    EXPECT_EQ(composer.pictureSizeFor(0), QSize(40, 20));

    OutputFrame frame;
    ASSERT_TRUE(frame.addReference(quarters(40, 20), 0));
    QImage picture = composer.compose(frame, nullptr);
    ASSERT_EQ(picture.size(), QSize(100, 50));
    auto at = [&](int x, int y) { return QColor(picture.pixel(x, y)); };
    EXPECT_EQ(at(device.left() + 2, device.top() + 2), QColor(c.topLeft));
    EXPECT_EQ(at(device.right() - 2, device.top() + 2), QColor(c.topRight));
    EXPECT_EQ(at(device.left() + 2, device.bottom() - 2), QColor(c.bottomLeft));
    EXPECT_EQ(at(device.right() - 2, device.bottom() - 2), QColor(c.bottomRight));
    EXPECT_EQ(at(2, 2), QColor(Qt::black));
    EXPECT_EQ(at(99, 49), QColor(Qt::black));

    // A frame without a new picture shows the last one again.
    OutputFrame empty;
    QImage again = composer.compose(empty, nullptr);
    EXPECT_EQ(QColor(again.pixel(device.left() + 2, device.top() + 2)), QColor(c.topLeft));
}

TEST_P(ExportComposer, ThePlanarCompositionIsTheRgbOneConvertedOnce)
{
    using testsupport::meanDifference;
    const CornerCase& c = GetParam();
    // An odd place: the planar box is moved out to even edges.
    const Rect box = c.portrait ? Rect{11, 5, 20, 40} : Rect{11, 5, 40, 20};
    FrameComposer composer({100, 50}, {{box, c.portrait, c.mirror}});
    const QRect device = composer.deviceBox(0);
    const QRect planarBox = composer.yuvBox(0);
    EXPECT_TRUE(planarBox.contains(device));
    EXPECT_EQ(planarBox.left() % 2 + planarBox.top() % 2 + planarBox.width() % 2 + planarBox.height() % 2, 0);
    EXPECT_LE(planarBox.width() - device.width(), 2);
    EXPECT_LE(planarBox.height() - device.height(), 2);

    OutputFrame rgbFrame;
    ASSERT_TRUE(rgbFrame.addReference(quarters(40, 20), 0));
    const QImage reference = media::imageFromYuv(media::yuvFromImage(composer.compose(rgbFrame, nullptr)));
    const QSize planarSize = composer.yuvPictureSizeFor(0);
    OutputFrame planarFrame;
    ASSERT_TRUE(planarFrame.addReference(media::yuvFromImage(quarters(planarSize.width(), planarSize.height())), 0));
    const QImage planar = media::imageFromYuv(composer.composeYuv(planarFrame));
    ASSERT_EQ(planar.size(), QSize(100, 50));
    // Inside the box (away from its one-pixel edge and the quarters' borders) and outside it.
    const QRect inner = device.adjusted(1, 1, -1, -1);
    const QPoint centre = inner.center();
    for (const QRect& quarter : {QRect(inner.topLeft(), centre - QPoint(2, 2)),
                                 QRect(QPoint(centre.x() + 2, inner.top()), QPoint(inner.right(), centre.y() - 2)),
                                 QRect(QPoint(inner.left(), centre.y() + 2), QPoint(centre.x() - 2, inner.bottom())),
                                 QRect(centre + QPoint(2, 2), inner.bottomRight())})
        EXPECT_LT(meanDifference(reference, planar, quarter), 3.0) << quarter.x() << "," << quarter.y();
    EXPECT_LT(meanDifference(reference, planar, QRect(0, 0, 100, 3)), 1.0);
    EXPECT_LT(meanDifference(reference, planar, QRect(0, 0, 100, 50)), 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, ExportComposer,
    ::testing::Values(CornerCase{"landscape", false, false, Qt::red, Qt::green, Qt::blue, Qt::white},
                      CornerCase{"mirrored", false, true, Qt::green, Qt::red, Qt::white, Qt::blue},
                      // A quarter turn clockwise: the stored left edge becomes the top.
                      CornerCase{"portrait", true, false, Qt::blue, Qt::red, Qt::white, Qt::green},
                      // Turned first, then mirrored.
                      CornerCase{"portraitMirrored", true, true, Qt::red, Qt::blue, Qt::green, Qt::white}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportComposerSlots, MovieWithoutAPictureYetIsNotDrawn)
{
    FrameComposer composer({100, 50}, {{Rect{0, 0, 50, 50}, false, false}, {Rect{50, 0, 50, 50}, false, false}});
    OutputFrame frame;
    ASSERT_TRUE(frame.addReference(quarters(50, 50), 1));
    QImage picture = composer.compose(frame, nullptr);
    EXPECT_EQ(QColor(picture.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(picture.pixel(60, 10)), QColor(Qt::red));
}

} // namespace
