// Aligning the open movies by their sound: each search range, cancelling at
// each stage, the failures that keep the start points, one undoable edit, and
// what follows the new start points (tiles, the timeline's length, the track).
#include "session/StartPointAdjustment.h"

#include "session/ProjectSession.h"
#include "session/SessionPreview.h"
#include "session/StartPoints.h"

#include "demo/DemoFootage.h"
#include "gps/GPSPosition.h"
#include "playback/SilentAudioOutput.h"
#include "sync/SoundMatchingGenerator.h"

#include "SessionTestMovies.h"
#include "TestSupport.h"

#include "DemoMovies.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

using namespace orbalo;

namespace {

// Runs sound alignments on two generated movies of one scene and checks what they do to the
// session. The footage is made once for the suite, while each fixture test opens it in a fresh
// session. Most alignments go through run(), which starts one, lets a test step in, waits for the
// finished signal and returns the result. Tests compare start times, choices and the undo count
// with values noted beforehand, so they set up their starting state first. The last test checks
// the offset arithmetic without a session.
constexpr int kWaitMs = 240000; // generous: sanitizers on a loaded two-core machine
constexpr double kSeconds = 7.0;
// Movie B's recording starts this far into the scene that movie A records from its start.
const double kOffset = demo::demoSceneOffset(1);
// The sum, 0.082 s, is how far movie A's start may lie from the expected one.
constexpr double kUnit = 0.032 + 0.05; // one unit of the search, and the encoder's start delay

using Outcome = StartPointAdjustmentResult::Outcome;
using Failure = StartPointAdjustmentResult::Failure;

class StartPointAdjustmentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::haveFfmpeg())
            return;
        // Without ffmpeg the return above leaves this pointer null and the movie list empty, and
        // SetUp skips each test.
        dir = new testsupport::TempDir;
        const auto footage = testsupport::demoMovies(*dir / "footage", 2, kSeconds, QSize(160, 90));
        ASSERT_EQ(footage.size(), 2u);
        movies = {footage[0], footage[1]};
    }

    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so this also holds for a suite that made no
        // footage.
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        // A failed ASSERT in SetUpTestSuite leaves the list empty; this stops the test before it
        // opens nothing.
        ASSERT_EQ(movies.size(), 2u);
        open(movies);
    }

    // Can be called again within a test to put other movies in the same session, as the test with
    // silent movies does.
    void open(const std::vector<std::string>& paths)
    {
        OpeningRequest request;
        request.movies = paths;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    }

    std::vector<double> startTimes() const
    {
        std::vector<double> starts;
        for (size_t i = 0; i < session.movieCount(); ++i)
            starts.push_back(session.startTime(i));
        return starts;
    }

    // Runs an alignment to its end; before is called just after start().
    StartPointAdjustmentResult run(StartPointSearch search,
                                   const std::function<void(StartPointAdjustment&)>& before = nullptr)
    {
        StartPointAdjustment adjustment(session, search);
        // The spy is connected before start(), so a signal sent during start() is counted as well.
        QSignalSpy finished(&adjustment, &StartPointAdjustment::finished);
        adjustment.start();
        if (before)
            before(adjustment);
        // wait() returns true for a new signal only, so one that has already come must be looked
        // for first; otherwise the test would sit out the whole timeout.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(adjustment.isRunning());
        EXPECT_FALSE(StartPointAdjustment::anyRunning());
        // After a timeout there may be no result; the default one lets the caller's checks fail
        // instead of reading an empty optional.
        return adjustment.result().value_or(StartPointAdjustmentResult{});
    }

    static testsupport::TempDir* dir;
    static std::vector<std::string> movies;
    ProjectSession session{SessionServices::own()};
};

testsupport::TempDir* StartPointAdjustmentTest::dir = nullptr;
std::vector<std::string> StartPointAdjustmentTest::movies;

TEST_F(StartPointAdjustmentTest, EachRangeSetsTheStartPointsAsOneUndoableEdit)
{
    struct Case {
        StartPointSearch search;
        float range;
        bool matched; // movie A starts at the offset, B at 0; else both at 0
    };
    // The expected range for whole movies is the longer duration, computed from the open session
    // because the encoded length need not be exactly 7 s.
    const Case cases[] = {
        {StartPointSearch::OneMinute, 60.0f, true},
        {StartPointSearch::FiveMinutes, 300.0f, true},
        {StartPointSearch::WholeMovies, float(std::max(session.movieDuration(0), session.movieDuration(1))), true},
        {StartPointSearch::None, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.search));
        EXPECT_FLOAT_EQ(searchRangeFor(c.search, session), c.range);
        // Start from a hand-set start point, so that every case changes something.
        ASSERT_FALSE(session.setStartTimes({0.0, 0.5}, QStringLiteral("Move Start Point of Movie B")));
        const std::vector<double> before = startTimes();
        // Counted after the hand-set start point, so that the alignment's own edit is the one
        // difference.
        const int edits = session.undoStack()->count();

        const StartPointAdjustmentResult r = run(c.search);
        ASSERT_EQ(r.outcome, Outcome::Applied) << r.detail;
        const std::vector<double> after = startTimes();
        ASSERT_EQ(after.size(), 2u);
        // B begins recording kOffset into A's scene, so A must skip that much for both to show the
        // same moment, and B starts at 0.
        EXPECT_NEAR(after[0], c.matched ? kOffset : 0.0, kUnit);
        EXPECT_EQ(after[1], 0.0);
        EXPECT_EQ(r.startTimes, after);
        // The timeline is what the movies have in common after their start points. With an offset
        // of 2 s, two movies of 7 s would leave min(7 - 2, 7) = 5 s.
        EXPECT_NEAR(session.timelineLength(),
                    std::min(session.movieDuration(0) - after[0], session.movieDuration(1)), 1e-3);
        // Both start times change in one entry, so a single undo brings back the pair.
        ASSERT_EQ(session.undoStack()->count(), edits + 1);
        EXPECT_EQ(session.undoStack()->undoText(),
                  c.matched ? QStringLiteral("Align Movies by Sound") : QStringLiteral("Start Movies Together"));
        session.undoStack()->undo();
        EXPECT_EQ(startTimes(), before);
        // The undone state still has B starting at 0.5, hence B's duration less 0.5.
        EXPECT_NEAR(session.timelineLength(), std::min(session.movieDuration(0), session.movieDuration(1) - 0.5),
                    1e-3);
        session.undoStack()->redo();
        EXPECT_EQ(startTimes(), after);
    }
}

TEST_F(StartPointAdjustmentTest, AMatchRefreshesTilesTimelineTrackAndClipsSegments)
{
    SessionPreview preview(session);
    preview.setSoundOutputFactory([] { return std::make_unique<SilentAudioOutput>(); });
    // A segment reaching past the timeline the match leaves is clipped in the same edit.
    ProjectChoices c = session.choices();
    // The span ends at 6.5 s, inside the timeline of about 7 s. The match must leave between 5.0
    // and 6.5 s for the segment to be shortened and not lost: 6 s left would move its end to 6 at
    // the latest.
    c.segments = {Segment::speed({5.0, 6.5}, SegmentRate{0.5f, "x1/2"})};
    session.edit(QStringLiteral("Add Segment"), c);
    ASSERT_TRUE(session.choices().segments.size() == 1);
    const auto trackTimes = [this] {
        std::vector<double> times;
        // Without a track the list stays empty, which the assertion below catches before any
        // comparison.
        if (const auto& track = session.overlayState().track)
            for (const auto& p : *track)
                times.push_back(double(p->timeInSecond()));
        return times;
    };
    const std::vector<double> trackBefore = trackTimes();
    ASSERT_FALSE(trackBefore.empty());
    const double lengthBefore = session.timelineLength();
    QSignalSpy tiles(&preview, &SessionPreview::tilesChanged);
    // Created after the segment was added, so that edit's signal is not counted.
    QSignalSpy changed(&session, &ProjectSession::changed);

    const StartPointAdjustmentResult r = run(StartPointSearch::OneMinute);
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.detail;
    // One signal carries both flags, so a listener is told of the new start points and the clipped
    // segment together.
    ASSERT_EQ(changed.count(), 1);
    const auto what = changed.at(0).at(0).value<ProjectChanges>();
    EXPECT_TRUE(what & ProjectChange::StartPoints);
    EXPECT_TRUE(what & ProjectChange::Segments);
    EXPECT_GE(tiles.count(), 1);
    EXPECT_EQ(preview.tileCount(), 2u);
    const double length = session.timelineLength();
    EXPECT_NEAR(length, kSeconds - kOffset, 0.1);
    EXPECT_LT(length, lengthBefore);
    ASSERT_EQ(session.choices().segments.size(), 1u);
    // The small margin allows for rounding in the clipped end.
    EXPECT_LE(session.choices().segments[0].span.end, length + 1e-6);
    EXPECT_NE(trackTimes(), trackBefore);

    // One undo must bring back the start points, the length, the segment's full span and the
    // track, as they were one edit.
    session.undoStack()->undo();
    EXPECT_EQ(startTimes(), (std::vector<double>{0.0, 0.0}));
    EXPECT_DOUBLE_EQ(session.timelineLength(), lengthBefore);
    EXPECT_EQ(session.choices().segments[0].span.end, 6.5);
    EXPECT_EQ(trackTimes(), trackBefore);
}

TEST_F(StartPointAdjustmentTest, CancellingAtAnyStageChangesNothing)
{
    SoundMatchingGenerator& matcher = session.soundMatcher();
    struct Case {
        const char* stage;
        std::function<void(StartPointAdjustment&)> before;
    };
    const Case cases[] = {
        {"before the run begins", [](StartPointAdjustment& a) { a.cancel(); }},
        {"at the first report of the extraction",
         [](StartPointAdjustment& a) {
             // A direct connection calls cancel() inside the progress report itself, so the run is
             // cancelled at that very stage and not at a later turn of the event loop.
             QObject::connect(&a, &StartPointAdjustment::progressed, &a, [&a](double) { a.cancel(); },
                              Qt::DirectConnection);
         }},
        {"at the end of the extraction",
         [](StartPointAdjustment& a) {
             QObject::connect(
                 &a, &StartPointAdjustment::progressed, &a,
                 [&a](double p) {
                     // Earlier reports pass untouched; the first one of 0.98 or more cancels.
                     if (p >= 0.98)
                         a.cancel();
                 },
                 Qt::DirectConnection);
         }},
        {"after the matching ended, before its result is applied",
         [&matcher](StartPointAdjustment& a) {
             // The main thread handles no events here: the result waits in the queue.
             QDeadlineTimer deadline(kWaitMs);
             // Two waits are needed: first for the matching to begin, then for it to end. The
             // second loop alone would fall through at once if the matcher had not started yet.
             // They share one deadline.
             while (!matcher.isRunning() && !deadline.hasExpired())
                 std::this_thread::yield();
             while (matcher.isRunning() && !deadline.hasExpired())
                 std::this_thread::yield();
             a.cancel();
         }},
    };
    // B's start of 0.25 makes a wrongly applied result visible, since a match would put B at 0.
    ASSERT_FALSE(session.setStartTimes({0.0, 0.25}, QStringLiteral("Move Start Point of Movie B")));
    const ProjectChoices before = session.choices();
    const int edits = session.undoStack()->count();
    // The cases can share one session because a cancelled run must leave it as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        QSignalSpy changed(&session, &ProjectSession::changed);
        const StartPointAdjustmentResult r = run(StartPointSearch::FiveMinutes, c.before);
        EXPECT_EQ(r.outcome, Outcome::Cancelled);
        EXPECT_TRUE(r.startTimes.empty());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(session.choices() == before);
        EXPECT_EQ(session.undoStack()->count(), edits);
    }
}

TEST_F(StartPointAdjustmentTest, ASecondRunWhileOneRunsIsRefused)
{
    StartPointAdjustment first(session, StartPointSearch::OneMinute);
    StartPointAdjustment second(session, StartPointSearch::OneMinute);
    QSignalSpy firstDone(&first, &StartPointAdjustment::finished);
    QSignalSpy secondDone(&second, &StartPointAdjustment::finished);
    // Two adjustments may exist side by side; it is starting the second while the first runs that
    // is refused.
    first.start();
    EXPECT_TRUE(StartPointAdjustment::anyRunning());
    second.start();
    // The refusal may be signalled during start() or later, and both are accepted.
    ASSERT_TRUE(secondDone.count() > 0 || secondDone.wait(kWaitMs));
    ASSERT_TRUE(second.result());
    EXPECT_EQ(second.result()->outcome, Outcome::Failed);
    EXPECT_EQ(second.result()->failure, Failure::Busy);
    // The first run must still end with its edit applied, so the refusal has not disturbed it.
    ASSERT_TRUE(firstDone.count() > 0 || firstDone.wait(kWaitMs));
    EXPECT_EQ(first.result()->outcome, Outcome::Applied);
}

TEST_F(StartPointAdjustmentTest, SoundThatCannotBeMatchedKeepsTheStartPoints)
{
    // Two movies without sound: nothing to match.
    const std::string a = sessiontest::makeMovie(*dir / "silent-a.mp4", 6.0, false);
    const std::string b = sessiontest::makeMovie(*dir / "silent-b.mp4", 6.0, false);
    open({a, b});
    // A start other than 0 shows whether a failed run resets the start points.
    ASSERT_FALSE(session.setStartTimes({0.0, 1.0}, QStringLiteral("Move Start Point of Movie B")));
    const ProjectChoices before = session.choices();
    const StartPointAdjustmentResult r = run(StartPointSearch::OneMinute);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.failure, Failure::NoMatch);
    EXPECT_TRUE(session.choices() == before);
    // Two movies of 6 s with B starting at 1 s have 5 s in common, the length set by hand.
    EXPECT_NEAR(session.timelineLength(), session.movieDuration(1) - 1.0, 1e-3);
}

TEST_F(StartPointAdjustmentTest, StartPointsTheMoviesCannotHaveAreRefused)
{
    // The limits below are built from the measured durations, so they fall exactly on the edges of
    // these movies.
    const double a = session.movieDuration(0);
    const double b = session.movieDuration(1);
    struct Case {
        const char* name;
        std::vector<double> starts;
        // Empty when the start points must be accepted.
        std::optional<StartPointRefusal> refusal;
    };
    // The common part must be at least one second. For a movie B of 7 s, a start of 7 is past the
    // end, 6.5 leaves 0.5 s and is refused, and 6 leaves exactly 1 s and is accepted. A negative
    // start is refused with the same value as NaN.
    const Case cases[] = {
        {"past the end of movie A", {a + 1.0, 0.0}, StartPointRefusal::PastEnd},
        {"at the end of movie B", {0.0, b}, StartPointRefusal::PastEnd},
        {"less than a second in common", {0.0, b - 0.5}, StartPointRefusal::ShortCommonPart},
        {"negative", {-1.0, 0.0}, StartPointRefusal::NotANumber},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 0.0}, StartPointRefusal::NotANumber},
        {"one for each movie missing", {0.0}, StartPointRefusal::WrongCount},
        {"one second in common", {0.0, b - 1.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back a known state before each case, ahead of the snapshot and the edit count
        // that a refusal must leave unchanged.
        ASSERT_FALSE(session.setStartTimes({0.0, 0.0}, QStringLiteral("Reset")));
        const ProjectChoices before = session.choices();
        const int edits = session.undoStack()->count();
        EXPECT_EQ(session.setStartTimes(c.starts, QStringLiteral("Move Start Point of Movie B")), c.refusal);
        if (c.refusal) {
            EXPECT_TRUE(session.choices() == before);
            EXPECT_EQ(session.undoStack()->count(), edits);
        } else {
            EXPECT_EQ(startTimes(), c.starts);
            EXPECT_NEAR(session.timelineLength(), 1.0, 1e-3);
        }
    }
}

TEST(StartPointRules, ATypedOffsetMovesOneMovieAgainstTheFirst)
{
    struct Case {
        std::vector<double> starts;
        size_t index;
        double offset;
        std::vector<double> expected;
    };
    // The offset is the movie's start less the first movie's, and all starts are then shifted so
    // that the smallest is 0. For {2, 0, 1} with B at offset 1, the starts against A are 0, 1 and
    // -1; adding 1 gives {1, 2, 0}.
    const Case cases[] = {
        {{0.0, 0.0}, 1, 2.5, {0.0, 2.5}},             // B starts later in its own time
        {{0.0, 0.0}, 1, -1.5, {1.5, 0.0}},            // A does
        {{1.5, 0.0}, 1, 0.0, {0.0, 0.0}},             // together again
        {{2.0, 0.0, 1.0}, 1, 1.0, {1.0, 2.0, 0.0}},   // C keeps its place against A
        {{0.0, 0.0}, 5, 1.0, {0.0, 0.0}},             // no such movie
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startPointsWithOffset(c.starts, c.index, c.offset), c.expected);
        // The case with index 5 expects its starts back unchanged; it has no offset to read, so
        // the reverse check is left out.
        if (c.index < c.starts.size()) {
            EXPECT_DOUBLE_EQ(offsetFromFirst(c.expected, c.index), c.offset);
        }
    }
}

} // namespace
