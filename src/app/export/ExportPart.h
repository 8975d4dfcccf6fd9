#pragma once
// Saving the edited movie from the window: the notice that it takes time, the
// export window while the session's export runs on its own threads, the
// question before cancelling, and the alert for the result. The event loop
// keeps running all the while; the export's progress and end reach the window
// by queued signals.
#include "session/ExportRun.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orbalo {

class ExportWindow;
class ProjectSession;
class SessionPreview;

class ExportPart : public QObject {
    Q_OBJECT
public:
    ExportPart(ProjectSession& session, SessionPreview& preview, QWidget* mainWindow);
    ~ExportPart() override;

    // Pauses, says that it takes time, exports with the window shown and shows
    // the result; returns when the result alert was answered. Does nothing
    // while an export runs or with nothing open.
    void performExport();
    bool isExporting() const { return exporting_; }
    // Cancels a running export without asking (the program ends); the result
    // is not shown.
    void cancelQuietly();
    ExportWindow* window() const { return window_; }
    const std::optional<ExportRunResult>& lastResult() const { return lastResult_; }

    // Test hooks: how the run is made (the session's by default), and a call
    // made after the run started and before the window is shown.
    using RunMaker = std::function<std::unique_ptr<ExportRun>(ProjectSession&)>;
    void setRunMaker(RunMaker maker) { runMaker_ = std::move(maker); }
    void setBeforeWindowShown(std::function<void(ExportRun&)> hook) { beforeWindowShown_ = std::move(hook); }
    // How a finished movie is shown in its folder (the file manager by default).
    void setShowInFolder(std::function<void(const QString& path)> show) { showInFolder_ = std::move(show); }

signals:
    void exportingChanged(bool exporting);
    // 0 ... 100 as shown in the window.
    void progressed(int percent);

private:
    void askToCancel();
    void showProgress(int percent);
    void showResult(const ExportRunResult& result);
    QString destinationText() const;
    // The first movie of the export that is gone, by name.
    QString missingMovieName() const;

    ProjectSession& session_;
    SessionPreview& preview_;
    QPointer<QWidget> mainWindow_;
    ExportWindow* window_ = nullptr;
    ExportRun* run_ = nullptr;
    bool exporting_ = false;
    bool quiet_ = false;
    std::optional<ExportRunResult> lastResult_;
    RunMaker runMaker_;
    std::function<void(ExportRun&)> beforeWindowShown_;
    std::function<void(const QString&)> showInFolder_;
};

} // namespace orbalo
