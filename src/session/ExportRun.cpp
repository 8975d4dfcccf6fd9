/*
 * Runs one ExportJob on a thread and brings its outcome back to the thread the object belongs to.
 * start launches work, which runs the job to its end and queues finish; finish joins the thread,
 * fills the result and emits the signal. The owning thread therefore needs a running event loop,
 * which runAndWait provides for itself.
 */
#include "session/ExportRun.h"

#include "common/Localization.h"

#include "common/CommonUtility.h"
#include "export/ExportDesktopServices.h"
#include "export/ExportOutputFile.h"
#include "export/ExportJob.h"
#include "session/ProjectSession.h"

#include <QEventLoop>
#include <QTimer>

namespace orbalo {

namespace {

constexpr int kStopPollMilliseconds = 5;

} // namespace

ExportRun::ExportRun(ExportJobDescription job, QObject* parent)
    : QObject(parent), job_(std::make_unique<ExportJob>(std::move(job)))
{
    job_->setSoundProgressHandler([this](int percent) { emit soundProgressed(percent); });
    job_->setProgressHandler([this](int percent) { emit progressed(percent); });
    job_->setCopyProgressHandler([this](int percent) { emit copiesProgressed(percent); });
}

ExportRun::ExportRun(const ProjectSession& session, QObject* parent) : ExportRun(session.exportDescription(), parent)
{
    setExportSetting(session.exportSetting());
}

std::optional<std::string> ExportRun::outputFolderProblem(const std::string& folder)
{
    return ExportOutputFile::outputFolderProblem(folder);
}

void ExportRun::showTaskbarProgress(std::optional<double> fraction)
{
    ExportDesktopServices::showTaskbarProgress(fraction);
}

bool ExportRun::showInFileManager(const std::string& path)
{
    return ExportDesktopServices::showInFileManager(QString::fromStdString(path));
}

// The stop request comes first so that the join need not wait for a whole export. A finish call
// still queued is dropped with the object, so no signal follows.
ExportRun::~ExportRun()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void ExportRun::setExportSetting(std::optional<int64_t> setting)
{
    job_->setExportSettingOverride(setting);
}

void ExportRun::setOutputSettings(std::optional<ExportOutputSettings> settings)
{
    job_->setOutputSettingsOverride(settings);
}

void ExportRun::setSoundBuilder(ExportJob::SoundBuilder builder)
{
    job_->setSoundBuilder(std::move(builder));
}

void ExportRun::start()
{
    if (started_)
        return;
    started_ = true;
    thread_ = std::thread([this] { work(); });
}

void ExportRun::cancel()
{
    cancelRequested_ = true;
    job_->stopInOtherThread();
}

// Stays true after the job itself has ended, until finish has stored the result on the owning
// thread.
bool ExportRun::isRunning() const
{
    return started_ && !result_;
}

void ExportRun::work()
{
    int64_t code;
    {
        // The inner scope ends the inhibition as soon as the job returns, before finish is queued.
        const ExportScreenSaverInhibit keepAwake(UiText::tr("Exporting a movie"));
        code = job_->exportMovie();
    }
    // This has to be queued: finish joins the thread that is running this line, and a thread
    // cannot join itself.
    QMetaObject::invokeMethod(
        this, [this, code] { finish(code); }, Qt::QueuedConnection);
}

void ExportRun::finish(int64_t code)
{
    // The wait is short, as queuing this call was the thread's last step. After it the job is read
    // without a competing thread.
    thread_.join();
    ExportRunResult result;
    result.code = code;
    // Once the movie has its final name it is written, whatever stop came after that.
    result.cancelled = cancelRequested_ && code != kExportSucceeded;
    result.outputPath = job_->outputFilePath();
    result.failureReason = result.cancelled ? std::string() : job_->failureReason();
    // Success means a movie under its final name, nothing less.
    if (result.succeeded() && !CommonUtility::fileExistsAtPath(result.outputPath)) {
        result.code = kExportGeneralFailure;
        result.failureReason = result.outputPath.empty() ? "the movie was not given its final name"
                                                         : "the movie is not there any more: " + result.outputPath;
        result.outputPath.clear();
    }
    result.framesWritten = job_->framesWritten();
    result.stats = job_->stats();
    // Stored before the signal, so that a slot calling result() or isRunning() already sees the
    // finished run.
    result_ = result;
    if (result.succeeded())
        ExportDesktopServices::postExportSuccess(QString::fromStdString(result.outputPath));
    emit finished(*result_);
}

// Works on a run already started too, since start then does nothing and the loop waits for the
// same signal. While shouldStop answers true, cancel is called again at each poll.
ExportRunResult ExportRun::runAndWait(const std::function<bool()>& shouldStop)
{
    QEventLoop loop;
    connect(this, &ExportRun::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shouldStop && shouldStop())
            cancel();
    });
    poll.start(kStopPollMilliseconds);
    start();
    // finished is emitted once, so entering the loop after it would never return. It cannot slip
    // in between this test and the loop, because finish needs this thread's event loop to run.
    if (!result_)
        loop.exec();
    return *result_;
}

} // namespace orbalo
