// Projects kept as the user goes: one file per set of movies whatever their
// order, the edits of a second gathered into one write, an unreadable kept
// project set aside, and old kept projects whose movies are gone removed. A
// named project keeps its edit apart, found only when it is newer than the
// project file and not what the file holds; the keeper writes it there.
#include "session/KeptProjects.h"
#include "session/ProjectSession.h"

#include "SessionTestMovies.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <utime.h>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Checks how edits are written to kept files, found again, set aside and cleared away, using real
// movies and real files. The tests get a file's place from pathFor or pathForProject, let a
// ProjectKeeper or projectfile::write fill it, and read it back through find or findForProject.
// All of them share the one folder of kept projects, so it is emptied before each test. File times
// decide what counts as newer or stale, and the tests set them back by hand instead of waiting. A
// keeper's delayed write needs the event loop, which the signal spies run while they wait.
class KeptProjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        a = sessiontest::makeMovie(dir / "a.mp4", 2.0);
        b = sessiontest::makeMovie(dir / "b.mp4", 2.0, true, 880);
        for (const auto& f : fs::directory_iterator(keptprojects::folder()))
            fs::remove(f.path());
    }
    void open(const std::vector<std::string>& movies)
    {
        OpeningRequest request;
        request.movies = movies;
        request.sound = SoundExtraction::None;
        ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    }
    // Sets the file's access and modification times to the given number of hours before now, in
    // whole seconds.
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
    // Fewer movies are another set: one of the two alone must not lead to the project kept for
    // both.
    EXPECT_NE(keptprojects::pathFor({a}), ab);
    // The same file by another name.
    EXPECT_EQ(keptprojects::pathFor({(dir / "." / "b.mp4").string(), a}), ab);
    EXPECT_EQ(fs::path(ab).parent_path().filename(), "Projects");
}

TEST_F(KeptProjectsTest, TheEditsOfASecondAreOneWriteOfTheLastOfThem)
{
    open({a, b});
    ProjectKeeper keeper(session);
    // The spies are connected before the first edit, so no write can go unnoticed.
    QSignalSpy written(&keeper, &ProjectKeeper::written);
    QSignalSpy failed(&keeper, &ProjectKeeper::writeFailed);
    session.setTheme(Theme::B);
    session.setTitle("first");
    session.setMirrored(1, true);
    session.setTitle("last");
    // The event loop has not run since the edits, so the write is still only planned.
    EXPECT_TRUE(keeper.pending());
    EXPECT_FALSE(fs::exists(keptprojects::pathFor({a, b}))) << "written at once, not gathered";
    // wait runs the event loop and returns at the first signal. Four edits, two of them titles,
    // must have led to this single write, which holds "last" and not "first".
    ASSERT_TRUE(written.wait(10000));
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    ProjectSession again(SessionServices::own());
    const auto found = keptprojects::find({b, a});
    ASSERT_TRUE(found.project) << found.problem;
    EXPECT_EQ(found.project->choices.title, "last");
    EXPECT_EQ(found.project->choices.theme, Theme::B);
    EXPECT_EQ(found.project->choices.mirrored, (std::vector<bool>{false, true}));

    // A unit change is the user's setting: nothing to keep.
    session.setMetric(!session.metric());
    EXPECT_FALSE(keeper.pending());
    // An edit flushed before other movies open is written at once.
    session.setTitle("flushed");
    // No event loop runs between the flush and the reading below, so the flush itself must have
    // finished the write.
    keeper.flush();
    EXPECT_FALSE(keeper.pending());
    EXPECT_EQ(keptprojects::find({a, b}).project->choices.title, "flushed");
}

TEST_F(KeptProjectsTest, AnUnreadableKeptProjectIsSetAside)
{
    const std::string path = keptprojects::pathFor({a, b});
    // JSON broken off inside a string, as in a file only partly written.
    testsupport::writeFile(path, "{\"format\": \"orbalo-pro");
    const auto found = keptprojects::find({a, b});
    EXPECT_FALSE(found.project);
    EXPECT_FALSE(found.problem.empty());
    // The file is renamed, not deleted: its bytes are still there under the new name, and the old
    // path is free for a new kept project.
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
    ASSERT_EQ(projectfile::write(kept, session.project(kept)), std::nullopt);
    // The session now holds b in place of a, so the project written next names only the movie that
    // is removed below.
    open({b});
    const std::string gone = keptprojects::pathFor({b});
    ASSERT_EQ(projectfile::write(gone, session.project(gone)), std::nullopt);
    // Ends in .bad, but the extra x means it is not the name that setting a kept project aside
    // would give.
    const std::string bad = kept + "x.bad";
    testsupport::writeFile(bad, "x");
    fs::remove(b);

    // Recently written: all stay, even the one whose movie is gone.
    EXPECT_EQ(keptprojects::removeStale(), 0);
    // One hour beyond the limit, so age no longer protects any of the three and the other
    // conditions decide.
    for (const auto& path : {kept, gone, bad})
        age(path, keptprojects::kKeptWithoutMovies + std::chrono::hours(1));
    EXPECT_EQ(keptprojects::removeStale(), 1);
    EXPECT_TRUE(fs::exists(kept)) << "its movie is still there";
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(bad)) << "not a set-aside name";
    // The same project that was just spared because its movie exists. Once set aside, its age
    // alone is enough for it to be removed.
    const std::string setAside = keptprojects::setAside(kept);
    age(setAside, keptprojects::kKeptWithoutMovies + std::chrono::hours(1));
    EXPECT_EQ(keptprojects::removeStale(), 1);
    EXPECT_FALSE(fs::exists(setAside));
}

TEST_F(KeptProjectsTest, ANamedProjectsEditIsKeptApartAndOfferedOnlyWhenNewerAndDifferent)
{
    open({a, b});
    const std::string ride = (dir / "ride.orbalo").string();
    // Taken before any edit. It serves both as the content of the project file and as what the
    // kept edit is compared with.
    const projectfile::Project saved = session.project(ride);
    ASSERT_EQ(projectfile::write(ride, saved), std::nullopt);
    const std::string kept = keptprojects::pathForProject(ride);
    EXPECT_EQ(keptprojects::pathForProject((dir / "." / "ride.orbalo").string()), kept);
    EXPECT_NE(kept, keptprojects::pathFor({a, b})) << "the movies without the project have their own";
    EXPECT_NE(kept, keptprojects::pathForProject((dir / "other.orbalo").string()));

    // The keeper writes where the window says the movies belong.
    ProjectKeeper keeper(session);
    keeper.setProjectPath(ride);
    // Shortens the gathering time so that the edit below is written almost at once.
    keeper.setDelay(std::chrono::milliseconds(1));
    QSignalSpy written(&keeper, &ProjectKeeper::written);
    session.setMirrored(0, true);
    ASSERT_TRUE(written.wait(10000));
    EXPECT_EQ(written.at(0).at(0).toString().toStdString(), kept);
    EXPECT_FALSE(fs::exists(keptprojects::pathFor({a, b})));

    const auto offered = keptprojects::findForProject(ride, saved);
    ASSERT_TRUE(offered.project);
    EXPECT_TRUE(offered.project->choices.mirrored[0]);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool found;
        bool setAside;
    };
    // The edit's bytes are held so that each case can start from them. Writing them again also
    // gives the file a new modification time, which makes it newer than the project file.
    const std::string edit = testsupport::readFile(kept);
    const auto restore = [&] { testsupport::writeFile(kept, edit); };
    // An edit that is older than the project or equal to it is passed over and stays where it is.
    // One that cannot be read, or that has one movie where the project has two, is moved to the
    // .bad name.
    const Case cases[] = {
        {"newer and different", restore, true, false},
        {"the project saved after it", [&] { restore(); age(kept, std::chrono::hours(1)); }, false, false},
        {"what the project holds", [&] { ASSERT_EQ(projectfile::write(kept, saved), std::nullopt); }, false, false},
        {"unreadable", [&] { testsupport::writeFile(kept, "{ not"); }, false, true},
        {"another number of movies", [&] {
             projectfile::Project one = saved;
             one.movies.pop_back();
             ASSERT_EQ(projectfile::write(kept, one), std::nullopt);
         }, false, true},
        {"none", [&] { fs::remove(kept); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case set aside, so the last check speaks for this case alone.
        // Removing a file that is not there is no error.
        fs::remove(kept + ".bad");
        c.arrange();
        const auto found = keptprojects::findForProject(ride, saved);
        EXPECT_EQ(bool(found.project), c.found);
        EXPECT_EQ(!found.setAside.empty(), c.setAside);
        EXPECT_EQ(fs::exists(kept + ".bad"), c.setAside);
    }

    // Forgetting removes the project's kept edit.
    restore();
    // This keeper has written nothing itself: forget finds the file through the project path it
    // was given.
    ProjectKeeper other(session);
    other.setProjectPath(ride);
    other.forget();
    EXPECT_FALSE(fs::exists(kept));
}

} // namespace
