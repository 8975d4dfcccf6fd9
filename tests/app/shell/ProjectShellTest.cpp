// Projects in the window: the last edit of the same movies comes back (in any
// order) with a quiet notice and "Start Over", which is itself undone; a
// project saved as a file names the window and is offered to be saved before
// it is left with changes; a project whose movies moved finds them with the
// user's help.
#include "ShellFixture.h"

#include "app/dialogs/Alerts.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/ORBMainWindow.h"
#include "app/notices/NoticeBar.h"
#include "app/projects/ProjectPart.h"
#include "common/Localization.h"
#include "session/KeptProjects.h"

#include <QAction>
#include <QPushButton>
#include <QUndoStack>

namespace {

// Drives whole project round trips through the window: movies are opened, a fixed set of edits is
// made, the edit is kept or saved, and the same movies or the project file are opened again. The
// tests compare the session's ProjectChoices as one value, so a single setting lost on the way
// fails them. Questions that would need a user are answered by callbacks set on the project part,
// and alerts are read back by their keys. The alert settings are shared state, so a test clears or
// resets them between its steps.
class ProjectShellTest : public ShellTest {
protected:
    // Every choice the window makes, as one value to compare.
    ProjectChoices edited()
    {
        // Needs two movies open, since the mirror is set on index 1, the second movie.
        ProjectSession& s = controller->session();
        s.setTheme(Theme::C);
        s.setMirrored(1, true);
        s.setTitle("Morning ride");
        // Copied only after the three setters, so that the edit below carries the theme, mirror
        // and title along instead of putting the old ones back.
        ProjectChoices c = s.choices();
        // 0.2 to 0.8 lies well inside the 2.0 s movies; at half speed these 0.6 s take 1.2 s.
        c.segments = {Segment::speed({0.2, 0.8}, {0.5f, "x1/2"})};
        s.edit(QStringLiteral("Add Speed Scene"), c);
        return s.choices();
    }
};

TEST_F(ProjectShellTest, TheLastEditOfTheSameMoviesIsRestoredAndStartOverIsUndoable)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0), b = makeMovie(dir / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    const ProjectChoices fresh = controller->session().choices();
    const ProjectChoices mine = edited();
    // The edit is kept with a delay. Opening again before nothing is pending could find no kept
    // edit, or an older one.
    ASSERT_TRUE(waitUntil([&] { return !controller->projectPart()->keeper().pending(); }));

    // The same movies in the other order, from the open dialog, a drop or the arguments alike.
    ASSERT_EQ(open({b, a}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->session().choices(), mine);
    // The restored edit is the starting point, not an undo step: undo cannot go back behind it.
    EXPECT_EQ(controller->session().undoStack()->count(), 0);
    NoticeBar* notices = controller->notices();
    EXPECT_TRUE(notices->notices().contains(ORBLocalizedString("KEPT_EDIT_RESTORED_NOTICE")));
    ASSERT_TRUE(notices->actionButton()->isVisible());
    EXPECT_EQ(notices->actionButton()->accessibleName(), ORBLocalizedString("START_OVER_BTN"));

    notices->actionButton()->click();
    // Title, mirror and segment go back to the fresh values; only Theme::C is carried over from
    // the edit.
    ProjectChoices startedOver = fresh;
    startedOver.theme = mine.theme; // the theme chosen last stays for the next movies opened
    EXPECT_EQ(controller->session().choices(), startedOver);
    EXPECT_FALSE(notices->isVisible());
    // Starting over is one step on the undo stack, so a single undo brings back all four choices.
    EXPECT_EQ(controller->session().undoStack()->undoText(), QStringLiteral("Start Over"));
    controller->session().undoStack()->undo();
    EXPECT_EQ(controller->session().choices(), mine);
}

TEST_F(ProjectShellTest, AnUnreadableKeptEditIsSetAsideAndTheMoviesOpenFresh)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    // The kept file's place follows from the list of movies, so a damaged one can be put there
    // before the first open.
    const std::string kept = keptprojects::pathFor({a});
    testsupport::writeFile(kept, "{ damaged");
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    // The damaged file stays on disk under the added suffix, so its content is not lost.
    EXPECT_TRUE(fs::exists(kept + ".bad"));
    EXPECT_EQ(controller->session().choices(), controller->session().openedChoices());
    EXPECT_TRUE(controller->notices()->notices().contains(ORBLocalizedString("KEPT_EDIT_SET_ASIDE_NOTICE")));
}

TEST_F(ProjectShellTest, ASavedProjectNamesTheWindowAndIsOfferedToBeSavedWithChanges)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0), b = makeMovie(dir / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    ProjectPart* part = controller->projectPart();
    const QString typed = QString::fromStdString((dir / "ride").string()); // the suffix comes by itself
    part->setFileQuestion([&](const QString&, const QString&, bool saving) { return saving ? typed : QString(); });
    const ProjectChoices mine = edited();
    ASSERT_TRUE(controller->menus().saveProjectAs->isEnabled());
    EXPECT_EQ(controller->menus().saveProjectAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    controller->menus().saveProjectAs->trigger();
    const std::string saved = (dir / "ride.orbalo").string();
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(part->projectPath(), saved);
    // Qt replaces "[*]" with the modified mark when it draws the title; windowTitle() returns the
    // placeholder itself.
    EXPECT_TRUE(controller->orbWindow()->windowTitle().startsWith(QStringLiteral("ride[*]")));
    EXPECT_FALSE(controller->orbWindow()->isWindowModified());

    controller->session().setTitle("Changed");
    EXPECT_TRUE(controller->orbWindow()->isWindowModified());
    int asked = 0;
    part->setSaveQuestion([&](const QString& name) {
        ++asked;
        EXPECT_EQ(name, QStringLiteral("ride"));
        return ProjectPart::SaveAnswer::Cancel;
    });
    // Cancel keeps the window and the project as they are.
    EXPECT_FALSE(part->mayLeaveProject());
    EXPECT_EQ(asked, 1);
    // The project already has a path, so Save writes there; the title is then read back from the
    // file, not from the session.
    part->setSaveQuestion([&](const QString&) { return ProjectPart::SaveAnswer::Save; });
    EXPECT_TRUE(part->mayLeaveProject());
    EXPECT_FALSE(controller->orbWindow()->isWindowModified());
    EXPECT_EQ(projectfile::read(saved).project->choices.title, "Changed");

    // Opening the project file (File > Open, a drop or an argument) gives the same edit back.
    controller->session().setTitle("Not saved");
    part->setSaveQuestion([&](const QString&) { return ProjectPart::SaveAnswer::Discard; });
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
    // The title went from "Morning ride" to "Changed", which was saved, then to "Not saved", which
    // was discarded. The file therefore holds the first edit with "Changed".
    ProjectChoices expected = mine;
    expected.title = "Changed";
    EXPECT_EQ(controller->session().choices(), expected);
    EXPECT_EQ(part->projectPath(), saved);
}

TEST_F(ProjectShellTest, MoviesThatMovedAreFoundWithTheUsersHelpTogether)
{
    fs::create_directories(dir / "cards");
    const std::string a = makeMovie(dir / "cards" / "A.MP4", 2.0), b = makeMovie(dir / "cards" / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    const ProjectChoices mine = edited();
    const std::string saved = (dir / "ride.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(saved));
    // Moves both movies at once, while the project file, which lies outside the folder, stays
    // where it was.
    fs::rename(dir / "cards", dir / "archive");

    QStringList asked;
    // Only ever answers with A's new place; B has to be found from that.
    controller->projectPart()->setFileQuestion([&](const QString& caption, const QString&, bool) {
        asked << caption;
        return QString::fromStdString((dir / "archive" / "A.MP4").string());
    });
    alerts::clearShownKeys();
    // Accepts the alert's offer to look for the movie without a user. It applies to later alerts
    // too, so it is switched off after the open.
    alerts::takeOffersAutomatically(true);
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
    alerts::takeOffersAutomatically(false);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"PROJECT_MOVIE_MISSING_MSG"}) << "B was found beside A";
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(controller->session().choices(), mine);
    // The session must hold the new paths, not those stored in the project.
    EXPECT_EQ(controller->session().moviesInOpeningOrder(),
              (std::vector<std::string>{(dir / "archive" / "A.MP4").string(), (dir / "archive" / "B.MP4").string()}));

    // A movie that is not found opens nothing; a damaged project is named.
    fs::remove(dir / "archive" / "B.MP4");
    alerts::clearShownKeys();
    // An empty answer stands for a user who picks no file.
    controller->projectPart()->setFileQuestion([](const QString&, const QString&, bool) { return QString(); });
    alerts::takeOffersAutomatically(true);
    // A is still in the archive folder, but a project is not opened with only some of its movies.
    EXPECT_EQ(open({saved}), OpeningOutcome::Failed);
    alerts::takeOffersAutomatically(false);
    // Well-formed JSON with the right format name, so it is the version that gets it refused.
    testsupport::writeFile(saved, "{\"format\": \"orbalo-project\", \"version\": 99}");
    alerts::clearShownKeys();
    EXPECT_EQ(open({saved}), OpeningOutcome::Failed);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"PROJECT_UNREADABLE_MSG"});
    // Unlike a kept edit, a project file that cannot be read is left in place, unchanged.
    EXPECT_EQ(testsupport::readFile(saved), "{\"format\": \"orbalo-project\", \"version\": 99}");
}

TEST_F(ProjectShellTest, AMovieThatChangedSinceTheProjectOpensWithAWarning)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    const std::string saved = (dir / "solo.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(saved));
    // Only the modification time moves, by one hour; the content is the same, so the time alone
    // brings the warning.
    fs::last_write_time(a, fs::last_write_time(a) - std::chrono::hours(1));
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
    const QString warning =
        ORBLocalizedString("PROJECT_MOVIE_CHANGED_NOTICE").replace(QStringLiteral("%1"), QStringLiteral("A.MP4"));
    const QStringList notices = controller->notices()->notices();
    EXPECT_TRUE(notices.contains(warning)) << notices.join(QLatin1Char('|')).toStdString();
    // The notice does not stop the opening: the project is still the current one.
    EXPECT_EQ(controller->projectPart()->projectPath(), saved);
}

} // namespace
