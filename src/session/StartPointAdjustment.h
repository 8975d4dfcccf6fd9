#pragma once
// One alignment of the open movies by their sound, run on a thread of its own
// and reported to the thread that started it; the start-point window and a
// command can share it.
//
//   auto* run = new StartPointAdjustment(session, StartPointSearch::OneMinute, window);
//   connect(run, &StartPointAdjustment::progressed, bar, ...);
//   connect(run, &StartPointAdjustment::finished, window, [](const StartPointAdjustmentResult& r) { ... });
//   run->start();    // returns at once
//   run->cancel();   // any time: finished still comes, with Cancelled, and nothing changed
//
// The new start points are applied on the starting thread as one edit of the
// session ("Align Movies by Sound"), and only when the run was not cancelled
// and the match gives start points the movies can have; otherwise the start
// points stay as they were and the result says why.
#include "session/StartPoints.h"

#include <QObject>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orbalo {

class ProjectSession;

// How far apart in time the movies' common sound may be searched.
enum class StartPointSearch {
    None = 0,        // no matching: every movie starts at its own 0
    OneMinute = 1,   // 60 s
    FiveMinutes = 2, // 300 s
    WholeMovies = 3, // the longest movie's length
};

// The search range in seconds for the session's movies (0 for None).
double searchRangeFor(StartPointSearch search, const ProjectSession& session);

struct StartPointAdjustmentResult {
    enum class Outcome {
        Applied,   // the start points were set (an edit, unless nothing changed)
        Cancelled, // cancel() came first: nothing changed
        Failed,    // nothing changed; failure says why
    };
    enum class Failure {
        None,
        Busy,          // an opening or another alignment was running
        NotEnough,     // fewer than two movies are open
        NoMatch,       // the sound could not be matched
        Refused,       // the match gives start points the movies cannot have (refusal)
        MoviesChanged, // other movies were opened while the run went on
    };
    Outcome outcome = Outcome::Failed;
    Failure failure = Failure::None;
    std::optional<StartPointRefusal> refusal; // for Refused
    std::string detail;                       // the matching's own message, when it failed
    std::optional<std::vector<double>> offsets;
    std::vector<double> startTimes; // the start points applied (Applied)
};

class StartPointAdjustment : public QObject {
    Q_OBJECT
public:
    StartPointAdjustment(ProjectSession& session, StartPointSearch search, QObject* parent = nullptr);
    // A running alignment is cancelled and its thread waited for; finished is not emitted.
    ~StartPointAdjustment() override;
    StartPointAdjustment(const StartPointAdjustment&) = delete;
    StartPointAdjustment& operator=(const StartPointAdjustment&) = delete;

    // Starts; returns at once. finished comes once, later, on this object's thread.
    void start();
    // Any thread, any time before finished: the result is Cancelled and nothing changes.
    void cancel();
    bool isCancelled() const { return cancelRequested_; }
    bool isRunning() const;
    // True while any alignment of the process runs.
    static bool anyRunning();
    const std::optional<StartPointAdjustmentResult>& result() const { return result_; }

signals:
    // 0 ... 1 of the sound's extraction (the search itself reports nothing).
    void progressed(double fraction);
    void finished(const StartPointAdjustmentResult& result);

private:
    void finish(StartPointAdjustmentResult result);
    void apply(const std::optional<std::vector<double>>& offsets, const std::string& detail);

    ProjectSession& session_;
    StartPointSearch search_;
    std::vector<std::string> movies_; // the movies when it started
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> cancelRequested_{false};
    std::optional<StartPointAdjustmentResult> result_;
};

} // namespace orbalo
