// Every choice is an edit of the session: each reports what it changed once,
// undoing all of them gives back the starting project exactly, redoing them
// gives the end, and the export sees the choices.
#include "session/ProjectSession.h"

#include "model/OpenedMovies.h"

#include "TestSupport.h"

#include "DemoMovies.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>

#include <functional>

using namespace orbalo;

namespace {

// Each test gets a new session with two opened movies and nothing on the undo stack but its own
// edits. When SetUp skips or fails an ASSERT, googletest does not run the test's body.
class ProjectEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        const auto footage = testsupport::demoMovies(dir / "footage", 2, 2, QSize(160, 90));
        ASSERT_EQ(footage.size(), 2u);
        OpeningRequest request;
        request.movies = {footage[0], footage[1]};
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        // Both movies need a track, because the tests make movie B the main GPS source and swap it
        // with movie A.
        ASSERT_TRUE(session.movieHasGPS(0) && session.movieHasGPS(1));
    }

    // Members are destroyed in reverse order, so the session goes before the folder that holds its
    // movies. Keep the folder declared first.
    testsupport::TempDir dir;
    ProjectSession session{SessionServices::own()};
};

std::vector<Segment> slowSegment(double start, double end)
{
    return {Segment::speed({start, end}, {0.5f, "x1/2"})};
}

TEST_F(ProjectEditsTest, EachEditReportsItsChangeAndUndoingAllGivesBackTheStart)
{
    using C = ProjectChange;
    struct Case {
        const char* name; // the edit's name, as the Edit menu shows it
        std::function<void(ProjectSession&)> apply;
        // The exact set of flags the edit must report. A missing flag and an extra one both fail
        // the comparison.
        ProjectChanges changes;
    };
    // The units are flipped from whatever the session started with. A fixed value could equal the
    // starting one, and then the edit would change nothing.
    const bool metric = session.metric();
    // The edits build on each other, so their order matters. The track is chosen before it is
    // hidden, because choosing a track shows the route again. The swap comes last, when mirroring,
    // start points, main sound and main track all differ between the two movies, so it has to
    // report every one of them.
    const Case cases[] = {
        {"Mirror Movie B", [](ProjectSession& s) { s.setMirrored(1, true); }, C::Mirroring},
        {"Change Title", [](ProjectSession& s) { s.setTitle("Morning ride"); }, C::Title},
        {"Use Sound of Movie B", [](ProjectSession& s) { s.setMainSound(1); }, C::MainSound},
        {"Use Track of Movie B", [](ProjectSession& s) { s.setMainGPS(1); }, C::MainGPS},
        {"Hide Track", [](ProjectSession& s) { s.setRouteShown(false); }, C::RouteShown},
        {"Hide Meters", [](ProjectSession& s) { s.setOverlaysShown(false); }, C::OverlaysShown},
        {"Change Theme", [](ProjectSession& s) { s.setTheme(Theme::C); }, C::Theme},
        {"Change Layout", [](ProjectSession& s) { s.setLayout(MovieLayout::Stacked); }, C::Layout},
        {"Change Units", [metric](ProjectSession& s) { s.setMetric(!metric); }, C::Units},
        {"Move Start Point of Movie B", [](ProjectSession& s) { s.setStartTime(1, 0.5); }, C::StartPoints},
        {"Add Speed Segment", [](ProjectSession& s) { s.setSegments(slowSegment(0.2, 0.6), "Add Speed Segment"); },
         C::Segments},
        // Everything kept per movie goes with it; the main sound and track follow theirs.
        {"Swap Movies", [](ProjectSession& s) { s.swapMovies(); },
         C::Order | C::Mirroring | C::StartPoints | C::MainSound | C::MainGPS},
    };
    // Holds the choices before the first edit and after each one: states[i] is what cases[i]
    // started from and states[i + 1] what it led to.
    std::vector<ProjectChoices> states{session.choices()};
    QSignalSpy changed(&session, &ProjectSession::changed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        c.apply(session);
        // One signal for each edit, even for the swap: its five flags arrive together, not in five
        // signals.
        ASSERT_EQ(changed.count(), 1);
        // The first index picks the emission, the second its first argument.
        EXPECT_EQ(changed.at(0).at(0).value<ProjectChanges>(), c.changes);
        EXPECT_EQ(session.undoStack()->undoText(), c.name);
        EXPECT_NE(session.choices(), states.back());
        states.push_back(session.choices());
    }
    // An edit that changes nothing is no edit.
    changed.clear();
    // The title was set to this by the second case and no later case touched it. Neither a signal
    // nor an undo entry may come of it.
    session.setTitle("Morning ride");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(session.undoStack()->count(), int(std::size(cases)));

    // Counts from the size down to 1 and indexes with i - 1, since an unsigned index counted down
    // to 0 would wrap around instead of ending the loop.
    for (size_t i = std::size(cases); i > 0; --i) {
        SCOPED_TRACE(cases[i - 1].name);
        changed.clear();
        session.undoStack()->undo();
        ASSERT_EQ(changed.count(), 1);
        // Undo reports the same flags as the edit itself, so a listener refreshes the same things
        // in both directions.
        EXPECT_EQ(changed.at(0).at(0).value<ProjectChanges>(), cases[i - 1].changes);
        EXPECT_EQ(session.choices(), states[i - 1]);
    }
    EXPECT_EQ(session.choices(), states.front());
    while (session.undoStack()->canRedo())
        session.undoStack()->redo();
    EXPECT_EQ(session.choices(), states.back());
}

TEST_F(ProjectEditsTest, SwappingMovesEverythingOfAMovieWithIt)
{
    const std::vector<std::string> paths = session.moviePaths();
    // Taken before the swap, to show afterwards that the extracted sound moved along with its
    // movie.
    const auto wavB = session.contents().itemList()[1]->wavFile();
    session.setMirrored(1, true);
    session.setMainSound(1);
    session.swapMovies();
    EXPECT_EQ(session.moviePaths(), (std::vector<std::string>{paths[1], paths[0]}));
    EXPECT_TRUE(session.isMirrored(0));
    EXPECT_FALSE(session.isMirrored(1));
    // The number is a position, so it goes from 1 to 0 while the chosen movie stays the same.
    EXPECT_EQ(session.mainSound(), 0u); // still movie B's sound
    EXPECT_EQ(session.contents().itemList()[0]->wavFile(), wavB);
    EXPECT_EQ(session.undoStack()->undoText(), "Swap Movies");

    // The export takes the choices as they are now.
    const ExportJobDescription job = session.exportDescription();
    EXPECT_EQ(job.movies[0].path, paths[1]);
    EXPECT_TRUE(job.movies[0].isMirrored);
    // Counts in the job's own movie order, where movie B is now first.
    EXPECT_EQ(job.mainSoundContentIndex, 0);
    // A single undo takes back the swap and everything that followed it. The mirroring and the
    // main sound chosen before it stay, again at position 1.
    session.undoStack()->undo();
    EXPECT_EQ(session.moviePaths(), paths);
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_TRUE(session.isMirrored(1));
}

TEST_F(ProjectEditsTest, TheTrackAndMeterChoicesReachTheExport)
{
    session.setRouteShown(false);
    ExportJobDescription job = session.exportDescription();
    EXPECT_FALSE(job.routeShown);
    EXPECT_TRUE(job.overlaysShown);
    // Choosing a movie's track shows the route map again.
    session.setMainGPS(1);
    // Asked for again, because the description taken earlier does not follow later edits.
    job = session.exportDescription();
    EXPECT_TRUE(job.routeShown);
    EXPECT_EQ(job.mainGPSContentIndex, 1);
    session.setOverlaysShown(false);
    EXPECT_FALSE(session.exportDescription().overlaysShown);
    // Choices that cannot be made change nothing.
    const ProjectChoices before = session.choices();
    // With two movies, 7 and 5 are out of range, and {0, 0} names the first movie twice and the
    // second not at all. Such calls are ignored without an error.
    session.setMainSound(7);
    session.setMirrored(5, true);
    session.reorderMovies({0, 0});
    EXPECT_EQ(session.choices(), before);
}

// A project's choices for the movies left when some cannot open: per-place values
// go with their movies, the rest are counted again, and what belonged to a movie
// that went falls back to the movies as they opened.
TEST(ChoicesForRemaining, WhatBelongsToTheMoviesLeftStaysWithThem)
{
    ProjectChoices three;
    three.order = {2, 0, 1}; // C, A, B
    three.mirrored = {true, false, true};
    three.startTimes = {0.5, 0.0, 1.0};
    three.mainSound = 2; // B
    three.mainGPS = 0;   // C
    three.layout = MovieLayout::TwoInsets;
    three.title = "Ride";
    three.segments = {Segment::speed({0.2, 0.8}, {0.5f, "x1/2"})};
    ProjectChoices asOpened; // two movies as they opened: the first gives sound and track
    asOpened.order = {0, 1};
    asOpened.mirrored = {false, false};
    asOpened.startTimes = {0, 0};
    asOpened.layout = MovieLayout::SideBySide;

    struct Case {
        const char* what;
        std::vector<bool> kept;
        std::vector<size_t> order;
        std::vector<bool> mirrored;
        std::vector<double> startTimes;
        size_t mainSound, mainGPS;
    };
    const Case cases[] = {
        // A stays at its place; B and C (opened 1 and 2) are now the first and second movies.
        {"without A", {false, true, true}, {1, 0}, {true, true}, {0.5, 1.0}, 1, 0},
        // C's track goes with it: the first movie opened (A) gives it now.
        {"without C", {true, true, false}, {0, 1}, {false, true}, {0.0, 1.0}, 1, 0},
        // B's sound goes with it: A gives it.
        {"without B", {true, false, true}, {1, 0}, {true, false}, {0.5, 0.0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto left = choicesForRemaining(three, c.kept, asOpened);
        ASSERT_TRUE(left);
        EXPECT_EQ(left->order, c.order);
        EXPECT_EQ(left->mirrored, c.mirrored);
        EXPECT_EQ(left->startTimes, c.startTimes);
        EXPECT_EQ(left->mainSound, c.mainSound);
        EXPECT_EQ(left->mainGPS, c.mainGPS);
        EXPECT_EQ(left->layout, MovieLayout::SideBySide) << "three movies' layout is not offered for two";
        EXPECT_EQ(left->title, "Ride");
        EXPECT_EQ(left->segments, three.segments);
    }
    EXPECT_FALSE(choicesForRemaining(three, {false, false, false}, asOpened));
    EXPECT_FALSE(choicesForRemaining(three, {true, true}, asOpened)) << "not the project's movies";
}

} // namespace
