/*
 * Carries a project's edits through opening, saving and leaving. A prepare call looks up the
 * project or kept edit and leaves what it found in pending_; once the movies have been opened,
 * openingEnded takes that out and applies it to the session. Saving makes the current choices the
 * saved state, which the undo stack's clean mark, savedChoices_ and the keeper all have to follow
 * together. The window title and the question before leaving both rest on hasUnsavedChanges.
 */
#include "app/projects/ProjectPart.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/OpenMoviesDialog.h"
#include "app/launch/AppTrace.h"
#include "app/notices/NoticeBar.h"
#include "common/Localization.h"
#include "common/Utility.h"
#include "session/MovieFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

QString fileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString withArguments(const char* key, const QString& first, const QString& second = QString())
{
    // A null second argument leaves "%2" in the text, while an empty but non-null one replaces it.
    // Later placeholders stay for the caller, as openedOthers does with "%3".
    QString text = localizedText(key);
    text.replace(QStringLiteral("%1"), first);
    if (!second.isNull())
        text.replace(QStringLiteral("%2"), second);
    return text;
}

// The path with the project suffix (a name typed without it gets it).
std::string withProjectSuffix(std::string path)
{
    // Case does not matter here, so a name typed with the suffix in capitals is not given a second
    // one.
    if (!QString::fromStdString(path).endsWith(QLatin1String(projectfile::kSuffix), Qt::CaseInsensitive))
        path += projectfile::kSuffix;
    return path;
}

} // namespace

ProjectPart::ProjectPart(ProjectSession& session, QWidget* window, NoticeBar* notices, QObject* parent)
    : QObject(parent), session_(session), window_(window), notices_(notices), keeper_(session)
{
    // Undoing back to the saved state, or editing away from it, changes the modified mark in the
    // title.
    connect(session_.undoStack(), &QUndoStack::cleanChanged, this, &ProjectPart::updateTitle);
    connect(&keeper_, &ProjectKeeper::written, this, [] { apptrace::note(QStringLiteral("kept edit written")); });
    connect(&keeper_, &ProjectKeeper::writeFailed, this, [this](const QString& reason) {
        // Said once: the user can still save the project as a file.
        if (keepFailureShown_ || !notices_)
            return;
        keepFailureShown_ = true;
        notices_->addNotice(withArguments("KEPT_EDIT_NOT_WRITTEN_NOTICE", reason));
    });
}

ProjectPart::~ProjectPart() = default;

// Returns the movies in the order to open them. Choices refer to movies by position, so for movies
// given as B, A and a kept edit made for A, B the result is A, B. Files are compared with
// fs::equivalent, which also matches two spellings of one path and, with an error code, gives
// false instead of throwing.
std::vector<std::string> ProjectPart::prepareOpening(const std::vector<std::string>& movies)
{
    // An edit still waiting in the keeper is written before the search, so that the search can
    // find it.
    keeper_.flush();
    pending_ = {};
    keptprojects::Found found = keptprojects::find(movies);
    if (!found.setAside.empty())
        pending_.notices << localizedText("KEPT_EDIT_SET_ASIDE_NOTICE");
    if (!found.project)
        return movies;
    // The movies in the order the kept edit refers to.
    std::vector<std::string> ordered;
    for (const auto& kept : found.project->movies) {
        const auto same = std::find_if(movies.begin(), movies.end(), [&](const std::string& m) {
            std::error_code ec;
            return fs::equivalent(m, kept.absolutePath, ec);
        });
        // One movie without a match makes the kept edit unusable: the movies go back in the order
        // given and pending_ gets no choices.
        if (same == movies.end())
            return movies;
        ordered.push_back(*same);
    }
    pending_.choices = found.project->choices;
    return ordered;
}

// Finds each movie of the project, first where the project says, then where a kept edit last had
// it, and at last by asking the user. Returns nothing when the project can't be read or the user
// gives up on a movie; then nothing is to be opened.
std::optional<std::vector<std::string>> ProjectPart::prepareProjectOpening(const std::string& projectPath)
{
    keeper_.flush();
    pending_ = {};
    const projectfile::Reading reading = projectfile::read(projectPath);
    if (!reading.project) {
        alerts::showAlertText(
            window_, "PROJECT_UNREADABLE_MSG",
            withArguments("PROJECT_UNREADABLE_MSG", fileName(projectPath), QString::fromStdString(reading.problem)));
        return std::nullopt;
    }
    const projectfile::Project& project = *reading.project;
    const keptprojects::Found kept = keptprojects::findForProject(projectPath, project);
    if (!kept.setAside.empty())
        pending_.notices << localizedText("KEPT_EDIT_SET_ASIDE_NOTICE");
    auto where = projectfile::locateMovies(project, projectPath);
    // Noted before the searches below, because foundAt clears the missing flag; pending_.moved
    // needs to know what was missing at first.
    std::vector<bool> wasMissing;
    for (const auto& location : where)
        wasMissing.push_back(location.missing);
    // Enters a new place for movie i and compares the file there with the size and time the
    // project holds. A difference doesn't stop the opening, it only leads to a notice.
    const auto foundAt = [&](size_t i, const std::string& path) {
        const projectfile::ProjectMovie now = projectfile::describeMovie(path, projectPath);
        where[i].path = path;
        where[i].missing = false;
        where[i].changed = now.size != project.movies[i].size || now.modifiedMs != project.movies[i].modifiedMs;
    };
    // A newer kept edit knows where movies that moved since went.
    for (size_t i = 0; kept.project && i < where.size(); ++i)
        if (where[i].missing && moviefiles::isRegularFile(kept.project->movies[i].absolutePath))
            foundAt(i, kept.project->movies[i].absolutePath);
    // The flag is looked at afresh for each movie. If three are missing and the folder chosen for
    // the first holds the other two, the user is asked once.
    for (size_t i = 0; i < where.size(); ++i) {
        if (!where[i].missing)
            continue;
        const QString name = fileName(project.movies[i].absolutePath);
        const QString folder = QString::fromStdString(fs::path(project.movies[i].absolutePath).parent_path().string());
        if (!alerts::showAlertWithOffer(window_, "PROJECT_MOVIE_MISSING_MSG", name + QStringLiteral("\n") + folder,
                                        "FIND_MOVIE_BTN"))
            return std::nullopt;
        const QString found = askFile(withArguments("FIND_MOVIE_DIALOG", name),
                                      QString::fromStdString(fs::path(projectPath).parent_path().string()), false);
        if (found.isEmpty())
            return std::nullopt;
        foundAt(i, found.toStdString());
        // The other missing movies are looked for in the same folder, as they were likely moved together.
        projectfile::lookForMissingIn(where, project, QFileInfo(found).absolutePath().toStdString());
    }
    std::vector<std::string> movies;
    for (size_t i = 0; i < where.size(); ++i) {
        movies.push_back(where[i].path);
        if (where[i].changed)
            pending_.notices << withArguments("PROJECT_MOVIE_CHANGED_NOTICE", fileName(where[i].path));
    }
    pending_.choices = project.choices;
    // Kept apart from the project's own choices: the saved state is applied first and the kept
    // edit goes over it as a step that can be undone.
    if (kept.project)
        pending_.keptChoices = kept.project->choices;
    pending_.projectPath = projectPath;
    pending_.movies = movies;
    pending_.moved = std::find(wasMissing.begin(), wasMissing.end(), true) != wasMissing.end();
    return movies;
}

// Must follow each prepared opening, as it empties pending_. A failed opening leaves the current
// project path and saved choices as they were; a successful one resets them before anything
// pending is applied.
void ProjectPart::openingEnded(const OpeningResult& result)
{
    if (result.outcome != OpeningOutcome::Opened) {
        Pending failed = std::exchange(pending_, {});
        // "Open the Others" may follow: the project's edits are to go with the movies that can open.
        if (failed.choices && !failed.projectPath.empty() && !result.usable.empty()) {
            // One flag for each movie of the project, in its order. If A and C of A, B, C can
            // open, this gives true, false, true, with B in notOpened and A, C as the movies
            // expected next. The next opening finds this only if no prepare call comes between,
            // since those clear pending_.
            std::vector<bool> opens;
            for (const std::string& movie : failed.movies) {
                opens.push_back(std::find(result.usable.begin(), result.usable.end(), movie) != result.usable.end());
                if (!opens.back())
                    pending_.notOpened << fileName(movie);
            }
            pending_.choices = failed.choices;
            pending_.projectPath = failed.projectPath;
            pending_.movies = result.usable;
            pending_.others = opens;
        }
        return;
    }
    Pending pending = std::exchange(pending_, {});
    projectPath_.clear();
    keeper_.setProjectPath({});
    savedChoices_.reset();
    moviesMoved_ = false;
    // Guards the "others" case: the reduced edits are applied only if the session opened exactly
    // the expected movies in the expected order.
    const bool forTheseMovies = pending.movies.empty() || session_.moviesInOpeningOrder() == pending.movies;
    if (pending.others) {
        if (forTheseMovies)
            openedOthers(pending);
    } else if (pending.choices && !pending.projectPath.empty()) {
        openedProject(pending);
    } else if (pending.choices) {
        // A kept edit that was undone back to the start has nothing to restore.
        ProjectChoices asOpened = session_.openedChoices();
        // The unit setting is made equal before comparing, so a kept edit that differs in nothing
        // else does not count as one. startFrom returns a refusal, so an empty result means the
        // choices were taken.
        asOpened.metric = pending.choices->metric;
        if (*pending.choices != asOpened) {
            if (!session_.startFrom(*pending.choices)) {
                restoredNotice();
            } else {
                keptprojects::setAside(keptprojects::pathFor(session_.moviesInOpeningOrder()));
                if (notices_)
                    notices_->addNotice(localizedText("KEPT_EDIT_SET_ASIDE_NOTICE"));
            }
        }
    }
    if (notices_)
        for (const QString& notice : pending.notices)
            notices_->addNotice(notice);
    if (projectPath_.empty())
        session_.undoStack()->setClean();
    updateTitle();
}

// If the session refuses the choices, this returns with projectPath_ still empty, and the movies
// stay open without a project.
void ProjectPart::openedProject(const Pending& pending)
{
    if (auto refusal = session_.startFrom(*pending.choices)) {
        alerts::showAlertText(
            window_, "PROJECT_UNREADABLE_MSG",
            withArguments("PROJECT_UNREADABLE_MSG", fileName(pending.projectPath), QString::fromStdString(*refusal)));
        return;
    }
    projectPath_ = pending.projectPath;
    keeper_.setProjectPath(projectPath_);
    // The clean mark and savedChoices_ are set before the kept edit is offered. The other way
    // round, the restored edit would pass for the saved state and would not show as unsaved.
    session_.undoStack()->setClean(); // the project as saved
    savedChoices_ = session_.choices();
    if (pending.keptChoices)
        offerKeptEdit(*pending.keptChoices);
    moviesMoved_ = pending.moved;
    // Where the movies are now is kept at once, should the program end before anything is edited;
    // after the opening's own change, which stops what the keeper had pending.
    if (moviesMoved_)
        QTimer::singleShot(0, &keeper_, [this] { keeper_.keepSoon(); });
}

// Does nothing if the kept edit equals the project as saved, apart from the unit setting, which is
// taken from the session.
void ProjectPart::offerKeptEdit(const ProjectChoices& kept)
{
    ProjectChoices edit = kept;
    edit.metric = session_.choices().metric;
    if (edit == session_.choices())
        return;
    // Asked before editing, so refused choices never reach the undo stack; their file is set aside
    // and the project stays as saved.
    if (session_.refuseChoices(edit)) {
        keptprojects::setAside(keptprojects::pathForProject(projectPath_));
        if (notices_)
            notices_->addNotice(localizedText("KEPT_EDIT_SET_ASIDE_NOTICE"));
        return;
    }
    // One edit over the project as saved: the project shows unsaved changes, and Undo gives the saved one back.
    session_.edit(UiText::tr("Restore Last Edit"), edit);
    restoredNotice();
}

// Applies the project's edits to the movies that could open. projectPath_ stays empty, so the
// smaller set counts as movies without a project, and saving it asks for a file name.
void ProjectPart::openedOthers(const Pending& pending)
{
    const QString project = QFileInfo(QString::fromStdString(pending.projectPath)).completeBaseName();
    const QString left = pending.notOpened.join(QStringLiteral(", "));
    const auto choices = choicesForRemaining(*pending.choices, *pending.others, session_.openedChoices());
    std::optional<std::string> refusal =
        choices ? session_.startFrom(*choices) : std::optional<std::string>("they are not the project's movies");
    // The choices are already applied by now; without a notice bar only the message is dropped.
    if (!notices_)
        return;
    if (refusal) {
        QString text = withArguments("PROJECT_OTHERS_WITHOUT_EDITS_NOTICE", project, left);
        notices_->addNotice(text.replace(QStringLiteral("%3"), QString::fromStdString(*refusal)));
    } else {
        notices_->addNotice(withArguments("PROJECT_OTHERS_KEPT_NOTICE", project, left));
    }
}

void ProjectPart::restoredNotice()
{
    if (!notices_)
        return;
    notices_->addNotice(localizedText("KEPT_EDIT_RESTORED_NOTICE"));
    notices_->setAction(localizedText("START_OVER_BTN"), [this] { startOver(); });
    apptrace::note(QStringLiteral("kept edit restored"));
}

// Goes back to the project as saved or, without a project, to the choices at opening. It is an
// ordinary edit, so Undo brings the restored work back.
void ProjectPart::startOver()
{
    session_.edit(UiText::tr("Start Over"), savedChoices_ ? *savedChoices_ : session_.openedChoices());
    if (notices_)
        notices_->clear();
}

bool ProjectPart::saveProjectAs()
{
    if (session_.movieCount() == 0)
        return false;
    // The proposal is the project's own file or else the first movie's path with its extension
    // replaced, so the project lands beside the movie.
    const QString start = !projectPath_.empty()
        ? QString::fromStdString(projectPath_)
        : QString::fromStdString(
              fs::path(session_.moviesInOpeningOrder().front()).replace_extension(projectfile::kSuffix).string());
    const QString chosen = askFile(localizedText("SAVE_PROJECT_DIALOG"), start, true);
    if (chosen.isEmpty())
        return false;
    return saveProject(withProjectSuffix(chosen.toStdString()));
}

// Nothing is changed until the file has been written; after a failure the old path, clean mark and
// kept edit still hold.
bool ProjectPart::saveProject(const std::string& path)
{
    if (auto error = projectfile::write(path, session_.project(path))) {
        alerts::showAlertText(window_, "PROJECT_NOT_SAVED_MSG",
                              withArguments("PROJECT_NOT_SAVED_MSG", fileName(path), QString::fromStdString(*error)));
        return false;
    }
    // The kept edit of a named project is what its file holds now; that of movies without a project stays theirs.
    if (projectPath_.empty())
        keeper_.flush();
    else
        keeper_.forget();
    projectPath_ = path;
    keeper_.setProjectPath(path);
    keeper_.forget(); // an older kept edit of the file saved over
    savedChoices_ = session_.choices();
    moviesMoved_ = false;
    // Comes after moviesMoved_ is reset and before updateTitle, which reads both through
    // hasUnsavedChanges.
    session_.undoStack()->setClean();
    updateTitle();
    return true;
}

// Movies without a project never count as unsaved. Moved movies do, even with a clean undo stack,
// because the project file still names their old places.
bool ProjectPart::hasUnsavedChanges() const
{
    return !projectPath_.empty() && (moviesMoved_ || !session_.undoStack()->isClean());
}

// True means the caller may go on. Cancel gives false, and so does Save when the file can't be
// written, so a failed save keeps the project open.
bool ProjectPart::mayLeaveProject()
{
    if (!hasUnsavedChanges())
        return true;
    const QString name = QFileInfo(QString::fromStdString(projectPath_)).completeBaseName();
    SaveAnswer answer = SaveAnswer::Discard;
    if (askToSave_) {
        answer = askToSave_(name);
    } else {
        QMessageBox box(window_);
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(Utility::getApplicationName());
        box.setText(withArguments("SAVE_PROJECT_CHANGES_MSG", name));
        QPushButton* save = box.addButton(localizedText("SAVE_PROJECT_BTN"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(localizedText("DONT_SAVE_BTN"), QMessageBox::DestructiveRole);
        box.addButton(localizedText("CANCEL_BTN"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        // Whatever is neither Save nor Discard counts as Cancel, including closing the box with
        // Escape.
        answer = box.clickedButton() == save ? SaveAnswer::Save
            : box.clickedButton() == discard ? SaveAnswer::Discard
                                             : SaveAnswer::Cancel;
    }
    if (answer == SaveAnswer::Save)
        return saveProject(projectPath_);
    if (answer == SaveAnswer::Discard)
        keeper_.forget(); // the user let the changes go: nothing to offer next time
    return answer == SaveAnswer::Discard;
}

void ProjectPart::flush()
{
    keeper_.flush();
}

void ProjectPart::updateTitle()
{
    QString title = Utility::getApplicationName();
    // Qt shows "[*]" as an asterisk while the window is modified and as nothing otherwise, so the
    // title has to be set before setWindowModified. Listeners of titleChanged get the text with
    // the raw placeholder in it.
    if (!projectPath_.empty())
        title = QFileInfo(QString::fromStdString(projectPath_)).completeBaseName() + QStringLiteral("[*] — ") + title;
    if (window_) {
        window_->setWindowTitle(title);
        window_->setWindowModified(hasUnsavedChanges());
    }
    emit titleChanged(title);
}

// Returns an empty string when the user cancels, which the callers take as a reason to stop. A
// function in askFile_ replaces the dialog completely.
QString ProjectPart::askFile(const QString& caption, const QString& start, bool saving)
{
    if (askFile_)
        return askFile_(caption, start, saving);
    QFileDialog dialog(window_, caption, start);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(localizedText("PROJECT_FILES_FILTER"));
        // The suffix is passed without its leading dot.
        dialog.setDefaultSuffix(QString::fromLatin1(projectfile::kSuffix + 1));
        // A start that is not a folder is preselected as the file name, whether or not it exists
        // yet.
        if (QFileInfo(start).isFile() || !QFileInfo(start).isDir())
            dialog.selectFile(start);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QString::fromLatin1(openmovies::kMovieNameFilter));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace orbalo
