#pragma once
// The View menu: the choices of the right-hand panel for the keyboard and the
// menus (overlays and route map shown, each movie mirrored, the first two movies
// swapped, whose sound is heard and whose track drives the meters, the theme
// and the layout of the theme strip), each an edit of the session, and
// checked as the session says.
#include "session/ProjectChoices.h"

#include <QObject>

#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace orbalo {

class ProjectSession;

class ViewMenu : public QObject {
    Q_OBJECT
public:
    ViewMenu(ProjectSession& session, QMenu* menu);

    QAction* showMeters() const { return showMeters_; }
    QAction* showRouteMap() const { return showRouteMap_; }
    QAction* swap() const { return swap_; }
    const std::vector<QAction*>& mirror() const { return mirror_; }
    const std::vector<QAction*>& sound() const { return sound_; }
    const std::vector<QAction*>& track() const { return track_; }
    // The themes (A, B, C) and the movie layouts (by MovieLayout value; only
    // those offered for the movies open are shown).
    const std::vector<QAction*>& themes() const { return themes_; }
    const std::vector<QAction*>& layouts() const { return layouts_; }

private:
    void showSession();

    ProjectSession& session_;
    QAction* showMeters_ = nullptr;
    QAction* showRouteMap_ = nullptr;
    QAction* swap_ = nullptr;
    std::vector<QAction*> mirror_, sound_, track_; // one a movie place, A to D
    std::vector<QAction*> themes_, layouts_;
};

} // namespace orbalo
