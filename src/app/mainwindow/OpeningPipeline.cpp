/*
 * Runs one opening at a time on the session and shows its progress, its alerts and its end.
 * start() hands the session two callbacks; progressed() drives the extraction window and, for two
 * or more movies, the matching window, while completed() closes both, alerts the user and emits
 * ended. The running_ flag ties these together: it blocks a second start, and makes cancel() and
 * progress reports do nothing once the opening is over.
 */
#include "app/mainwindow/OpeningPipeline.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/FolderNotice.h"
#include "app/dialogs/ProgressWindow.h"

#include <QFileInfo>
#include <QPushButton>
#include <QWidget>

namespace orbalo {

OpeningPipeline::OpeningPipeline(ProjectSession& session, QWidget* window, QObject* parent)
    : QObject(parent), session_(session), window_(window)
{
}

OpeningPipeline::~OpeningPipeline()
{
    closeWindows();
}

bool OpeningPipeline::start(const std::vector<std::string>& movies)
{
    // Refused before any state changes or a window appears, also when the session is busy with an
    // opening begun elsewhere.
    if (running_ || session_.isOpening() || movies.empty())
        return false;
    running_ = true;
    movieCount_ = movies.size();
    extraction_ = new ProgressWindow("LAUNCHDIALOG_WAITFORLAUNCH", window_);
    connect(extraction_, &ProgressWindow::cancelRequested, this, &OpeningPipeline::cancel);
    extraction_->showCentred();

    OpeningRequest request;
    request.movies = movies;
    request.syncRange = 0; // every movie starts at its own time 0 until the user aligns them
    request.sound = SoundExtraction::AllMovies;
    // The callbacks hold a guarded pointer, so a report that arrives after this object is
    // destroyed does nothing.
    QPointer<OpeningPipeline> self(this);
    session_.open(
        request,
        [self](const OpeningProgress& p) {
            if (self)
                self->progressed(p);
        },
        [self](const OpeningResult& r) {
            if (self)
                self->completed(r);
        });
    return true;
}

void OpeningPipeline::cancel()
{
    if (!running_)
        return;
    // Disabling the buttons stops repeated requests. The windows stay up and running_ stays true
    // until the session reports its end through completed().
    for (ProgressWindow* w : {extraction_.data(), matching_.data()})
        if (w)
            w->cancelButton()->setEnabled(false);
    session_.cancelOpening();
}

void OpeningPipeline::progressed(const OpeningProgress& progress)
{
    // A report after the end is dropped; otherwise it could create a matching window that nothing
    // closes.
    if (!running_)
        return;
    if (progress.stage == OpeningProgress::Stage::Extracting) {
        if (extraction_)
            extraction_->updateProgress(progress.fraction * 100.0);
        return;
    }
    // Sound matching: its own window over the main window.
    if (!matching_ && movieCount_ >= 2) {
        if (extraction_)
            extraction_->updateProgress(100);
        // Created on the first report past extraction, and only once, since matching_ is then set.
        // With a single movie it is never created and such reports show nothing.
        matching_ = new ProgressWindow("SOUND_MATCHING_PRG", window_);
        connect(matching_, &ProgressWindow::cancelRequested, this, &OpeningPipeline::cancel);
        matching_->showCentred();
    }
    if (matching_)
        matching_->updateProgress(progress.fraction * 100.0);
}

void OpeningPipeline::closeWindows()
{
    for (ProgressWindow* w : {extraction_.data(), matching_.data()}) {
        if (w) {
            // Hidden at once but deleted from the event loop, because a window may still be
            // handling its own signal. Clearing the pointers afterwards lets the next opening
            // create new windows.
            w->hide();
            w->deleteLater();
        }
    }
    extraction_.clear();
    matching_.clear();
}

void OpeningPipeline::completed(const OpeningResult& result)
{
    // Cleared before the alerts and the signal, so that start() is accepted again by the time the
    // other movies are opened below.
    running_ = false;
    closeWindows();
    bool openOthers = false;
    if (const char* key = openingAlertKey(result)) {
        if (result.unusable.empty())
            alerts::showAlert(window_, key, QString::fromStdString(result.message));
        else
            openOthers = alerts::showAlertWithOffer(window_, key, unusableMoviesText(result),
                                                    result.usable.empty() ? nullptr : "OPEN_OTHERS_BTN");
    }
    if (!result.unusableSoundFolder.empty())
        foldernotice::showSoundFolderNotice(window_, result.unusableSoundFolder);
    emit ended(result);
    // Runs after ended, so listeners see the end of the refused opening before the next one
    // begins.
    if (openOthers)
        start(result.usable);
}

QString unusableMoviesText(const OpeningResult& result)
{
    QStringList names;
    for (const auto& movie : result.unusable)
        names << QFileInfo(QString::fromStdString(movie.path)).fileName();
    return names.join(QLatin1Char('\n'));
}

const char* openingAlertKey(const OpeningResult& result)
{
    if (result.outcome != OpeningOutcome::Failed)
        return nullptr;
    switch (result.failure) {
    case OpeningFailure::Unsupported:
    case OpeningFailure::NoPicture:
        return result.unsupportedCode == 2 ? "BOTH_CONTENT_NO_SUPPORT_MSG" : "ONE_CONTENT_NO_SUPPORT_MSG";
    // A busy session gives no alert, just as cancelled and successful openings give none.
    case OpeningFailure::Busy: return nullptr;
    default: return "OPEN_FAILED_MSG";
    }
}

QStringList openingWarnings(const OpeningResult& result)
{
    // The folder notice already speaks of a folder for the sound.
    QStringList warnings;
    if (result.outcome != OpeningOutcome::Opened)
        return warnings;
    for (const auto& note : result.notes)
        if (result.unusableSoundFolder.empty() || note.find(result.unusableSoundFolder) == std::string::npos)
            warnings << QString::fromStdString(note);
    return warnings;
}

} // namespace orbalo
