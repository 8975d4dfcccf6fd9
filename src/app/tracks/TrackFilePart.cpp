/*
 * Lets the user choose, replace and remove the track file of a movie, and keeps one notice about
 * the main track up to date. A path from the dialog goes through takeFile, which hands it to the
 * session and shows an alert if it is refused. The notice follows from the session's change signal
 * and not from these calls, so changes made elsewhere update it too.
 */
#include "app/tracks/TrackFilePart.h"

#include "app/dialogs/Alerts.h"
#include "app/notices/NoticeBar.h"
#include "common/Localization.h"
#include "session/MovieFiles.h"
#include "session/ProjectSession.h"

#include <QFileDialog>
#include <QFileInfo>

namespace orbalo {

namespace {

// Movie 0 is A and movie 2 is C; the letters hold for indices up to 25.
QString letter(size_t movie)
{
    return QString(QChar(char16_t(u'A' + movie)));
}

} // namespace

TrackFilePart::TrackFilePart(ProjectSession& session, QWidget* window, NoticeBar* notices)
    : QObject(window), session_(session), window_(window), notices_(notices)
{
    connect(&session_, &ProjectSession::changed, this, [this](ProjectChanges what) {
        // Just the changes that can alter which track is the main one or how it fits its movie;
        // others leave the notice alone.
        if (what & (ProjectChange::Tracks | ProjectChange::MainGPS | ProjectChange::Order |
                    ProjectChange::StartPoints | ProjectChange::Movies))
            showProblem();
    });
}

void TrackFilePart::chooseFile(size_t movie)
{
    // Checked before asking, so that no dialog opens for a choice that could not be taken.
    // takeFile checks again, because events are handled while the dialog is open.
    if (movie >= session_.movieCount() || session_.editsHeld())
        return;
    const QString path = askFile(movie);
    if (!path.isEmpty())
        takeFile(movie, path.toStdString());
}

QString TrackFilePart::askFile(size_t movie)
{
    if (askFile_)
        return askFile_(movie);
    // Start beside the file chosen before, else beside the movie.
    const auto chosen = session_.trackFile(movie);
    const std::string near = chosen ? chosen->file : session_.moviePaths().at(movie);
    QFileDialog dialog(window_, localizedText("TRACK_FILE_DIALOG_TITLE").replace(QStringLiteral("%@"), letter(movie)),
                       QFileInfo(QString::fromStdString(near)).absolutePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(localizedText("TRACK_FILES_FILTER"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// An alert appears only when the session refuses the file; a bad index, held edits or a wrong
// suffix return false silently.
bool TrackFilePart::takeFile(size_t movie, const std::string& path)
{
    if (movie >= session_.movieCount() || session_.editsHeld() || !moviefiles::hasTrackSuffix(path))
        return false;
    const auto refused = session_.setTrackFile(movie, path);
    if (!refused)
        return true;
    alerts::showAlertText(window_, "TRACK_FILE_REFUSED_MSG",
                          localizedText("TRACK_FILE_REFUSED_MSG")
                              .arg(QString::fromStdString(*refused), letter(movie)));
    return false;
}

// Does nothing without a chosen file, so no empty edit is made.
void TrackFilePart::removeFile(size_t movie)
{
    if (movie < session_.movieCount() && session_.trackFile(movie))
        session_.setTrackFile(movie, std::nullopt);
}

void TrackFilePart::showProblem()
{
    if (!notices_)
        return;
    const size_t main = session_.mainGPS();
    const QString problem = main < session_.movieCount() && session_.trackFile(main)
        ? QString::fromStdString(session_.trackProblem(main))
        : QString();
    // An unchanged problem is left alone only while its notice is still on the bar; if it has gone
    // from there, it is added again.
    if (problem == problemShown_ && (problem.isEmpty() || notices_->notices().contains(problem)))
        return;
    // Notices are found by their text, so the old text must be removed before problemShown_ is
    // overwritten.
    if (!problemShown_.isEmpty())
        notices_->removeNotice(problemShown_);
    problemShown_ = problem;
    if (!problem.isEmpty())
        notices_->addNotice(problem);
}

} // namespace orbalo
