/*
 * Carries one export from the first notice to the answered result within a single call:
 * performExport holds the project's edits, starts the run and waits in a local event loop until it
 * ends. The run's signals feed showProgress, which moves the bar, the taskbar and the progressed
 * signal together. Requests to cancel reach the export through run_, which is set just while
 * performExport owns a run. quiet_ marks an export that is to end without a result alert.
 */
#include "app/export/ExportPart.h"

#include "app/dialogs/Alerts.h"
#include "app/export/ExportWindow.h"
#include "app/launch/AppTrace.h"
#include "common/Localization.h"
#include "session/PreviewCopyService.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>

namespace orbalo {

namespace {

// The window's bar covers the sound build first, then the pictures.
constexpr int kSoundShare = 10;

} // namespace

ExportPart::ExportPart(ProjectSession& session, SessionPreview& preview, QWidget* mainWindow)
    : QObject(mainWindow), session_(session), preview_(preview), mainWindow_(mainWindow),
      window_(new ExportWindow(mainWindow))
{
    connect(window_, &ExportWindow::cancelRequested, this, &ExportPart::askToCancel);
    // When the file manager cannot show the file itself, the folder that holds it is opened
    // instead.
    showInFolder_ = [](const QString& path) {
        if (!ExportRun::showInFileManager(path.toStdString()))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
}

ExportPart::~ExportPart()
{
    cancelQuietly();
}

void ExportPart::performExport()
{
    if (exporting_ || session_.movieCount() == 0 || session_.isOpening())
        return;
    // Set before the notice, so that a second call arriving while events are handled here stops at
    // the check above.
    exporting_ = true;
    quiet_ = false;
    // Nothing changes the project while it is exported, whatever input reaches the window.
    struct EditsHeld {
        ProjectSession& session;
        explicit EditsHeld(ProjectSession& s) : session(s) { session.holdEdits(true); }
        // editsHeld lives to the end of the function, so edits stay held until the result alert
        // has been answered, and are released on every way out.
        ~EditsHeld() { session.holdEdits(false); }
    } editsHeld(session_);
    emit exportingChanged(true);
    preview_.pause();
    apptrace::note(QStringLiteral("export notice"));
    alerts::showAlert(mainWindow_, "REQUIRE_TIME_MSG");
    apptrace::note(QStringLiteral("export started"));

    // run owns the export for the length of this call; run_ merely lets the cancel methods reach
    // it.
    std::unique_ptr<ExportRun> run = runMaker_ ? runMaker_(session_) : std::make_unique<ExportRun>(session_);
    run_ = run.get();
    QEventLoop waiting;
    // A draft that makes preview copies first shows them apart, on a bar of their own.
    connect(run.get(), &ExportRun::copiesProgressed, this, [this](int percent) {
        window_->setHeading(localizedText("MAKING_DRAFT_COPIES_PRG"));
        showProgress(percent);
    });
    // Sound fills the first tenth of the bar: 50 percent of it shows as 5. The heading is set
    // again here because the draft copies may have changed it.
    connect(run.get(), &ExportRun::soundProgressed, this, [this](int percent) {
        window_->setHeading(localizedText("SAVING_PRG"));
        showProgress(percent * kSoundShare / 100);
    });
    // Pictures fill the rest: 50 percent gives 10 + 50 * 90 / 100 = 55, and 100 percent gives 100.
    connect(run.get(), &ExportRun::progressed, this,
            [this](int percent) { showProgress(kSoundShare + percent * (100 - kSoundShare) / 100); });
    connect(run.get(), &ExportRun::finished, &waiting, &QEventLoop::quit);
    if (PreviewCopyService* copies = preview_.previewCopies())
        copies->setExportRunning(true);
    window_->reset();
    window_->setSavingDstStr(destinationText());
    // cancelQuietly may have been called during the notice, when there was no run to cancel yet;
    // then the export is never started.
    if (!quiet_)
        run->start();
    if (beforeWindowShown_)
        beforeWindowShown_(*run);
    // An export that ended already (a movie gone, a folder that takes nothing)
    // does not open the window at all.
    if (!run->result() && !quiet_) {
        window_->showCentred();
        ExportRun::showTaskbarProgress(0.0);
        // Blocks here, with events still handled, until finished quits the loop. A quit before
        // exec would be lost, which is why the result is looked at first.
        waiting.exec();
    }
    // A plain close() would be turned into another request to cancel.
    window_->closeForced();
    ExportRun::showTaskbarProgress(std::nullopt);
    if (PreviewCopyService* copies = preview_.previewCopies())
        copies->setExportRunning(false);
    // Copied before the run is destroyed, because the result alert needs it afterwards. It stays
    // empty when the run was never started.
    lastResult_ = run->result();
    // Cleared before the run is deleted, so that neither cancel method can reach a dead object.
    run_ = nullptr;
    run.reset();
    exporting_ = false;
    emit exportingChanged(false);
    if (lastResult_)
        apptrace::note(QStringLiteral("export ended %1 %2")
                           .arg(lastResult_->cancelled ? QStringLiteral("cancelled") : QString::number(lastResult_->code),
                                QString::fromStdString(lastResult_->outputPath)));
    if (lastResult_ && !quiet_) {
        showResult(*lastResult_);
        apptrace::note(QStringLiteral("export result answered"));
    }
}

void ExportPart::cancelQuietly()
{
    // Set even without a run, so that performExport sees it before starting one.
    quiet_ = true;
    if (run_)
        run_->cancel();
}

void ExportPart::askToCancel()
{
    if (!run_ || !run_->isRunning())
        return;
    // The export goes on while the question is shown; it may end meanwhile.
    if (alerts::askQuestion(window_, "CONFIRM_ABORT_EXPORT_MSG") && run_)
        run_->cancel();
}

void ExportPart::showProgress(int percent)
{
    window_->setProgress(percent);
    // The taskbar takes a fraction: 55 percent is passed as 0.55.
    ExportRun::showTaskbarProgress(percent / 100.0);
    emit progressed(percent);
}

void ExportPart::showResult(const ExportRunResult& result)
{
    if (result.succeeded()) {
        const QString path = QString::fromStdString(result.outputPath);
        // With a single movie the message names the resulting file; with several it uses a general
        // text.
        const QString where = session_.movieCount() == 1
            ? alerts::informativeText("SAVE_COMPLETE_TARGET_01", QFileInfo(path).fileName())
            : alerts::informativeText("SAVE_COMPLETE_TARGET_02");
        if (alerts::showInformationWithOffer(mainWindow_, "SAVE_COMPLETE", where, "SHOW_IN_FOLDER") && showInFolder_)
            showInFolder_(path);
        return;
    }
    if (result.cancelled) {
        alerts::showAlert(mainWindow_, "EXPORT_CANCELLED_MSG");
        return;
    }
    // These failures have a message of their own; any other code shows the reason given by the
    // run.
    switch (result.code) {
    case kExportNotWritable: alerts::showAlert(mainWindow_, "CONVERT_CANNOT_WRITE_ERR"); break;
    case kExportDiskFull: alerts::showAlert(mainWindow_, "CONVERT_DISK_FULL_ERR"); break;
    case kExportSourceMissing:
        alerts::showAlertText(mainWindow_, "SOME_MODULE_LOST_MSG",
                              alerts::informativeText("EXPORT_MOVIE_MISSING_MSG", missingMovieName()));
        break;
    default:
        alerts::showAlertWithOffer(mainWindow_, "CONVERT_GENERAL_ERR", QString::fromStdString(result.failureReason),
                                   nullptr);
        break;
    }
}

// A single movie gets a fixed text. Otherwise the first movie's file name is put into the text, or
// an empty name when the list is empty.
QString ExportPart::destinationText() const
{
    const auto& paths = session_.moviePaths();
    if (paths.size() == 1)
        return localizedText("FILE_TARGET_01");
    return alerts::informativeText(
        "FILE_TARGET_02",
        paths.empty() ? QString() : QString::fromStdString(std::filesystem::path(paths.front()).filename().string()));
}

QString ExportPart::missingMovieName() const
{
    for (const auto& path : session_.moviePaths()) {
        std::error_code ec;
        // The error_code form reports failure without throwing, so a path that cannot be examined
        // counts as missing too. The files are looked at now, so the name is empty if all of them
        // are back.
        if (!std::filesystem::is_regular_file(path, ec))
            return QString::fromStdString(std::filesystem::path(path).filename().string());
    }
    return QString();
}

} // namespace orbalo
