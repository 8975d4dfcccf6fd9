/*
 * Lists the combinations of layout and theme on offer, finds the current one and names them. The
 * functions keep no state. An entry without a theme stands for the strip without meters, and both
 * the search and the naming treat it as a layout alone.
 */
#include "app/themes/ThemeChoices.h"

#include "common/Localization.h"

#include <algorithm>

namespace orbalo {

std::vector<ThemeChoice> themeChoices(size_t movieCount, bool withMeters)
{
    std::vector<ThemeChoice> list;
    // No movies count as one and seven as four.
    for (MovieLayout layout : offeredMovieLayouts(std::clamp<size_t>(movieCount, 1, 4))) {
        if (!withMeters) {
            list.push_back({layout, std::nullopt});
            continue;
        }
        // The themes vary fastest: a layout's A, B and C stand together before the next layout
        // begins.
        for (Theme theme : {Theme::A, Theme::B, Theme::C})
            list.push_back({layout, theme});
    }
    return list;
}

std::optional<size_t> currentThemeChoice(const std::vector<ThemeChoice>& list, MovieLayout layout, Theme theme)
{
    if (list.empty())
        return std::nullopt;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].layout == layout && (!list[i].theme || *list[i].theme == theme))
            return i;
    // The session's layout may not be on offer for this number of movies; the first entry is then
    // taken.
    return 0;
}

QString themeName(Theme theme)
{
    // The letter is counted on from A, so Theme's values must run from 0 without gaps: value 2
    // gives "C".
    return localizedText("THEME_MENU_ITEM").replace(QStringLiteral("%@"), QChar(char16_t(u'A' + int(theme))));
}

QString layoutName(MovieLayout layout, size_t movieCount)
{
    // With one movie the layout makes no difference to the name, so it is not looked at.
    if (movieCount <= 1)
        return localizedText("LAYOUT_ONE_MOVIE");
    switch (layout) {
    case MovieLayout::SideBySide: return localizedText("LAYOUT_SIDE_BY_SIDE");
    case MovieLayout::Stacked: return localizedText("LAYOUT_STACKED");
    case MovieLayout::PictureInPicture: return localizedText("LAYOUT_PICTURE_IN_PICTURE");
    case MovieLayout::ThreeHalves: return localizedText("LAYOUT_THREE_HALVES");
    case MovieLayout::TwoInsets: return localizedText("LAYOUT_TWO_INSETS");
    case MovieLayout::Grid: return localizedText("LAYOUT_GRID");
    case MovieLayout::OneLargeThreeSmall: return localizedText("LAYOUT_ONE_LARGE_THREE_SMALL");
    }
    return {};
}

QString themeChoiceName(const ThemeChoice& choice, size_t movieCount)
{
    const QString layout = layoutName(choice.layout, movieCount);
    return choice.theme ? QStringLiteral("%1, %2").arg(themeName(*choice.theme), layout) : layout;
}

} // namespace orbalo
