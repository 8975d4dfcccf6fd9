#pragma once
// The preview's part of the window: the player container with one tile view
// per movie in the session's layout, and the route map over them. It shows
// what the session's preview and the session report; it plays nothing itself.
#include "session/ProjectChoices.h"

#include <QObject>

#include <string>
#include <vector>

class QWidget;

namespace orbalo {

class PlayerContainer;
class ProjectSession;
class SessionPreview;
class TileView;

class PreviewPart : public QObject {
    Q_OBJECT
public:
    PreviewPart(ProjectSession& session, SessionPreview& preview, QWidget* parent);

    PlayerContainer* container() const { return container_; }
    const std::vector<TileView*>& tiles() const { return tiles_; }

signals:
    // A GPX or FIT file was dropped on the tile of that movie.
    void trackFileDropped(size_t movie, const std::string& path);

private:
    void makeTiles();
    void layOut();
    void updateRouteMap();
    void sessionChanged(ProjectChanges what);

    ProjectSession& session_;
    SessionPreview& preview_;
    PlayerContainer* container_;
    std::vector<TileView*> tiles_;
};

} // namespace orbalo
