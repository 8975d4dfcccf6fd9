/*
 * Tests how sound-matching offsets between movies become start points and a common length. Each
 * case writes WAV files of given lengths, fills the list, sets the offsets, runs the adjustment,
 * and compares the start times and shared duration.
 */
#include "model/OpenedMovies.h"

#include "ModelFixtures.h"

#include <gtest/gtest.h>

using namespace orbalo;


using testsupport::TempDir;

namespace {

struct StartCase {
    const char* name;
    std::vector<double> durations;
    // Entry i belongs to movie i + 1 and is relative to movie 0.
    std::optional<std::vector<double>> offsets;
    bool apply;
    std::vector<double> starts;
    double common;
};

class StartPoints : public ::testing::TestWithParam<StartCase> { };

TEST_P(StartPoints, FollowTheOffsets)
{
    const StartCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> paths;
    for (size_t i = 0; i < c.durations.size(); ++i) {
        paths.push_back((dir / ("m" + std::to_string(i) + ".wav")).string());
        fixtures::writeWav(paths.back(), c.durations[i]);
    }
    OpenedMovies contents;
    contents.initContentList(paths, std::nullopt);
    // Items exist only after initContentList, and the 42 has to vanish even when no offsets are
    // applied.
    for (auto& item : contents.itemList())
        item->setStartTime(42); // stale values from an earlier adjustment
    contents.setStartTimeInterval(c.offsets);
    contents.adjustStartPointForItemList(c.apply);
    for (size_t i = 0; i < c.starts.size(); ++i) {
        EXPECT_FLOAT_EQ(contents.itemList()[i]->startTime(), c.starts[i]) << c.name << " movie " << i;
        EXPECT_FLOAT_EQ(contents.itemList()[i]->durationSoundMatching(), c.common) << c.name << " movie " << i;
    }
    EXPECT_DOUBLE_EQ(contents.timelineLength(), c.common) << c.name;
}

// A start is the largest offset, counting 0 for movie 0, minus the movie's own: offsets 3 and 5
// give starts 5, 2 and 0. The common length is the shortest remainder, here 20 - 5 = 15. A start
// beyond its movie resets the starts to 0, surplus offsets are ignored, and a movie without an
// offset starts at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPoints,
    ::testing::Values(StartCase{"noOffsets", {12.5, 9.25}, std::nullopt, true, {0, 0}, 9.25},
                      StartCase{"secondLater", {12, 11}, std::vector<double>{2.0}, true, {2.0, 0}, 10.0},
                      StartCase{"negativeOffset", {12, 11}, std::vector<double>{-1.5}, true, {0, 1.5}, 9.5},
                      StartCase{"threeMovies", {20, 20, 20}, std::vector<double>{3.0, 5.0}, true, {5.0, 2.0, 0}, 15.0},
                      StartCase{"beyondTheMovie", {10, 12}, std::vector<double>{100.0}, true, {0, 0}, 10.0},
                      StartCase{"notApplied", {12, 11}, std::vector<double>{2.0}, false, {0, 0}, 11.0},
                      StartCase{"oneMovie", {7.5}, std::vector<double>{4.0, 6.0}, true, {0}, 7.5},
                      StartCase{
                          "fewerOffsetsThanMovies", {20, 20, 20}, std::vector<double>{3.0}, true, {3.0, 0, 0}, 17.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartPoints, EmptyListHasNoTimeline)
{
    OpenedMovies contents;
    // With no items there is no shortest movie, and the length must stay 0.
    contents.adjustStartPointForItemList(true);
    EXPECT_EQ(contents.timelineLength(), 0.0);
}

} // namespace
