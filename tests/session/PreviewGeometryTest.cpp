// The preview's boxes: the export's frame scaled into the player container's
// 16:9 frame, for one to four movies, every layout direction and the route
// map, at two container sizes.
#include "session/PreviewGeometry.h"

#include "overlay/OverlayRects.h"
#include "render/FrameComposer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orbalo;

namespace {

using previewgeometry::pictureFrame;

// A job of n 16:9 movies (without assets a movie counts as 16:9).
ExportJobDescription jobOf(size_t movies, int64_t direction, bool overlaysShown)
{
    // Only the fields the geometry tests vary are set. The movies keep their default values, so
    // the count, the direction and the overlay switch alone decide the boxes.
    ExportJobDescription job;
    job.movies.resize(movies);
    job.layoutDirection = direction;
    job.overlaysShown = overlaysShown;
    return job;
}

void expectNear(const Rect& actual, const Rect& expected, const char* what, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

// A frame given as fractions of the container's 16:9 frame E.
struct Fraction {
    double x, y, w, h;
};

Rect ofFrame(const Fraction& f, const Rect& e)
{
    return {e.x + f.x * e.width, e.y + f.y * e.height, f.w * e.width, f.h * e.height};
}

struct LayoutCase {
    const char* name;
    size_t movies;
    int64_t direction;
    bool overlaysShown;
    // Needs one entry for each movie, in movie order, because the test indexes it with the movie's
    // number up to the movie count.
    std::vector<Fraction> boxes; // of E, per movie
    Fraction routeMap;           // of E
};

// The layout table, written in fractions of E: the reference picture's
// numbers over 1920 and 1080.
const Fraction kMapBand{1420.0 / 1920, 120.0 / 1080, 500.0 / 1920, 400.0 / 1080};
// Both map frames end at E's far edge across: 1420 + 500 and 1520 + 400 are 1920. The column also
// ends at 1080, as 640 + 440. Only the row of two movies one above the other expects the column.
const Fraction kMapColumn{1520.0 / 1920, 640.0 / 1080, 400.0 / 1920, 440.0 / 1080};

// Each row is worked out by hand rather than with the code under test. The inset under the meters
// starts at 670 + (370 - 225) / 2 = 742.5 of 1080. The grid's two cells of 8/18 leave 1/18 on
// either side, and its two rows of 4/9 leave the band's 1/9.
const LayoutCase kLayouts[] = {
    {"one movie fills the frame, the map in the band's place", 1, 0, true, {{0, 0, 1, 1}}, kMapBand},
    {"one movie with direction 1 keeps the band's map", 1, 1, true, {{0, 0, 1, 1}}, kMapBand},
    {"two side by side at half height", 2, 0, true, {{0, 0.25, 0.5, 0.5}, {0.5, 0.25, 0.5, 0.5}}, kMapBand},
    {"two one above the other", 2, 1, true, {{0.25, 0.5, 0.5, 0.5}, {0.25, 0, 0.5, 0.5}}, kMapColumn},
    {"picture in picture under the meters: 40 from the right, centred in 370 below 1040",
     2,
     2,
     true,
     {{0, 0, 1, 1}, {1480.0 / 1920, (670.0 + (370 - 225) / 2.0) / 1080, 400.0 / 1920, 225.0 / 1080}},
     kMapBand},
    {"picture in picture without meters sits in the corner",
     2,
     2,
     false,
     {{0, 0, 1, 1}, {1520.0 / 1920, 0, 400.0 / 1920, 225.0 / 1080}},
     kMapBand},
    {"three halves", 3, 3, true, {{0.25, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}}, kMapBand},
    {"two insets",
     3,
     4,
     true,
     {{0, 0, 1, 1}, {40.0 / 1920, 770.0 / 1080, 0.25, 0.25}, {1400.0 / 1920, 770.0 / 1080, 0.25, 0.25}},
     kMapBand},
    {"grid over a band of one ninth",
     4,
     5,
     true,
     {{1.0 / 18, 1.0 / 9 + 4.0 / 9, 8.0 / 18, 4.0 / 9},
      {1.0 / 18 + 8.0 / 18, 1.0 / 9 + 4.0 / 9, 8.0 / 18, 4.0 / 9},
      {1.0 / 18, 1.0 / 9, 8.0 / 18, 4.0 / 9},
      {1.0 / 18 + 8.0 / 18, 1.0 / 9, 8.0 / 18, 4.0 / 9}},
     kMapBand},
    {"one large, three small",
     4,
     6,
     true,
     {{0.125, 0, 0.75, 0.75}, {0.125, 0.75, 0.25, 0.25}, {0.375, 0.75, 0.25, 0.25}, {0.625, 0.75, 0.25, 0.25}},
     kMapBand},
};

// Each row of the table runs as a test of its own, so a failing layout does not hide the others.
class PreviewLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(PreviewLayout, FollowsTheTableInBothContainers)
{
    const LayoutCase& c = GetParam();
    // Wider than 16:9 (the frame is centred across) and taller (centred up and down).
    for (const Size container : {Size{1010, 560}, Size{800, 600}}) {
        const Rect e = pictureFrame(container);
        const ExportJobDescription job = jobOf(c.movies, c.direction, c.overlaysShown);
        const auto boxes = previewgeometry::playerBoxes(job, container);
        ASSERT_EQ(boxes.size(), c.movies);
        for (size_t i = 0; i < c.movies; ++i)
            expectNear(boxes[i], ofFrame(c.boxes[i], e), c.name);
        expectNear(previewgeometry::routeMapFrame(job, container), ofFrame(c.routeMap, e), c.name);
    }
}

// A row added to kLayouts is picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(EveryLayout, PreviewLayout, ::testing::ValuesIn(kLayouts));

TEST(PreviewFrame, IsTheLargestCentredSixteenByNine)
{
    // The height limits: 560 x 16 / 9 = 995.56 wide, and half of the remaining 14.44 is the 7.22
    // on the left.
    expectNear(pictureFrame({1010, 560}), {7.22, 0, 995.56, 560}, "wider");
    // The width limits: 800 x 9 / 16 = 450 high, and half of the remaining 150 is the 75 of the
    // offset.
    expectNear(pictureFrame({800, 600}), {0, 75, 800, 450}, "taller");
    EXPECT_TRUE(pictureFrame({0, 600}).isEmpty());
    // A container without a size gives an empty list, not two empty boxes, so a caller must check
    // the size before indexing by movie.
    EXPECT_TRUE(previewgeometry::playerBoxes(jobOf(2, 0, true), {0, 0}).empty());
}

TEST(PreviewFrame, TheGridIsNotSqueezedByTheExportsUnscaledBand)
{
    // The default window's container: the export's band of 120 pixels, taken
    // unscaled, would leave cells of about 277 x 156.
    const Size container{767, 630};
    const Rect e = pictureFrame(container);
    const auto boxes = previewgeometry::playerBoxes(jobOf(4, 5, true), container);
    ASSERT_EQ(boxes.size(), 4u);
    for (const Rect& box : boxes) {
        EXPECT_NEAR(box.width, e.width * 8 / 18, 0.01);
        EXPECT_NEAR(box.height, e.height * 4 / 9, 0.01);
    }
    EXPECT_NEAR(boxes[2].y, e.y + e.height / 9, 0.01);
}

TEST(DraftBoxes, AreTheFullSizeExportsHalved)
{
    // The grid: 1920 x 1080 has cells of 853.33 x 480 above a band of 120, so a
    // 960 x 540 draft has cells of 426.67 x 240 above a band of 60; laid out at
    // 960 x 540 itself, the band would stay 120 and the cells shrink to 373.33 x 210.
    const ExportJobDescription grid = jobOf(4, 5, true);
    const auto draft = FrameComposer::referenceBoxesForJob(grid, {960, 540});
    const auto own = FrameComposer::boxesForJob(grid, {960, 540});
    ASSERT_EQ(draft.size(), 4u);
    expectNear(draft[0], {53.33, 300, 426.67, 240}, "movie 0", 0.02);
    expectNear(draft[3], {480, 60, 426.67, 240}, "movie 3", 0.02);
    expectNear(own[2], {106.67, 120, 373.33, 210}, "movie 2 at the draft's own size", 0.02);
    // Side by side both are the same.
    const auto pair = FrameComposer::referenceBoxesForJob(jobOf(2, 0, true), {960, 540});
    expectNear(pair[1], {480, 135, 480, 270}, "the second of two");
    expectNear(FrameComposer::boxesForJob(jobOf(2, 0, true), {960, 540})[1], pair[1], "its own layout");
}

TEST(PreviewFrame, EveryLayoutIsTheExportsScaled)
{
    const Size container{1010, 560};
    const Rect e = pictureFrame(container);
    const double s = e.width / 1920;
    for (size_t movies = 1; movies <= 4; ++movies) {
        for (int64_t direction = 0; direction <= 6; ++direction) {
            for (bool shown : {true, false}) {
                const ExportJobDescription job = jobOf(movies, direction, shown);
                const auto preview = previewgeometry::playerBoxes(job, container);
                const auto reference = FrameComposer::boxesForJob(job, {1920, 1080});
                // At the frame's own size the export's boxes are the preview's,
                // except the grid, whose band the export keeps unscaled.
                const auto atFrameSize = FrameComposer::boxesForJob(job, e.size());
                ASSERT_EQ(preview.size(), reference.size());
                for (size_t i = 0; i < preview.size(); ++i) {
                    const std::string what = std::to_string(movies) + " movies, direction " +
                        std::to_string(direction) + ", movie " + std::to_string(i);
                    if (reference[i].isEmpty()) {
                        EXPECT_TRUE(preview[i].isEmpty()) << what;
                        continue;
                    }
                    const Rect scaled{e.x + reference[i].x * s, e.y + reference[i].y * s, reference[i].width * s,
                                      reference[i].height * s};
                    expectNear(preview[i], scaled, what.c_str());
                    if (job.composedDirection() != 5) {
                        const Rect& own = atFrameSize[i];
                        expectNear(preview[i], {e.x + own.x, e.y + own.y, own.width, own.height}, what.c_str());
                    }
                }
                const Rect map = overlayRects(job.composedDirection(), e.size()).routeMap;
                expectNear(previewgeometry::routeMapFrame(job, container),
                           {e.x + map.x, e.y + map.y, map.width, map.height}, "route map");
            }
        }
    }
}

} // namespace
