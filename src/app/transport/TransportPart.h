#pragma once
// The transport's part of the window: the strip under the players,
// connected to the session's preview. Gestures become preview
// calls; the time, the play state and the preview copies' making are shown
// as the preview reports them.
#include <QObject>

class QWidget;

namespace orbalo {

class ProjectSession;
class SessionPreview;
class TransportBar;

class TransportPart : public QObject {
    Q_OBJECT
public:
    TransportPart(ProjectSession& session, SessionPreview& preview, QWidget* parent);

    TransportBar* bar() const { return bar_; }

private:
    void showMoviesOpen();
    void showTime();

    ProjectSession& session_;
    SessionPreview& preview_;
    TransportBar* bar_;
};

} // namespace orbalo
