// Projects kept as the user goes: one file per set of movies whatever their
// order, the edits of a second gathered into one write, an unreadable kept
// project set aside, and old kept projects whose movies are gone removed.
#include "session/KeptProjects.h"
#include "session/ProjectSession.h"

#include "SessionTestMovies.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

class KeptProjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        a = sessiontest::makeMovie(dir / "a.mp4", 2.0);
        b = sessiontest::makeMovie(dir / "b.mp4", 2.0, true, 880);
        // This folder lies outside the test's own one and outlives it. Leftovers would upset the
        // checks for missing files and the counts of removed ones.
        for (const auto& f : fs::directory_iterator(keptprojects::folder()))
            fs::remove(f.path());
    }
    // A failed assertion in here only leaves this helper. The test that called it goes on, marked
    // as failed.
    void open(const std::vector<std::string>& movies)
    {
        OpeningRequest request;
        request.movies = movies;
        request.sound = SoundExtraction::None;
        ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    }
    // Moves both the access and the modification time back, so that a file looks old without any
    // waiting.
    static void age(const std::string& path, std::chrono::hours by)
    {
        const auto when = std::chrono::system_clock::now() - by;
        const time_t t = std::chrono::system_clock::to_time_t(when);
        utimbuf times{t, t};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }

    testsupport::TempDir dir;
    std::string a, b;
    ProjectSession session{SessionServices::own()};
};

TEST_F(KeptProjectsTest, TheSameMoviesInAnyOrderShareTheirKeptProject)
{
    const std::string ab = keptprojects::pathFor({a, b});
    EXPECT_EQ(keptprojects::pathFor({b, a}), ab);
    // A part of the set is a set of its own, with its own file.
    EXPECT_NE(keptprojects::pathFor({a}), ab);
    // The same file by another name.
    EXPECT_EQ(keptprojects::pathFor({(dir / "." / "b.mp4").string(), a}), ab);
    EXPECT_EQ(fs::path(ab).parent_path().filename(), "Projects");
}

TEST_F(KeptProjectsTest, TheEditsOfASecondAreOneWriteOfTheLastOfThem)
{
    open({a, b});
    // Created after the opening, so that it is the edits below that make it pending.
    ProjectKeeper keeper(session);
    QSignalSpy written(&keeper, &ProjectKeeper::written);
    QSignalSpy failed(&keeper, &ProjectKeeper::writeFailed);
    session.setTheme(Theme::B);
    session.setTitle("first");
    session.setMirrored(1, true);
    session.setTitle("last");
    EXPECT_TRUE(keeper.pending());
    EXPECT_FALSE(fs::exists(keptprojects::pathFor({a, b}))) << "written at once, not gathered";
    // Waiting runs the event loop, which the delayed write needs. Until here nothing ran it, so
    // the four edits fall into one gathering.
    ASSERT_TRUE(written.wait(10000));
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    ProjectSession again(SessionServices::own());
    // Asked for in the other order than opened, and still found.
    const auto found = keptprojects::find({b, a});
    ASSERT_TRUE(found.project) << found.problem;
    EXPECT_EQ(found.project->choices.title, "last");
    EXPECT_EQ(found.project->choices.theme, Theme::B);
    // One entry per movie in the order opened, a then b: only index 1 was mirrored.
    EXPECT_EQ(found.project->choices.mirrored, (std::vector<bool>{false, true}));

    // A unit change is the user's setting: nothing to keep.
    session.setMetric(!session.metric());
    EXPECT_FALSE(keeper.pending());
    // An edit flushed before other movies open is written at once.
    session.setTitle("flushed");
    // No event loop runs between the edit and the check, so the file has to be written within this
    // call.
    keeper.flush();
    EXPECT_FALSE(keeper.pending());
    EXPECT_EQ(keptprojects::find({a, b}).project->choices.title, "flushed");
}

TEST_F(KeptProjectsTest, AnUnreadableKeptProjectIsSetAside)
{
    const std::string path = keptprojects::pathFor({a, b});
    // The text ends inside a string, so it can't be read as JSON.
    testsupport::writeFile(path, "{\"format\": \"orbalo-pro");
    // The lookup itself moves the unreadable file away, and tells the new name in setAside.
    const auto found = keptprojects::find({a, b});
    EXPECT_FALSE(found.project);
    EXPECT_FALSE(found.problem.empty());
    EXPECT_EQ(found.setAside, path + ".bad");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(testsupport::readFile(path + ".bad"), "{\"format\": \"orbalo-pro");
    // Nothing is kept for these movies any more: they open fresh.
    EXPECT_FALSE(keptprojects::find({a, b}).project);
}

TEST_F(KeptProjectsTest, OldKeptProjectsWhoseMoviesAreGoneAreRemoved)
{
    open({a});
    const std::string kept = keptprojects::pathFor({a});
    // The write returns an optional that is empty on success.
    ASSERT_EQ(projectfile::write(kept, session.project(kept)), std::nullopt);
    // Opening b replaces a in the session, so the project of a had to be written before.
    open({b});
    const std::string gone = keptprojects::pathFor({b});
    ASSERT_EQ(projectfile::write(gone, session.project(gone)), std::nullopt);
    // Ends in .bad, but with an x before it, so it differs from the name that setting aside gives:
    // the path plus ".bad".
    const std::string bad = kept + "x.bad";
    testsupport::writeFile(bad, "x");
    // Only now, since opening b needed the file.
    fs::remove(b);

    // Recently written: all stay, even the one whose movie is gone.
    EXPECT_EQ(keptprojects::removeStale(), 0);
    // One hour past the limit, so that age no longer protects any of the three.
    for (const auto& path : {kept, gone, bad})
        age(path, keptprojects::kKeptWithoutMovies + std::chrono::hours(1));
    EXPECT_EQ(keptprojects::removeStale(), 1);
    EXPECT_TRUE(fs::exists(kept)) << "its movie is still there";
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(bad)) << "not a set-aside name";
    // Moves the project away and returns its new name, which is then aged in turn.
    const std::string setAside = keptprojects::setAside(kept);
    age(setAside, keptprojects::kKeptWithoutMovies + std::chrono::hours(1));
    // A set-aside file goes by its age alone: a.mp4 still exists.
    EXPECT_EQ(keptprojects::removeStale(), 1);
    EXPECT_FALSE(fs::exists(setAside));
}

} // namespace
