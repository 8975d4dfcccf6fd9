/*
 * Fills a menu with checkable actions and keeps them in step with the project session. Control
 * runs in a circle: a triggered action edits the session, the session's changed signal calls
 * showSession(), and that sets the marks, enabled states and visibility from the session alone.
 * The constructor builds the actions once for the largest number of movies, so opening or closing
 * movies only shows, hides or enables them. Positions in the action lists double as movie places,
 * themes and layouts, so their order matters.
 */
#include "app/mainwindow/ViewMenu.h"

#include "app/themes/ThemeChoices.h"
#include "common/Localization.h"
#include "session/MovieFiles.h"
#include "session/ProjectSession.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

namespace orbalo {

namespace {

// Place 0 gives A and place 3 gives D.
QString letter(size_t place)
{
    return QString(QChar(char16_t(u'A' + place)));
}

QAction* checkable(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    return a;
}

} // namespace

ViewMenu::ViewMenu(ProjectSession& session, QMenu* menu) : QObject(menu), session_(session)
{
    // Mirrors the panel's check box for the meters and the title.
    showMeters_ = checkable(menu, localizedText("SHOW_OVERLAYS_MENU"));
    showRouteMap_ = checkable(menu, UiText::tr("Show Route Map"));
    // Connected to triggered, which setChecked() does not emit, so marks set by showSession() do
    // not come back as edits.
    connect(showMeters_, &QAction::triggered, this, [this](bool on) { session_.setOverlaysShown(on); });
    connect(showRouteMap_, &QAction::triggered, this, [this](bool on) { session_.setRouteShown(on); });
    menu->addSeparator();
    for (size_t i = 0; i < moviefiles::kMostMovies; ++i) {
        QAction* a = checkable(menu, UiText::tr("Mirror Movie %1").arg(letter(i)));
        connect(a, &QAction::triggered, this, [this, i](bool on) { session_.setMirrored(i, on); });
        mirror_.push_back(a);
    }
    swap_ = menu->addAction(UiText::tr("Swap Movies A and B"));
    connect(swap_, &QAction::triggered, this, [this] { session_.swapMovies(); });
    // Adds one action per movie place in a group of its own, so the choice of sound and the choice
    // of track exclude only their own kind. The inner connection copies i and choose because it
    // outlives this call.
    const auto choices = [&](const QString& caption, std::vector<QAction*>& actions,
                             std::function<void(size_t)> choose) {
        menu->addSeparator();
        auto* group = new QActionGroup(this);
        for (size_t i = 0; i < moviefiles::kMostMovies; ++i) {
            QAction* a = checkable(menu, caption.arg(letter(i)));
            group->addAction(a);
            connect(a, &QAction::triggered, this, [i, choose] { choose(i); });
            actions.push_back(a);
        }
    };
    choices(UiText::tr("Sound of Movie %1"), sound_, [this](size_t i) { session_.setMainSound(i); });
    choices(UiText::tr("Track of Movie %1"), track_, [this](size_t i) { session_.setMainGPS(i); });
    menu->addSeparator();
    auto* themeGroup = new QActionGroup(this);
    // showSession() turns a position back into a theme with Theme(i), so this list has to follow
    // the order of the enum's values.
    for (Theme theme : {Theme::A, Theme::B, Theme::C}) {
        QAction* a = checkable(menu, themeName(theme));
        themeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, theme] { session_.setTheme(theme); });
        themes_.push_back(a);
    }
    menu->addSeparator();
    auto* layoutGroup = new QActionGroup(this);
    for (int64_t code = 0; code <= int64_t(MovieLayout::OneLargeThreeSmall); ++code) {
        const auto layout = MovieLayout(code);
        // The caption for two movies is only a start; showSession() replaces it with the one for
        // the actual count.
        QAction* a = checkable(menu, layoutName(layout, 2));
        layoutGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, layout] { session_.setLayout(layout); });
        layouts_.push_back(a);
    }
    // Later changes arrive by the signal; the direct call sets the first state.
    connect(&session_, &ProjectSession::changed, this, &ViewMenu::showSession);
    showSession();
}

void ViewMenu::showSession()
{
    const size_t n = session_.movieCount();
    const bool tracks = session_.anyMovieHasGPS();
    // The blockers live in this list until the function returns, so the actions put in it stay
    // silent through all the updates below.
    std::vector<QSignalBlocker> quiet;
    for (QAction* a : {showMeters_, showRouteMap_}) {
        quiet.emplace_back(a);
        a->setEnabled(tracks);
    }
    showMeters_->setChecked(tracks && session_.overlaysShown());
    showRouteMap_->setChecked(tracks && session_.routeShown());
    swap_->setEnabled(n >= 2);
    for (size_t i = 0; i < moviefiles::kMostMovies; ++i) {
        const bool open = i < n;
        for (QAction* a : {mirror_[i], sound_[i], track_[i]}) {
            quiet.emplace_back(a);
            // The first two places stay visible even when empty. With one movie open, A is
            // enabled, B is greyed, and C and D are hidden.
            a->setVisible(open || i < 2);
            a->setEnabled(open);
        }
        mirror_[i]->setChecked(open && session_.isMirrored(i));
        // Narrows the general enabling above: a movie without sound cannot be chosen. Testing open
        // first keeps the session from being asked about a place that has no movie.
        sound_[i]->setEnabled(open && session_.movieHasSound(i));
        sound_[i]->setChecked(open && session_.mainSound() == i);
        track_[i]->setEnabled(open && session_.movieHasGPS(i));
        // The track mark also needs the route map to be shown, so with the map hidden no track is
        // checked although the session still has a main one.
        track_[i]->setChecked(open && tracks && session_.routeShown() && session_.mainGPS() == i);
    }
    // A theme shows only with the meters; the layouts are those of the movies open.
    for (size_t i = 0; i < themes_.size(); ++i) {
        quiet.emplace_back(themes_[i]);
        themes_[i]->setEnabled(n > 0 && session_.overlaysShown());
        themes_[i]->setChecked(n > 0 && session_.theme() == Theme(i));
    }
    const auto offered = offeredMovieLayouts(n);
    for (size_t i = 0; i < layouts_.size(); ++i) {
        const auto layout = MovieLayout(i);
        const bool shown = std::find(offered.begin(), offered.end(), layout) != offered.end();
        quiet.emplace_back(layouts_[i]);
        layouts_[i]->setText(layoutName(layout, n));
        // With no movie open the first layout stays visible, greyed unless it is offered, so the
        // section is not left empty.
        layouts_[i]->setVisible(shown || (n == 0 && i == 0));
        layouts_[i]->setEnabled(shown);
        layouts_[i]->setChecked(shown && session_.layout() == layout);
    }
}

} // namespace orbalo
