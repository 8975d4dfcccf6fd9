/*
 * Carries an edit across openings and tracks which project file the window belongs to. An opening
 * takes two steps: prepareOpening or prepareProjectOpening fills pending_ and answers the movies
 * to open, then openingEnded consumes pending_ and applies its choices to the session. In between,
 * pending_.projectPath tells a named project from a kept edit. Afterwards projectPath_ and the
 * undo stack's clean state together decide whether there is something to save, and updateTitle
 * shows both.
 */
#include "app/projects/ProjectPart.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/OpenMoviesDialog.h"
#include "app/launch/AppTrace.h"
#include "app/notices/NoticeBar.h"
#include "common/Localization.h"
#include "common/ORBUtility.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

QString fileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString withArguments(const char* key, const QString& first, const QString& second = QString())
{
    QString text = ORBLocalizedString(key);
    text.replace(QStringLiteral("%1"), first);
    if (!second.isNull())
        text.replace(QStringLiteral("%2"), second);
    return text;
}

// The path with the project suffix (a name typed without it gets it).
std::string withProjectSuffix(std::string path)
{
    // The comparison ignores case, so a suffix typed in capitals is not doubled.
    if (!QString::fromStdString(path).endsWith(QLatin1String(projectfile::kSuffix), Qt::CaseInsensitive))
        path += projectfile::kSuffix;
    return path;
}

} // namespace

ProjectPart::ProjectPart(ProjectSession& session, QWidget* window, NoticeBar* notices, QObject* parent)
    : QObject(parent), session_(session), window_(window), notices_(notices), keeper_(session)
{
    // The stack emits cleanChanged only when the state flips, so code that changes projectPath_
    // calls updateTitle itself.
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

std::vector<std::string> ProjectPart::prepareOpening(const std::vector<std::string>& movies)
{
    // Flushed first, so that an edit still waiting to be written is there when find looks for it.
    keeper_.flush();
    pending_ = {};
    keptprojects::Found found = keptprojects::find(movies);
    if (!found.setAside.empty())
        pending_.notices << ORBLocalizedString("KEPT_EDIT_SET_ASIDE_NOTICE");
    if (!found.project)
        return movies;
    // The movies in the order the kept edit refers to.
    std::vector<std::string> ordered;
    for (const auto& kept : found.project->movies) {
        // equivalent compares the files themselves, so two spellings of one path match. With an
        // error_code it answers false instead of throwing when a file cannot be reached.
        const auto same = std::find_if(movies.begin(), movies.end(), [&](const std::string& m) {
            std::error_code ec;
            return fs::equivalent(m, kept.absolutePath, ec);
        });
        // One kept movie without a match rules the edit out: the movies keep the caller's order
        // and pending_.choices stays empty.
        if (same == movies.end())
            return movies;
        ordered.push_back(*same);
    }
    // With movies a, b given and an edit kept for b, a, the answer is b, a, and the choices go
    // with that order.
    pending_.choices = found.project->choices;
    return ordered;
}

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
    auto where = projectfile::locateMovies(project, projectPath);
    // lookForMissingIn can clear the missing mark of later entries, so each is tested only when
    // its turn comes and one answer may settle several movies.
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
        where[i].path = found.toStdString();
        where[i].missing = false;
        // The user may pick a different file. A size other than the recorded one leads to the
        // notice below, not to a refusal.
        const QFileInfo info(found);
        where[i].changed = info.size() != project.movies[i].size;
        // The other missing movies are looked for in the same folder, as they were likely moved together.
        projectfile::lookForMissingIn(where, project, info.absolutePath().toStdString());
    }
    std::vector<std::string> movies;
    for (size_t i = 0; i < where.size(); ++i) {
        movies.push_back(where[i].path);
        if (where[i].changed)
            pending_.notices << withArguments("PROJECT_MOVIE_CHANGED_NOTICE", fileName(where[i].path));
    }
    // Set only once every movie has a path, so an abandoned opening leaves no choices to apply.
    pending_.choices = project.choices;
    pending_.projectPath = projectPath;
    return movies;
}

void ProjectPart::openingEnded(const OpeningResult& result)
{
    // projectPath_ is left alone here, so the window keeps its project and title when an opening
    // does not succeed.
    if (result.outcome != OpeningOutcome::Opened) {
        pending_ = {};
        return;
    }
    Pending pending = std::exchange(pending_, {});
    projectPath_.clear();
    // A kept edit that was undone back to the start has nothing to restore.
    ProjectChoices asOpened = session_.openedChoices();
    if (pending.choices && pending.projectPath.empty()) {
        // The metric is copied before comparing, so a kept edit that differs from the opened state
        // only in its metric has nothing to restore. A named project skips this test, since it
        // must still give the window its name.
        asOpened.metric = pending.choices->metric;
        if (*pending.choices == asOpened)
            pending.choices.reset();
    }
    if (pending.choices) {
        // startFrom answers a reason on refusal and nothing on success. projectPath_ is set only
        // after success, so a refused project file leaves the window unnamed.
        if (auto refusal = session_.startFrom(*pending.choices)) {
            if (!pending.projectPath.empty()) {
                alerts::showAlertText(window_, "PROJECT_UNREADABLE_MSG",
                                      withArguments("PROJECT_UNREADABLE_MSG", fileName(pending.projectPath),
                                                    QString::fromStdString(*refusal)));
            } else {
                keptprojects::setAside(keptprojects::pathFor(session_.moviesInOpeningOrder()));
                if (notices_)
                    notices_->addNotice(ORBLocalizedString("KEPT_EDIT_SET_ASIDE_NOTICE"));
            }
        } else if (!pending.projectPath.empty()) {
            projectPath_ = pending.projectPath;
        } else if (notices_) {
            notices_->addNotice(ORBLocalizedString("KEPT_EDIT_RESTORED_NOTICE"));
            notices_->setAction(ORBLocalizedString("START_OVER_BTN"), [this] { startOver(); });
            apptrace::note(QStringLiteral("kept edit restored"));
        }
    }
    if (notices_)
        for (const QString& notice : pending.notices)
            notices_->addNotice(notice);
    // Whatever startFrom left on the stack, the state just applied becomes the one that counts as
    // unchanged.
    session_.undoStack()->setClean();
    updateTitle();
}

void ProjectPart::startOver()
{
    session_.edit(QStringLiteral("Start Over"), session_.openedChoices());
    if (notices_)
        notices_->clear();
}

bool ProjectPart::saveProjectAs()
{
    if (session_.movieCount() == 0)
        return false;
    // A named project proposes its own path again. Otherwise the first movie lends its folder and
    // name: /trips/a.mov proposes /trips/a with the project suffix.
    const QString start = !projectPath_.empty()
        ? QString::fromStdString(projectPath_)
        : QString::fromStdString(
              fs::path(session_.moviesInOpeningOrder().front()).replace_extension(projectfile::kSuffix).string());
    const QString chosen = askFile(ORBLocalizedString("SAVE_PROJECT_DIALOG"), start, true);
    if (chosen.isEmpty())
        return false;
    return saveProject(withProjectSuffix(chosen.toStdString()));
}

bool ProjectPart::saveProject(const std::string& path)
{
    if (auto error = projectfile::write(path, session_.project(path))) {
        alerts::showAlertText(window_, "PROJECT_NOT_SAVED_MSG",
                              withArguments("PROJECT_NOT_SAVED_MSG", fileName(path), QString::fromStdString(*error)));
        return false;
    }
    // Set only after the write succeeded, and before setClean, whose signal can run updateTitle
    // and needs the new path. The direct call covers a stack that was already clean, as when an
    // unedited project is saved under a new name.
    projectPath_ = path;
    session_.undoStack()->setClean();
    updateTitle();
    return true;
}

bool ProjectPart::hasUnsavedChanges() const
{
    // Without a project path the answer is false however much was edited; such an edit is left to
    // the keeper.
    return !projectPath_.empty() && !session_.undoStack()->isClean();
}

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
        box.setWindowTitle(ORBUtility::getApplicationName());
        box.setText(withArguments("SAVE_PROJECT_CHANGES_MSG", name));
        QPushButton* save = box.addButton(ORBLocalizedString("SAVE_PROJECT_BTN"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(ORBLocalizedString("DONT_SAVE_BTN"), QMessageBox::DestructiveRole);
        box.addButton(ORBLocalizedString("CANCEL_BTN"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        // Escape or closing the box counts as a click on its only reject button, so it ends as
        // Cancel.
        answer = box.clickedButton() == save ? SaveAnswer::Save
            : box.clickedButton() == discard ? SaveAnswer::Discard
                                             : SaveAnswer::Cancel;
    }
    // A failed save answers false, so the caller does not leave the project and its changes
    // behind.
    if (answer == SaveAnswer::Save)
        return saveProject(projectPath_);
    return answer == SaveAnswer::Discard;
}

void ProjectPart::flush()
{
    keeper_.flush();
}

void ProjectPart::updateTitle()
{
    QString title = ORBUtility::getApplicationName();
    // [*] is Qt's placeholder for the modified mark, which setWindowModified shows or hides. The
    // plain title needs none, because hasUnsavedChanges is false while projectPath_ is empty.
    // titleChanged carries the text with the placeholder still in it.
    if (!projectPath_.empty())
        title = QFileInfo(QString::fromStdString(projectPath_)).completeBaseName() + QStringLiteral("[*] — ") + title;
    if (window_) {
        window_->setWindowTitle(title);
        window_->setWindowModified(hasUnsavedChanges());
    }
    emit titleChanged(title);
}

QString ProjectPart::askFile(const QString& caption, const QString& start, bool saving)
{
    if (askFile_)
        return askFile_(caption, start, saving);
    QFileDialog dialog(window_, caption, start);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(ORBLocalizedString("PROJECT_FILES_FILTER"));
        dialog.setDefaultSuffix(QString::fromLatin1(projectfile::kSuffix + 1));
        // An existing folder only sets where the dialog opens; any other start is preselected as
        // the file name, whether or not the file exists yet.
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
