/*
 * Runs one sound alignment on a worker thread and applies its result on the thread this object
 * lives on. start() either queues an immediate outcome or launches the thread, which posts its
 * result back as a queued call. That call joins the thread and goes on to apply(), which checks
 * for cancellation, changed movies and a missing match before it edits the session. Each path ends
 * in finish(), which stores the result and emits the signal. The process-wide counter keeps a
 * second alignment from starting meanwhile.
 */
#include "session/StartPointAdjustment.h"

#include "common/Localization.h"

#include "model/OpenedMovies.h"
#include "session/ProjectSession.h"
#include "session/SoundMatching.h"
#include "sync/SoundMatchingGenerator.h"

#include <QMetaObject>

#include <algorithm>

namespace orbalo {

namespace {

// Goes up just before a worker thread is made and down right after it is joined, in the queued
// call or in the destructor.
std::atomic<int> gRunning{0};

} // namespace

double searchRangeFor(StartPointSearch search, const ProjectSession& session)
{
    switch (search) {
    case StartPointSearch::None: return 0.0f;
    case StartPointSearch::OneMinute: return 60.0f;
    case StartPointSearch::FiveMinutes: return 300.0f;
    case StartPointSearch::WholeMovies: break;
    }
    // Movies of 120 s and 300.5 s give 300.5; with no movies the range is 0.
    double longest = 0;
    for (size_t i = 0; i < session.movieCount(); ++i)
        longest = std::max(longest, session.movieDuration(i));
    return longest;
}

StartPointAdjustment::StartPointAdjustment(ProjectSession& session, StartPointSearch search, QObject* parent)
    : QObject(parent), session_(session), search_(search)
{
}

StartPointAdjustment::~StartPointAdjustment()
{
    cancel();
    // Still joinable means the queued call has not run, so the counter is lowered here; once that
    // call has joined the thread, this is skipped and nothing is counted twice.
    if (thread_.joinable()) {
        thread_.join();
        --gRunning;
    }
}

bool StartPointAdjustment::isRunning() const
{
    return started_ && !result_;
}

bool StartPointAdjustment::anyRunning()
{
    return gRunning > 0;
}

void StartPointAdjustment::cancel()
{
    cancelRequested_ = true;
}

void StartPointAdjustment::start()
{
    if (started_)
        return;
    started_ = true;
    using R = StartPointAdjustmentResult;
    // Even an immediate failure goes through the event loop, so finished is never emitted from
    // inside start().
    const auto failLater = [this](R::Failure failure) {
        R r;
        r.failure = failure;
        QMetaObject::invokeMethod(this, [this, r] { finish(r); }, Qt::QueuedConnection);
    };
    SoundMatchingGenerator& matcher = session_.soundMatcher();
    // The matcher is asked as well because something other than an alignment may be using it.
    if (session_.isOpening() || anyRunning() || matcher.isRunning())
        return failLater(R::Failure::Busy);
    if (session_.movieCount() < 2)
        return failLater(R::Failure::NotEnough);
    movies_ = session_.moviePaths();
    if (search_ == StartPointSearch::None) {
        // Nothing to search: every movie starts at its own 0.
        QMetaObject::invokeMethod(this, [this] { apply(std::vector<double>(movies_.size() - 1, 0.0), {}); },
                                  Qt::QueuedConnection);
        return;
    }
    const double range = searchRangeFor(search_, session_);
    ++gRunning;
    thread_ = std::thread([this, &matcher, range] {
        // This runs on the worker thread, which reads movies_ without a lock; that works because
        // started_ lets start() fill the list only once, before the thread exists.
        const SoundMatchingOutcome o = matchSound(
            matcher, movies_, range, [this](float p) { emit progressed(double(p)); },
            [this] { return cancelRequested_.load(); });
        QMetaObject::invokeMethod(
            this,
            [this, o] {
                // Posting this call is the last thing the thread does, so the join is short. It
                // must precede finish(), whose listeners may ask anyRunning().
                thread_.join();
                --gRunning;
                // The second test catches a cancel() that came after the matching had returned.
                if (o.cancelled || cancelRequested_) {
                    StartPointAdjustmentResult r;
                    r.outcome = StartPointAdjustmentResult::Outcome::Cancelled;
                    finish(r);
                    return;
                }
                apply(o.offsets, o.failure);
            },
            Qt::QueuedConnection);
    });
}

void StartPointAdjustment::apply(const std::optional<std::vector<double>>& offsets, const std::string& detail)
{
    using R = StartPointAdjustmentResult;
    R r;
    r.offsets = offsets;
    r.detail = detail;
    if (cancelRequested_) {
        r.outcome = R::Outcome::Cancelled;
        return finish(r);
    }
    // The offsets go by position, so they fit only the same paths in the same order as at the
    // start.
    if (session_.moviePaths() != movies_) {
        r.failure = R::Failure::MoviesChanged;
        return finish(r);
    }
    if (!offsets) {
        r.failure = R::Failure::NoMatch;
        return finish(r);
    }
    r.startTimes = startPointsForOffsets(*offsets, movies_.size());
    const QString name = search_ == StartPointSearch::None ? UiText::tr("Start Movies Together")
                                                           : UiText::tr("Align Movies by Sound");
    // The assignment is intended: a refusal means the session did not take the times, and they are
    // cleared so that the result does not list them as applied.
    if ((r.refusal = session_.setStartTimes(r.startTimes, name))) {
        r.failure = R::Failure::Refused;
        r.startTimes.clear();
        return finish(r);
    }
    r.outcome = R::Outcome::Applied;
    finish(r);
}

void StartPointAdjustment::finish(StartPointAdjustmentResult result)
{
    // Stored before the signal, so that listeners already see isRunning() as false and result()
    // filled.
    result_ = result;
    emit finished(result);
}

} // namespace orbalo
