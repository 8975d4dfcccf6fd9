#pragma once
// The projects kept as the user goes: after each edit the session's project is
// written to the user's data folder ("Projects/" under the application's data
// location), named from the set of movies, so that opening the same movies
// again (in any order, by any route) finds the last edit of them. A crash or a
// kill loses at most the last second of editing.
//
// A named project (one opened from or saved as a project file) keeps its edit
// apart, in a file named from the project file's path alone, holding its
// movies where they are now and its choices as any project does. Opening the
// project file again offers that edit when it is newer than the file and
// differs from it; its movies tell where movies that moved since are. Saving
// the project, or leaving it without saving when asked, removes it.
#include "session/ProjectFile.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class ProjectSession;

namespace keptprojects {

// How long a kept project whose movies are gone stays.
inline constexpr std::chrono::hours kKeptWithoutMovies{24 * 90};

// The folder of kept projects (made when missing; empty when it cannot be).
std::string folder();
// The kept project's file for a set of movies: the same for the same movies in any order.
std::string pathFor(const std::vector<std::string>& movies);
// The kept edit's file of a named project: the same for the same project file by any name.
std::string pathForProject(const std::string& projectPath);

struct Found {
    std::optional<projectfile::Project> project;
    std::string setAside; // an unreadable kept project was renamed to this (".bad")
    std::string problem;  // why it could not be read
};
// The kept project of these movies, if any. One that cannot be read, or that
// is not of these very movies, is set aside and none is answered.
Found find(const std::vector<std::string>& movies);
// The kept edit of a named project, when one is there, newer than the project
// file and not what the file holds (the same movies at the same places with the
// same choices, the units aside). One that cannot be read, or is not of the
// project's movies, is set aside and none is answered.
Found findForProject(const std::string& projectPath, const projectfile::Project& saved);
// Sets a kept project aside (renamed with ".bad"); answers the new name.
std::string setAside(const std::string& path);
// Removes kept projects (and set-aside ones) not written for maxAge whose
// movies are not all there any more; answers how many went.
int removeStale(std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                std::chrono::hours maxAge = kKeptWithoutMovies);

} // namespace keptprojects

// Writes the session's project to its kept file after each edit: the edits of
// a second are gathered into one write.
class ProjectKeeper : public QObject {
    Q_OBJECT
public:
    explicit ProjectKeeper(ProjectSession& session, QObject* parent = nullptr);
    ~ProjectKeeper() override;

    // Writes a pending edit now (before quitting, before other movies open).
    void flush();
    bool pending() const { return timer_.isActive(); }
    // Writes the project within the gathering time though nothing was edited
    // (the movies of a named project were found at other places).
    void keepSoon();
    // Drops a pending write (what is pending is what the saved project holds).
    void dropPending() { timer_.stop(); }
    // Drops a pending write and removes the kept edit of what is open (saved, or left unsaved on purpose).
    void forget();
    // The project file the open movies belong to (empty: none): its kept edit is
    // written apart from the movies' (see pathForProject).
    void setProjectPath(const std::string& projectPath) { projectPath_ = projectPath; }
    const std::string& projectPath() const { return projectPath_; }
    // Where the kept edit of what is open is written (empty when nothing is open or no folder can be made).
    std::string keptPath() const;
    // The gathering time (1 s; shorter in tests).
    void setDelay(std::chrono::milliseconds delay) { timer_.setInterval(int(delay.count())); }

signals:
    // A write failed (a full disk, a read-only folder): the reason.
    void writeFailed(QString reason);
    void written(QString path);

private:
    void write();

    ProjectSession& session_;
    QTimer timer_;
    std::string projectPath_;
};

} // namespace orbalo
