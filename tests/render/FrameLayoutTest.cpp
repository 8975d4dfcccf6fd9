/*
 * Checks the boxes computed for movies and overlays against worked numbers, without drawing a
 * picture. A table of cases feeds movieBoxes with aspect ratios, a direction, an output size and
 * the overlays flag, and compares the boxes in movie order; two further tests call
 * rectangleInContainer and overlayRects directly. Coordinates count from the bottom-left corner,
 * so a larger y lies higher in the picture.
 */
#include "render/FrameLayout.h"

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

constexpr float k169 = 16.0f / 9.0f;
// Width over height, 9 / 16: at a height of 1080 such a movie is 607.5 wide.
constexpr float kPortrait = 0.5625f;

// The tolerance of 0.01 lets table values rounded to two decimals pass, such as 106.67 for
// 106.666..., along with the rounding of float ratios.
void expectRect(const Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 0.01) << "x";
    EXPECT_NEAR(r.y, y, 0.01) << "y";
    EXPECT_NEAR(r.width, w, 0.01) << "width";
    EXPECT_NEAR(r.height, h, 0.01) << "height";
}

// One row of the table. The length of expected is also the number of boxes wanted, which can be
// smaller than the number of ratios: five movies give four boxes.
struct BoxCase {
    const char* name;
    std::vector<float> ratios;
    int64_t direction;
    Size output;
    bool overlays;
    std::vector<Rect> expected;
};

class ExportMovieBoxes : public ::testing::TestWithParam<BoxCase> { };

TEST_P(ExportMovieBoxes, MatchTheLayoutTable)
{
    const auto& c = GetParam();
    std::vector<LayoutMovie> movies;
    for (float r : c.ratios)
        movies.push_back({r});
    const auto boxes = movieBoxes(movies, c.direction, c.output, c.overlays);
    // Stops on a wrong count, because the loop below indexes expected by box position.
    ASSERT_EQ(boxes.size(), c.expected.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("movie " + std::to_string(i));
        expectRect(boxes[i], c.expected[i].x, c.expected[i].y, c.expected[i].width, c.expected[i].height);
    }
}

// The grid keeps a band of 120 output pixels free at the bottom at both sizes: rows are (1080 -
// 120) / 2 = 480 or (720 - 120) / 2 = 300 high, and the columns meet at half the width. Insets of
// direction 2 fit into 400 x 370. With overlays that area starts at (1480, 670), so a 225 high
// inset is centred at 670 + (370 - 225) / 2 = 742.5; without them the inset sits in the
// bottom-right corner.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExportMovieBoxes,
    ::testing::Values(
        BoxCase{"OneMovieFillsTheFrame", {k169}, 0, {1920, 1080}, true, {{0, 0, 1920, 1080}}},
        BoxCase{"OnePortraitMovieIsCentred", {kPortrait}, 5, {1920, 1080}, false, {{656.25, 0, 607.5, 1080}}},
        BoxCase{"TwoSideBySide", {k169, k169}, 0, {1920, 1080}, true, {{0, 270, 960, 540}, {960, 270, 960, 540}}},
        BoxCase{"TwoStacked", {k169, k169}, 1, {1920, 1080}, true, {{480, 540, 960, 540}, {480, 0, 960, 540}}},
        BoxCase{"PictureInPictureWithOverlays",
                {k169, k169},
                2,
                {1920, 1080},
                true,
                {{0, 0, 1920, 1080}, {1480, 742.5, 400, 225}}},
        BoxCase{"PictureInPictureWithoutOverlays",
                {k169, k169},
                2,
                {1920, 1080},
                false,
                {{0, 0, 1920, 1080}, {1520, 0, 400, 225}}},
        BoxCase{"PortraitInsetWithOverlays",
                {k169, kPortrait},
                2,
                {1920, 1080},
                true,
                {{0, 0, 1920, 1080}, {1671.875, 670, 208.125, 370}}},
        BoxCase{"PortraitInsetWithoutOverlays",
                {k169, kPortrait},
                2,
                {1920, 1080},
                false,
                {{0, 0, 1920, 1080}, {1711.875, 0, 208.125, 370}}},
        BoxCase{"ThreeHalves",
                {k169, k169, k169},
                3,
                {1920, 1080},
                true,
                {{480, 0, 960, 540}, {0, 540, 960, 540}, {960, 540, 960, 540}}},
        BoxCase{"ThreeHalvesPortraitFirst",
                {kPortrait, k169, k169},
                3,
                {1920, 1080},
                true,
                {{808.125, 0, 303.75, 540}, {0, 540, 960, 540}, {960, 540, 960, 540}}},
        BoxCase{"TwoInsets",
                {k169, k169, k169},
                4,
                {1920, 1080},
                true,
                {{0, 0, 1920, 1080}, {40, 770, 480, 270}, {1400, 770, 480, 270}}},
        BoxCase{
            "Grid1080",
            {k169, k169, k169, k169},
            5,
            {1920, 1080},
            true,
            {{106.67, 600, 853.33, 480}, {960, 600, 853.33, 480}, {106.67, 120, 853.33, 480}, {960, 120, 853.33, 480}}},
        BoxCase{
            "Grid720KeepsTheBandUnscaled",
            {k169, k169, k169, k169},
            5,
            {1280, 720},
            true,
            {{106.67, 420, 533.33, 300}, {640, 420, 533.33, 300}, {106.67, 120, 533.33, 300}, {640, 120, 533.33, 300}}},
        BoxCase{"OneLargeThreeSmall",
                {k169, k169, k169, k169},
                6,
                {1920, 1080},
                true,
                {{240, 0, 1440, 810}, {240, 810, 480, 270}, {720, 810, 480, 270}, {1200, 810, 480, 270}}},
        BoxCase{
            "SideBySide720IsScaled", {k169, k169}, 0, {1280, 720}, true, {{0, 180, 640, 360}, {640, 180, 640, 360}}},
        BoxCase{"DirectionNotForThisCountLeavesBoxesEmpty",
                {k169, k169, k169},
                0,
                {1920, 1080},
                true,
                {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        BoxCase{"FiveMoviesUseFour",
                {k169, k169, k169, k169, k169},
                6,
                {1920, 1080},
                true,
                {{240, 0, 1440, 810}, {240, 810, 480, 270}, {720, 810, 480, 270}, {1200, 810, 480, 270}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first flag moves a wide picture to the bottom of the box, the second a tall one to its right
// edge; otherwise the free space is halved. Ratio 2 in 400 x 400 gives 400 x 200 and leaves 200,
// so y is 100 + 100 = 200, or 100 with the flag.
TEST(ExportFitting, AlignsAsAsked)
{
    const Rect box{100, 100, 400, 400};
    expectRect(rectangleInContainer(box, 2.0f, false, false), 100, 200, 400, 200);
    expectRect(rectangleInContainer(box, 2.0f, true, false), 100, 100, 400, 200);
    expectRect(rectangleInContainer(box, 0.5f, false, false), 200, 100, 200, 400);
    expectRect(rectangleInContainer(box, 0.5f, false, true), 300, 100, 200, 400);
    // Equal aspect: the full box.
    expectRect(rectangleInContainer(box, 1.0f, false, false), 100, 100, 400, 400);
}

// Direction 0 lays the overlays out as a band and direction 1 vertically, with the date directly
// above the time on the right.
TEST(OverlayRects, FollowTheDirection)
{
    const auto band = overlayRects(0, {1920, 1080});
    EXPECT_FALSE(band.vertical);
    expectRect(band.speedMeter, 0, 0, 1920, 317);
    expectRect(band.totalTime, 466, 0, 320, 120);
    expectRect(band.dateTimePlate, 466, 120, 1280, 45);
    expectRect(band.routeMap, 1420, 120, 500, 400);
    expectRect(band.title, 0, 840, 1200, 200);

    const auto vertical = overlayRects(1, {1920, 1080});
    EXPECT_TRUE(vertical.vertical);
    expectRect(vertical.speedMeter, 0, 0, 500, 317);
    expectRect(vertical.date, 1520, 135, 400, 135);
    expectRect(vertical.time, 1520, 0, 400, 135);
    expectRect(vertical.routeMap, 1520, 640, 400, 440);

    // Unlike the grid's band, these rectangles scale with the output: 1280 / 1920 = 2/3 turns the
    // title's y of 840 into 560.
    const auto small = overlayRects(0, {1280, 720});
    expectRect(small.routeMap, 1420 * 2 / 3.0, 80, 500 * 2 / 3.0, 400 * 2 / 3.0);
    expectRect(small.title, 0, 560, 800, 133.33);
}

} // namespace
