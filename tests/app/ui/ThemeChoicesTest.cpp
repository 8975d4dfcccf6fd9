// The looks the theme strip offers per number of movies and meters, which one
// shows the session's choice, and their names.
#include "app/themes/ThemeChoices.h"

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

using L = MovieLayout;

std::vector<std::pair<L, int>> codes(const std::vector<ThemeChoice>& list)
{
    std::vector<std::pair<L, int>> out;
    for (const auto& c : list)
        out.push_back({c.layout, c.theme ? int(*c.theme) : -1});
    return out;
}

} // namespace

TEST(ThemeChoices, EachMovieCountOffersItsLayoutsWithAndWithoutMeters)
{
    struct Case {
        size_t movies;
        std::vector<L> layouts;
    };
    const Case cases[] = {
        {1, {L::SideBySide}},
        {2, {L::SideBySide, L::Stacked, L::PictureInPicture}},
        {3, {L::ThreeHalves, L::TwoInsets}},
        {4, {L::Grid, L::OneLargeThreeSmall}},
        {5, {L::Grid, L::OneLargeThreeSmall}}, // more counts as four
    };
    for (const Case& c : cases) {
        std::vector<std::pair<L, int>> without, with;
        for (L layout : c.layouts) {
            without.push_back({layout, -1});
            for (int theme : {0, 1, 2})
                with.push_back({layout, theme});
        }
        EXPECT_EQ(codes(themeChoices(c.movies, false)), without) << c.movies << " movies";
        EXPECT_EQ(codes(themeChoices(c.movies, true)), with) << c.movies << " movies";
    }
    EXPECT_EQ(themeChoices(2, true).size(), 9u);
    EXPECT_EQ(themeChoices(1, true).size(), 3u);
    EXPECT_EQ(themeChoices(1, false).size(), 1u);
}

TEST(ThemeChoices, TheSessionsChoiceIsFoundOrTheFirstStandsForIt)
{
    const auto with = themeChoices(2, true);
    EXPECT_EQ(currentThemeChoice(with, L::Stacked, Theme::B), 4u);
    const auto without = themeChoices(2, false);
    // Without the meters the theme does not tell thumbnails apart.
    EXPECT_EQ(currentThemeChoice(without, L::Stacked, Theme::B), 1u);
    // A layout the list does not have: its first thumbnail.
    EXPECT_EQ(currentThemeChoice(themeChoices(3, true), L::Stacked, Theme::C), 0u);
    EXPECT_FALSE(currentThemeChoice({}, L::Grid, Theme::A).has_value());
}

TEST(ThemeChoices, NamesSayTheThemeAndTheArrangement)
{
    EXPECT_EQ(themeChoiceName({L::SideBySide, Theme::A}, 2), "Theme A, Side by Side");
    EXPECT_EQ(themeChoiceName({L::Grid, std::nullopt}, 4), "Grid");
    EXPECT_EQ(themeChoiceName({L::SideBySide, Theme::C}, 1), "Theme C, Full Picture");
}
