/*
 * Keeps edits in a Projects folder under the application's data location and finds them again for
 * the same movies or project file. A file's name is a hash of the sorted movie paths or of the
 * project's path, so writer and finders reach the same file without a list of them. ProjectKeeper
 * gathers session changes for a second before writing; find and findForProject read the file back
 * and move an unusable one aside. removeStale clears out old files by age and content.
 */
#include "session/KeptProjects.h"

#include "session/MovieFiles.h"
#include "session/ProjectSession.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

namespace keptprojects {
namespace {

// Brings different spellings of a path to one text: absolute, with links resolved and dots
// removed. A path whose last parts do not exist is still accepted, so a missing movie keeps its
// name; on an error only the text is normalized.
std::string sameFile(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canonical).string();
}

// Sorting makes the opening order irrelevant: {b, a} and {a, b} give the same set. Duplicates
// stay, so {a, a} differs from {a}.
std::vector<std::string> movieSet(const std::vector<std::string>& movies)
{
    std::vector<std::string> set;
    for (const auto& m : movies)
        set.push_back(sameFile(m));
    std::sort(set.begin(), set.end());
    return set;
}

} // namespace

// Makes the folder when it is missing, so even a lookup can create it. An empty answer means there
// is no place to keep anything.
std::string folder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return {};
    const QString projects = base + QStringLiteral("/Projects");
    if (!QDir().mkpath(projects))
        return {};
    return projects.toStdString();
}

namespace {

// The file in the folder named from the lines given.
std::string hashedPath(const std::vector<std::string>& lines)
{
    const std::string projects = folder();
    if (projects.empty() || lines.empty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& line : lines) {
        hash.addData(QByteArray::fromStdString(line));
        // Ending each line keeps the lists apart: without it {"ab", "c"} and {"a", "bc"} would
        // hash the same bytes and share a file.
        hash.addData(QByteArrayView("\n", 1));
    }
    return projects + "/" + hash.result().toHex().left(32).toStdString() + projectfile::kSuffix;
}

// Unlike movieSet this compares place by place, so the same movies in another order count as an
// edit.
bool sameMoviesAndChoices(const projectfile::Project& a, const projectfile::Project& b)
{
    if (a.movies.size() != b.movies.size())
        return false;
    for (size_t i = 0; i < a.movies.size(); ++i)
        if (sameFile(a.movies[i].absolutePath) != sameFile(b.movies[i].absolutePath))
            return false;
    ProjectChoices choices = a.choices;
    // The metric choice is levelled first, so that a difference in it alone does not count as an
    // edit.
    choices.metric = b.choices.metric;
    return choices == b.choices;
}

} // namespace

std::string pathFor(const std::vector<std::string>& movies)
{
    return movies.empty() ? std::string() : hashedPath(movieSet(movies));
}

std::string pathForProject(const std::string& projectPath)
{
    // A line no movie set has: a project's kept edit is never a set's.
    return projectPath.empty() ? std::string() : hashedPath({"project", sameFile(projectPath)});
}

// Moves the file out of the way of the next lookup and write, replacing an earlier .bad file of
// that name. An empty answer means that the rename failed and the file is still in its place.
std::string setAside(const std::string& path)
{
    const std::string bad = path + ".bad";
    std::error_code ec;
    fs::rename(path, bad, ec);
    return ec ? std::string() : bad;
}

Found find(const std::vector<std::string>& movies)
{
    Found found;
    const std::string path = pathFor(movies);
    std::error_code ec;
    // The entry itself is looked at, not what it links to: a dangling link counts as present and
    // goes on to be read.
    if (path.empty() || !fs::exists(fs::symlink_status(path, ec)))
        return found;
    projectfile::Reading reading = projectfile::read(path);
    if (reading.project) {
        std::vector<std::string> kept;
        for (const auto& m : reading.project->movies)
            kept.push_back(m.absolutePath);
        // The name alone does not prove the content, so the movies inside are compared as well, in
        // any order.
        if (movieSet(kept) != movieSet(movies)) {
            reading.project.reset();
            reading.problem = "it is not a project of these movies";
        }
    }
    if (!reading.project) {
        found.problem = reading.problem;
        found.setAside = setAside(path);
        return found;
    }
    found.project = std::move(reading.project);
    return found;
}

Found findForProject(const std::string& projectPath, const projectfile::Project& saved)
{
    Found found;
    const std::string path = pathForProject(projectPath);
    std::error_code ec;
    if (path.empty() || !fs::exists(fs::symlink_status(path, ec)))
        return found;
    std::error_code keptError, savedError;
    const auto keptTime = fs::last_write_time(path, keptError);
    const auto savedTime = fs::last_write_time(projectPath, savedError);
    // Equal times count as saved later, so nothing is offered. When either time cannot be read,
    // the decision is left to the content below.
    if (!keptError && !savedError && keptTime <= savedTime)
        return found; // the project was saved after it: nothing newer to offer
    projectfile::Reading reading = projectfile::read(path);
    // Only the number of movies can reject the file here. Differing paths do not; they count as an
    // edit in sameMoviesAndChoices.
    if (reading.project && reading.project->movies.size() != saved.movies.size()) {
        reading.project.reset();
        reading.problem = "it is not an edit of this project's movies";
    }
    if (!reading.project) {
        found.problem = reading.problem;
        found.setAside = setAside(path);
        return found;
    }
    // A kept file equal to the saved project is left where it is and reported neither as a project
    // nor as a problem.
    if (!sameMoviesAndChoices(*reading.project, saved))
        found.project = std::move(reading.project);
    return found;
}

int removeStale(std::chrono::system_clock::time_point now, std::chrono::hours maxAge)
{
    const std::string projects = folder();
    if (projects.empty())
        return 0;
    const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const qint64 oldestMs = nowMs - std::chrono::duration_cast<std::chrono::milliseconds>(maxAge).count();
    int removed = 0;
    const QFileInfoList entries =
        QDir(QString::fromStdString(projects))
            .entryInfoList({QStringLiteral("*.orbalo"), QStringLiteral("*.orbalo.bad")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // With a maxAge of 48 hours, a file changed 47 hours ago stays and one changed 49 hours
        // ago is looked at further.
        if (entry.lastModified().toMSecsSinceEpoch() > oldestMs)
            continue;
        bool gone = true;
        // A .bad file goes by age alone. A kept project must also be unreadable or have at least
        // one movie that is not a regular file; one listing no movies passes all_of and stays.
        if (entry.suffix() != QLatin1String("bad")) {
            const projectfile::Reading reading = projectfile::read(entry.filePath().toStdString());
            gone = !reading.project ||
                !std::all_of(
                    reading.project->movies.begin(), reading.project->movies.end(),
                    [](const projectfile::ProjectMovie& m) { return moviefiles::isRegularFile(m.absolutePath); });
        }
        if (gone && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace keptprojects

ProjectKeeper::ProjectKeeper(ProjectSession& session, QObject* parent) : QObject(parent), session_(session)
{
    timer_.setSingleShot(true);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ProjectKeeper::write);
    connect(&session_, &ProjectSession::changed, this, [this](ProjectChanges what) {
        if (what & ProjectChange::Movies) {
            // Other movies are open: what was pending was written before (flush), or is theirs no more.
            timer_.stop();
            return;
        }
        // Only a change of units and nothing else is passed over; units together with another
        // change still start the timer.
        if (what == ProjectChanges(ProjectChange::Units))
            return; // the user's setting, not part of the project
        // The first edit of a second starts it; the others are gathered into the same write.
        if (!timer_.isActive())
            timer_.start();
    });
}

// Writing here reads the session, so the session has to outlive its keeper.
ProjectKeeper::~ProjectKeeper()
{
    flush();
}

// The running timer is the only record of a pending write, so without one nothing is written.
void ProjectKeeper::flush()
{
    if (timer_.isActive()) {
        timer_.stop();
        write();
    }
}

// A timer already running is not restarted, so frequent calls cannot keep putting the write off.
void ProjectKeeper::keepSoon()
{
    if (!timer_.isActive())
        timer_.start();
}

void ProjectKeeper::forget()
{
    // A write still pending would bring the file back after its removal.
    timer_.stop();
    const std::string path = keptPath();
    std::error_code ec;
    if (!path.empty())
        fs::remove(path, ec);
}

std::string ProjectKeeper::keptPath() const
{
    if (session_.movieCount() == 0)
        return {};
    return projectPath_.empty() ? keptprojects::pathFor(session_.moviesInOpeningOrder())
                                : keptprojects::pathForProject(projectPath_);
}

void ProjectKeeper::write()
{
    // Having no movies is not a failure: leaving here keeps the empty path of that case from being
    // reported as a missing folder.
    if (session_.movieCount() == 0)
        return;
    const std::string path = keptPath();
    if (path.empty()) {
        emit writeFailed(QStringLiteral("no folder for kept projects could be made"));
        return;
    }
    if (auto error = projectfile::write(path, session_.project(path)))
        emit writeFailed(QString::fromStdString(*error));
    else
        emit written(QString::fromStdString(path));
}

} // namespace orbalo
