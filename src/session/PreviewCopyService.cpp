/*
 * Decides off the main thread whether a list of movies needs preview copies, then runs a queue
 * that makes them. Control goes from start() through the decider thread to decisionCame(), which
 * creates the queue; the queue's delegate posts its news back to the main thread. Each posted call
 * carries the generation it was started under, and stop() raises the generation, so late news of
 * an earlier list is ignored. The pause state joins two flags set by the owner with the
 * process-wide count of exports.
 */
#include "session/PreviewCopyService.h"

#include "common/ExportActivity.h"
#include "common/LogSink.h"
#include "media/DecoderThreads.h"
#include "media/MediaAsset.h"
#include "previewcopy/DecodingBudget.h"
#include "previewcopy/PreviewCopySettings.h"

#include <QMetaObject>

#include <algorithm>

namespace orbalo {

struct PreviewCopyService::Delegate : PreviewCopyQueueDelegate {
    PreviewCopyService* service;
    quint64 generation;
    Delegate(PreviewCopyService* s, quint64 g) : service(s), generation(g) { }

    // The queue calls these on its worker; the service is kept alive until that worker
    // has stopped, and work for an older list is left out by its generation.
    void previewCopyProgress(const std::string& movie, double fraction) override
    {
        QMetaObject::invokeMethod(
            service,
            [s = service, g = generation, m = QString::fromStdString(movie), fraction] {
                s->movieProgress(g, m, fraction);
            },
            Qt::QueuedConnection);
    }
    void previewCopyReady(const std::string& movie, const std::string& copy) override
    {
        QMetaObject::invokeMethod(
            service,
            [s = service, g = generation, m = QString::fromStdString(movie), c = QString::fromStdString(copy)] {
                s->movieReady(g, m, c);
            },
            Qt::QueuedConnection);
    }
    // A failed copy counts as done, so that the overall progress can still reach 1. The warning is
    // written on the queue's worker, before the call is posted.
    void previewCopyFailed(const std::string& movie, const std::string& error) override
    {
        logsink::write(LogLevel::Warning, "preview copies", "the copy of " + movie + " failed: " + error);
        QMetaObject::invokeMethod(
            service, [s = service, g = generation, m = QString::fromStdString(movie)] { s->movieProgress(g, m, 1.0); },
            Qt::QueuedConnection);
    }
    void previewCopiesFinished() override
    {
        QMetaObject::invokeMethod(
            service, [s = service, g = generation] { s->finished(g); }, Qt::QueuedConnection);
    }
};

PreviewCopyService::PreviewCopyService(QObject* parent, std::string folder)
    : QObject(parent), folder_(std::move(folder))
{
    // Exports started anywhere in the process pause the making too.
    exportWatch_.setInterval(250);
    connect(&exportWatch_, &QTimer::timeout, this, &PreviewCopyService::updatePause);
}

PreviewCopyService::~PreviewCopyService()
{
    stop();
}

// An empty list or the Off mode ends here after the earlier work was stopped, without a decided
// signal.
void PreviewCopyService::start(std::vector<PreviewCopyJob> movies)
{
    stop();
    jobs_ = std::move(movies);
    if (jobs_.empty() || previewCopyMode() == PreviewCopyMode::Off)
        return;
    // Read after stop() has raised it, so the value belongs to this list.
    const quint64 generation = generation_;
    // Measuring the machine's decoding speed (the first time only) takes about a second.
    std::vector<std::string> paths;
    // The thread gets its own copy of the paths and does not read jobs_, which belongs to the main
    // thread.
    for (const PreviewCopyJob& j : jobs_)
        paths.push_back(j.movie);
    decider_ = std::thread([this, generation, paths] {
        std::vector<MovieDemand> demands;
        for (const std::string& path : paths) {
            const auto track = media::MediaAsset::assetWithPath(path)->firstTrack(media::MediaType::Video);
            // A movie without a stated frame rate is reckoned at 30 frames a second; one without a
            // video track adds no demand.
            if (track)
                demands.push_back({track->naturalSize, track->nominalFrameRate > 0 ? track->nominalFrameRate : 30.0});
        }
        const PreviewCopyMode mode = previewCopyMode();
        // The machine's speed is measured (once, about a second of decoding) only when it
        // decides: when a very fast and a very slow machine would answer alike, it does not.
        const int cores = media::usableCores();
        // Two extreme speeds are tried first. If both answer yes or both no, the speed does not
        // matter; if the fast one says no and the slow one yes, the real speed is measured.
        const bool onFast = needsPreviewCopies(demands, {1e15, cores}, mode);
        const bool onSlow = needsPreviewCopies(demands, {1.0, cores}, mode);
        const bool needed = !demands.empty() &&
            (onFast == onSlow ? onFast : needsPreviewCopies(demands, machineDecodingSpeed(paths.front()), mode));
        QMetaObject::invokeMethod(
            this, [this, generation, needed] { decisionCame(generation, needed); }, Qt::QueuedConnection);
    });
}

void PreviewCopyService::decisionCame(quint64 generation, bool needed)
{
    // Checked before the join: for an outdated decision, decider_ may already be the thread of a
    // newer list, and joining it would block the main thread.
    if (generation != generation_)
        return;
    if (decider_.joinable())
        decider_.join();
    emit decided(needed);
    if (!needed)
        return;
    // Made at the first need and kept for later lists.
    if (!cache_)
        cache_ = std::make_shared<PreviewCopyCache>(folder_.empty() ? PreviewCopyCache::defaultFolder() : folder_);
    fractions_.clear();
    // All movies are entered at 0 from the start, so those still waiting count in the average.
    for (const PreviewCopyJob& j : jobs_)
        fractions_[j.movie] = 0.0;
    queue_ = std::make_unique<PreviewCopyQueue>(cache_, std::make_shared<Delegate>(this, generation),
                                                previewCopyCacheLimit());
    updatePause(); // before starting: an export may be running already
    queue_->start(jobs_);
    exportWatch_.start();
    setMaking(true);
    emit progressChanged(0.0);
}

// The generation goes up first, so results already posted are ignored when they arrive. The join
// can hold the caller for as long as a running speed measurement takes. Calling it with nothing
// running does no harm beyond the new generation.
void PreviewCopyService::stop()
{
    ++generation_;
    if (decider_.joinable())
        decider_.join();
    if (queue_) {
        queue_->cancel();
        queue_.reset();
    }
    exportWatch_.stop();
    fractions_.clear();
    setMaking(false);
}

void PreviewCopyService::setExportRunning(bool running)
{
    exportRunning_ = running;
    updatePause();
}

void PreviewCopyService::setPreviewStruggling(bool struggling)
{
    previewStruggling_ = struggling;
    updatePause();
}

// One reason is enough to pause; making goes on when none of the three is left.
bool PreviewCopyService::isPaused() const
{
    return exportRunning_ || previewStruggling_ || exportactivity::running() > 0;
}

// Without a queue the flags are just kept; decisionCame() applies them when it has made one.
void PreviewCopyService::updatePause()
{
    if (queue_)
        queue_->pause(isPaused());
}

// The plain average over the movies, whatever their length: 1.0, 0.5 and 0.0 give 0.5. A path
// listed twice has one entry and counts once.
double PreviewCopyService::progress() const
{
    if (fractions_.empty())
        return 0.0;
    double sum = 0;
    for (const auto& [movie, fraction] : fractions_)
        sum += fraction;
    return sum / double(fractions_.size());
}

void PreviewCopyService::movieProgress(quint64 generation, const QString& movie, double fraction)
{
    if (generation != generation_)
        return;
    fractions_[movie.toStdString()] = fraction;
    emit progressChanged(progress());
}

// The fraction is set to 1 here, so a copy that was found ready counts as done without earlier
// progress.
void PreviewCopyService::movieReady(quint64 generation, const QString& movie, const QString& copy)
{
    if (generation != generation_)
        return;
    fractions_[movie.toStdString()] = 1.0;
    emit progressChanged(progress());
    emit copyReady(movie, copy);
}

// The queue and the fractions stay until the next stop(), so progress() keeps its last value.
void PreviewCopyService::finished(quint64 generation)
{
    if (generation != generation_)
        return;
    exportWatch_.stop();
    setMaking(false);
}

// Signals real changes only, so the stop() at the beginning of start() is silent when nothing was
// being made.
void PreviewCopyService::setMaking(bool making)
{
    if (making == making_)
        return;
    making_ = making;
    emit makingChanged(making);
}

} // namespace orbalo
