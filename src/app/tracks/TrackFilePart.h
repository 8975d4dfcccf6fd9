#pragma once
// Track files in the window: the file dialog of File > Track Files and of the
// right-hand panel's track buttons, a GPX or FIT file dropped on a movie's
// tile, removing a chosen file, each one edit of the session. A file the
// session refuses is named with its fault in an alert, and a track that
// misses its movie in time is said on the notice bar while it is chosen.
#include "session/ProjectChoices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace orbalo {

class NoticeBar;
class ProjectSession;

class TrackFilePart : public QObject {
    Q_OBJECT
public:
    TrackFilePart(ProjectSession& session, QWidget* window, NoticeBar* notices);

    // Asks for a GPX or FIT file for the movie, then takes it.
    void chooseFile(size_t movie);
    // The file as the movie's track (one edit); false when the session
    // refused it (the alert said why) or the file is no track file by its name.
    bool takeFile(size_t movie, const std::string& path);
    // The movie's own telemetry or camera log again (one edit).
    void removeFile(size_t movie);

    // Tests: answers the file dialog instead of the user (an empty text cancels).
    void setFileAsker(std::function<QString(size_t movie)> ask) { askFile_ = std::move(ask); }

private:
    QString askFile(size_t movie);
    // The main track's problem on the notice bar, the one said before taken away.
    void showProblem();

    ProjectSession& session_;
    QWidget* window_;
    NoticeBar* notices_;
    std::function<QString(size_t)> askFile_;
    QString problemShown_;
};

} // namespace orbalo
