#pragma once
// The right-hand panel's part of the window: the panel for the movies open
// (or the one-movie panel), whose controls act through edits of the session
// (mirroring, the swap, the sound and track choices, the track file's
// offset, the meters, the title) and show the session's choices after every
// edit, undo and redo. Its track file buttons ask for a file (trackFileRequested).
#include "session/ProjectChoices.h"

#include <QObject>

#include <memory>
#include <vector>

class QSignalBlocker;
class QWidget;

namespace orbalo {

class MovieStills;
class OneLayoutPanelContent;
class RightPanelView;
class ProjectSession;
class RightPanelContent;

class RightPanelPart : public QObject {
    Q_OBJECT
public:
    RightPanelPart(ProjectSession& session, QWidget* parent);

    RightPanelView* view() const { return view_; }
    RightPanelContent* panel() const { return panel_; }
    OneLayoutPanelContent* oneMoviePanel() const { return oneMoviePanel_; }
    // The mirror views show the movies' stills from here on.
    void showStills(MovieStills& stills);

signals:
    // A track file button of the movie was pressed.
    void trackFileRequested(size_t movie);

private:
    void connectControls();
    void sessionChanged(ProjectChanges what);
    // The panel for the number of movies open and whether they have tracks.
    void showMovies();
    // The controls' states from the session's choices.
    void showChoices();
    // The mirror views' pictures, mirrored as their movies are.
    void showPictures();
    // Blocks the controls' signals while the blockers live: states shown are no edits.
    std::vector<std::unique_ptr<QSignalBlocker>> quietControls() const;

    ProjectSession& session_;
    RightPanelView* view_;
    RightPanelContent* panel_;
    OneLayoutPanelContent* oneMoviePanel_;
    MovieStills* stills_ = nullptr;
};

} // namespace orbalo
