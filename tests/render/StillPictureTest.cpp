// The composition of given stills: each movie's picture in its layout box, a
// still not decoded yet as a plain box, and boxes taken from the reference
// picture for small pictures (where the grid's band of 120 output pixels
// would leave no room).
#include "render/StillPicture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace orbalo;

namespace {

QImage solid(QColor colour)
{
    QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Four movies without assets (16:9) in the grid, without overlays.
ExportJobDescription gridOfFour()
{
    ExportJobDescription job;
    job.movies.resize(4);
    job.layoutDirection = 5;
    job.timelineLength = 10;
    return job;
}

struct Probe {
    QPoint at; // top-left origin
    QColor expected;
};

struct StillCase {
    const char* name;
    StillBoxes boxes;
    QSize output;
    bool secondBelowMissing; // movie C not decoded yet
    std::vector<Probe> probes;
};

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);
const QColor kPlaceholder(44, 58, 69);

class ComposedStills : public ::testing::TestWithParam<StillCase> { };

TEST_P(ComposedStills, PutEachStillInItsBox)
{
    const StillCase& c = GetParam();
    std::vector<QImage> stills{solid(kRed), solid(kGreen), solid(kBlue), solid(kYellow)};
    if (c.secondBelowMissing)
        stills[2] = QImage();
    const QImage picture =
        composeStills(gridOfFour(), stills, {double(c.output.width()), double(c.output.height())}, 0, c.boxes);
    ASSERT_EQ(picture.size(), c.output);
    for (const Probe& p : c.probes) {
        const QColor got = picture.pixelColor(p.at);
        EXPECT_NEAR(got.red(), p.expected.red(), 2) << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(got.green(), p.expected.green(), 2) << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(got.blue(), p.expected.blue(), 2) << p.at.x() << "," << p.at.y();
    }
}

// The grid on the reference picture: boxes of 853.3 x 480 from x 106.7 and
// 960, above the band of 120 (y 0-480 and 480-960 from the top). Scaled to a
// 154 x 86 thumbnail their centres are at (43, 19), (111, 19), (43, 57), (111, 57).
INSTANTIATE_TEST_SUITE_P(
    Grid, ComposedStills,
    ::testing::Values(
        StillCase{"FullSize", StillBoxes::Output, {1920, 1080}, false,
                  {{{533, 240}, kRed}, {{1387, 240}, kGreen}, {{533, 720}, kBlue}, {{1387, 720}, kYellow},
                   {{960, 1020}, Qt::black}, {{50, 240}, Qt::black}}},
        StillCase{"Thumbnail", StillBoxes::Reference, {154, 86}, false,
                  {{{43, 19}, kRed}, {{111, 19}, kGreen}, {{43, 57}, kBlue}, {{111, 57}, kYellow},
                   {{77, 82}, Qt::black}}},
        // The plain box of a still not decoded yet (away from its letter in the middle).
        StillCase{"StillNotDecodedYet", StillBoxes::Reference, {154, 86}, true,
                  {{{43, 19}, kRed}, {{14, 42}, kPlaceholder}, {{72, 72}, kPlaceholder}, {{111, 57}, kYellow}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComposedStills, MovieWithoutAPictureIsNotDecoded)
{
    std::string error;
    EXPECT_TRUE(decodeMovieStill(ExportMovieSource{}, 0, {}, {}, &error).isNull());
    EXPECT_FALSE(error.empty());
}

} // namespace
