#pragma once
// The looks the theme strip offers: per number of movies, with the meters
// shown (a theme and a layout per thumbnail) or without (a layout only), in
// the strip's order. Plain values, for the strip, the View menu and tests.
#include "session/ProjectChoices.h"

#include <QString>

#include <optional>
#include <vector>

namespace orbalo {

struct ThemeChoice {
    MovieLayout layout = MovieLayout::SideBySide;
    // The theme the thumbnail applies; none without the meters (the theme
    // last chosen with them stays).
    std::optional<Theme> theme;
    bool operator==(const ThemeChoice&) const = default;
};

// The thumbnails for a number of movies (1 to 4; more counts as four).
std::vector<ThemeChoice> themeChoices(size_t movieCount, bool withMeters);

// The thumbnail that shows the session's choice: the first with its layout
// (and, with the meters, its theme), else the first. None for an empty list.
std::optional<size_t> currentThemeChoice(const std::vector<ThemeChoice>& list, MovieLayout layout, Theme theme);

// "Theme A, Two Side by Side" or, without the meters, "Side by Side".
QString themeChoiceName(const ThemeChoice& choice, size_t movieCount);
// "Side by Side", "Grid"... ("Full Picture" for one movie).
QString layoutName(MovieLayout layout, size_t movieCount);
// "Theme A"...
QString themeName(Theme theme);

} // namespace orbalo
