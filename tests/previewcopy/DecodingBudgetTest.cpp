// Whether a project's movies need preview copies.
#include "previewcopy/DecodingBudget.h"

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

std::vector<MovieDemand> movies(int count, QSize size, double rate)
{
    return std::vector<MovieDemand>(size_t(count), MovieDemand{size, rate});
}

TEST(DecodingBudget, DecidesFromTheMoviesTheMachineAndTheMode)
{
    const QSize hd(1920, 1080), sd(854, 480);
    // Four times and a quarter of the typical speed, so the rows stay valid relative to the
    // constant when it changes.
    const double fast = 4 * kTypicalPixelsPerCpuSecond, slow = kTypicalPixelsPerCpuSecond / 4;
    // Neighbouring rows show where the answer turns. Three 1080p30 movies on two cores need copies
    // at the slow speed but not at the fast one, and four 1080p movies at the typical speed need
    // them on two cores but not on eight. Speed 0 stands for a speed that is not known. On asks
    // for copies even of small movies, yet an empty list needs none.
    struct Case {
        const char* what;
        std::vector<MovieDemand> movies;
        DecodingSpeed speed;
        PreviewCopyMode mode;
        bool expected;
    } cases[] = {
        {"four 1080p30 on two fast cores", movies(4, hd, 30), {fast, 2}, PreviewCopyMode::Auto, true},
        {"four 1080p29.97 on two cores",
         movies(4, hd, 29.97),
         {kTypicalPixelsPerCpuSecond, 2},
         PreviewCopyMode::Auto,
         true},
        {"four 1080p30, speed unknown", movies(4, hd, 30), {0, 2}, PreviewCopyMode::Auto, true},
        {"two 1080p30 on two slow cores", movies(2, hd, 30), {slow, 2}, PreviewCopyMode::Auto, false},
        {"two 1080p30.01 on two slow cores", movies(2, hd, 30.01), {slow, 2}, PreviewCopyMode::Auto, false},
        {"two 480p30 on two slow cores", movies(2, sd, 30), {slow, 2}, PreviewCopyMode::Auto, false},
        {"three 1080p30 on two slow cores", movies(3, hd, 30), {slow, 2}, PreviewCopyMode::Auto, true},
        {"three 1080p30 on two fast cores", movies(3, hd, 30), {fast, 2}, PreviewCopyMode::Auto, false},
        {"four 1080p30 on eight cores",
         movies(4, hd, 30),
         {kTypicalPixelsPerCpuSecond, 8},
         PreviewCopyMode::Auto,
         false},
        {"one 1080p60 on one slow core", movies(1, hd, 60), {slow, 1}, PreviewCopyMode::Auto, true},
        {"on: two 480p30", movies(2, sd, 30), {fast, 2}, PreviewCopyMode::On, true},
        {"off: four 1080p30", movies(4, hd, 30), {slow, 2}, PreviewCopyMode::Off, false},
        {"on: no movies", {}, {fast, 2}, PreviewCopyMode::On, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsPreviewCopies(c.movies, c.speed, c.mode), c.expected) << c.what;
}

TEST(DecodingBudget, ModeSettingTexts)
{
    // The round trip also shows that the three texts differ: if two modes shared one, one of them
    // would come back as the other.
    for (auto mode : {PreviewCopyMode::Auto, PreviewCopyMode::On, PreviewCopyMode::Off})
        EXPECT_EQ(previewCopyModeFromText(previewCopyModeText(mode)), mode);
    EXPECT_EQ(previewCopyModeFromText(""), PreviewCopyMode::Auto);
    // Capitals and a trailing space are not forgiven, so this text does not turn copies on; it
    // falls back to Auto.
    EXPECT_EQ(previewCopyModeFromText("ON "), PreviewCopyMode::Auto);
}

} // namespace
