// The opening of a list of movies, run on a worker and handed over on the
// session's thread.
#include "session/ProjectSession.h"

#include "session/ProjectSessionState.h"
#include "session/SessionOpening.h"
#include "session/TemporaryFiles.h"

#include "extract/WavConverter.h"

#include <QEventLoop>
#include <QTimer>
#include <QUndoStack>

namespace orbalo {

// Runs one opening at a time on a worker thread and puts its outcome into the session on the
// session's own thread. The worker gets its request, services and cancel flag by value or shared
// pointer and posts progress and the outcome as queued calls. Session state is replaced only when
// the outcome is Opened, so a failed or cancelled opening leaves the open project as it was. The
// completion handler runs before the signals, and openAndWait builds a blocking call on the same
// path.
void ProjectSession::open(OpeningRequest request, ProgressHandler progress, CompletionHandler completion)
{
    if (d->opening) {
        OpeningResult busy;
        busy.failure = OpeningFailure::Busy;
        busy.message = "another opening is running";
        // Queued like a normal result, so the caller's handler does not run before open() has
        // returned.
        QMetaObject::invokeMethod(
            this,
            [this, completion, busy] {
                if (completion)
                    completion(busy);
                emit openingFinished(busy);
            },
            Qt::QueuedConnection);
        return;
    }
    if (d->worker.joinable())
        d->worker.join();
    d->opening = true;
    // A new flag for this opening: a cancel meant for an earlier one does not reach it.
    d->cancel = std::make_shared<std::atomic<bool>>(false);
    SessionOpeningWork work;
    work.request = std::move(request);
    work.services = d->services;
    work.cancel = d->cancel;
    auto soundFolder = makeSoundFolder();
    work.soundFolder = soundFolder->path();
    if (work.soundFolder.empty())
        work.unusableSoundFolder = WavConverter::extractionFolder();
    QPointer<ProjectSession> self(this);
    // Progress reaches this object's thread without waiting for it.
    work.progress = [this, progress](const OpeningProgress& p) {
        QMetaObject::invokeMethod(
            this,
            [this, progress, p] {
                if (progress)
                    progress(p);
                emit openingProgressed(p);
            },
            Qt::QueuedConnection);
    };
    // Copied before the work moves into the thread, since the session needs the paths once the
    // opening is done.
    const std::vector<std::string> movies = work.request.movies;
    // Capturing the sound folder keeps it owned while the worker runs; on success the session
    // takes it over.
    d->worker = std::thread([this, work = std::move(work), completion, movies, soundFolder]() mutable {
        auto outcome = std::make_shared<SessionOpeningOutcome>(runSessionOpening(work));
        QMetaObject::invokeMethod(
            this,
            [this, outcome, completion, movies, soundFolder] {
                // The worker posts this call as its last step, so the wait is short. The join must
                // come before another opening, because assigning to a joinable std::thread ends
                // the program.
                if (d->worker.joinable())
                    d->worker.join();
                d->opening = false;
                if (outcome->result.outcome == OpeningOutcome::Opened) {
                    // The earlier project is closed before the new contents and choices are put in
                    // its place.
                    close();
                    d->contents().takeOver(*outcome->contents);
                    d->moviePaths = movies;
                    d->track = outcome->track;
                    d->temporaryFiles = outcome->temporaryFiles;
                    d->soundFolder = soundFolder;
                    d->segments.clear();
                    d->layout = offeredMovieLayouts(movies.size()).front();
                    d->routeShown = true;
                    d->title.clear(); // a title belongs to the movies it was typed for
                    // The order starts as the identity: three movies give 0, 1, 2.
                    d->order.clear();
                    for (size_t i = 0; i < movies.size(); ++i)
                        d->order.push_back(i);
                    d->undo->clear();
                    // Recorded after the resets above, so that it holds the choices of the freshly
                    // opened project.
                    d->opened = choices();
                }
                if (completion)
                    completion(outcome->result);
                emit openingFinished(outcome->result);
                if (outcome->result.outcome == OpeningOutcome::Opened) {
                    // Sets all the flags, so listeners that test for one kind of change, as
                    // MovieStills does for Movies, react too.
                    emit changed(ProjectChanges(~0u));
                    emit projectChanged();
                }
            },
            Qt::QueuedConnection);
    });
}

// Just raises the flag and returns at once; the opening still ends through its completion handler.
void ProjectSession::cancelOpening()
{
    if (d->cancel)
        *d->cancel = true;
}

bool ProjectSession::isOpening() const
{
    return d->opening;
}

OpeningResult ProjectSession::openAndWait(OpeningRequest request, ProgressHandler progress,
                                          std::function<bool()> shouldStop)
{
    QEventLoop loop;
    OpeningResult result;
    bool done = false;
    open(std::move(request), std::move(progress), [&](const OpeningResult& r) {
        result = r;
        done = true;
        loop.quit();
    });
    QTimer poll;
    // The timer runs in the local loop and asks shouldStop about every 5 ms. A stop requests the
    // cancel, and the loop goes on until the result arrives.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shouldStop && shouldStop())
            cancelOpening();
    });
    poll.start(5);
    if (!done)
        loop.exec();
    return result;
}

} // namespace orbalo
