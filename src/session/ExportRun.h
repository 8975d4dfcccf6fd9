#pragma once
// One export of a project, run on a thread of its own and reported to the
// thread that started it: the command line and the export window both use it.
//
//   auto* run = new ExportRun(session, window);
//   connect(run, &ExportRun::progressed, bar, &QProgressBar::setValue);
//   connect(run, &ExportRun::finished, window, [](const ExportRunResult& r) { ... });
//   run->start();           // returns at once
//   ...
//   run->cancel();          // any time: finished still comes, with cancelled set
//
// While it runs the screen saver is held off; a written movie is announced
// (the in-process notification and the session-bus signal) just before
// finished is emitted.
#include "export/ExportSettings.h"
#include "export/ExportJob.h"
#include "export/ExportStats.h"
#include "render/ExportJobDescription.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace orbalo {

class ProjectSession;

struct ExportRunResult {
    int64_t code = kExportGeneralFailure; // ExportResultCode
    bool cancelled = false;               // cancel() stopped it before the movie had its final name
    std::string outputPath;               // the written movie; empty unless it succeeded
    // What made it fail, for the user; empty after a success, a cancel or a
    // failure the code tells alone.
    std::string failureReason;
    int64_t framesWritten = 0;
    ExportStats stats; // where the time went

    bool succeeded() const { return code == kExportSucceeded; }
};

class ExportRun : public QObject {
    Q_OBJECT
public:
    // Exports this snapshot with the stored export setting.
    explicit ExportRun(ExportJobDescription job, QObject* parent = nullptr);
    // Exports the session's snapshot, taken now, with the session's export setting.
    explicit ExportRun(const ProjectSession& session, QObject* parent = nullptr);
    // A running export is cancelled and its thread waited for; finished is not emitted.
    ~ExportRun() override;
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Before start(): the export setting to use instead of the stored one, and
    // exact output settings instead of any setting's (tests and tools).
    void setExportSetting(std::optional<int64_t> setting);
    void setOutputSettings(std::optional<ExportOutputSettings> settings);
    // Before start(): replaces the sound build (tests: a slow or failing one).
    void setSoundBuilder(ExportJob::SoundBuilder builder);

    // Starts the export; returns at once. A run exports once: later calls do nothing.
    void start();
    // Stops the export at whatever stage it is in; it leaves no working file
    // and no working folder. Any thread; finished follows.
    void cancel();
    bool isRunning() const;
    // The result, once finished has been emitted.
    const std::optional<ExportRunResult>& result() const { return result_; }

    // Why nothing can be written into the folder (it does not exist, is a
    // file, is not writable), or none when it takes new files.
    static std::optional<std::string> outputFolderProblem(const std::string& folder);
    // The export's progress on the program's task-bar entry, where the desktop
    // shows one; none hides it.
    static void showTaskbarProgress(std::optional<double> fraction);
    // Asks the file manager to show the written movie selected in its folder;
    // false when no file manager answers.
    static bool showInFileManager(const std::string& path);

    // start() and a local event loop until finished (the command line);
    // shouldStop is asked every few milliseconds and cancels when true.
    ExportRunResult runAndWait(const std::function<bool()>& shouldStop);

signals:
    // 0..100 of the sound build and of the pictures written, each when it
    // changes. Both are emitted on the export's own threads: connected the
    // usual way they arrive queued on the receiver's thread, in order, and
    // before finished.
    void soundProgressed(int percent);
    void progressed(int percent);
    // 0..100 of the preview copies a draft makes first (only when some are missing).
    void copiesProgressed(int percent);
    // Emitted once, on the thread the run belongs to, after the export's
    // threads have ended.
    void finished(const ExportRunResult& result);

private:
    void work();
    void finish(int64_t code);

    std::unique_ptr<ExportJob> job_;
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> cancelRequested_{false};
    std::optional<ExportRunResult> result_;
};

} // namespace orbalo
