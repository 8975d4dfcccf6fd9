// Projects in the window: the last edit of the same movies comes back (in any
// order) with a quiet notice and "Start Over", which is itself undone; a
// project saved as a file names the window and is offered to be saved before
// it is left with changes; a project whose movies moved finds them with the
// user's help, and keeps where they are now. A named project's edit is kept
// apart and offered when the project opens again after the program ended
// without saving; when some of its movies cannot open, the others open with
// the project's edits.
#include "ShellFixture.h"

#include "app/dialogs/Alerts.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/notices/NoticeBar.h"
#include "app/projects/ProjectPart.h"
#include "common/Localization.h"
#include "session/KeptProjects.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>

using namespace orbalo;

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
    ASSERT_TRUE(waitUntil([&] { return !controller->projectPart()->keeper().pending(); }));

    // The same movies in the other order, from the open dialog, a drop or the arguments alike.
    ASSERT_EQ(open({b, a}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->session().choices(), mine);
    EXPECT_EQ(controller->session().undoStack()->count(), 0);
    NoticeBar* notices = controller->notices();
    EXPECT_TRUE(notices->notices().contains(localizedText("KEPT_EDIT_RESTORED_NOTICE")));
    ASSERT_TRUE(notices->actionButton()->isVisible());
    EXPECT_EQ(notices->actionButton()->accessibleName(), localizedText("START_OVER_BTN"));

    notices->actionButton()->click();
    ProjectChoices startedOver = fresh;
    startedOver.theme = mine.theme; // the theme chosen last stays for the next movies opened
    EXPECT_EQ(controller->session().choices(), startedOver);
    EXPECT_FALSE(notices->isVisible());
    EXPECT_EQ(controller->session().undoStack()->undoText(), QStringLiteral("Start Over"));
    controller->session().undoStack()->undo();
    EXPECT_EQ(controller->session().choices(), mine);
}

TEST_F(ProjectShellTest, AnUnreadableKeptEditIsSetAsideAndTheMoviesOpenFresh)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    const std::string kept = keptprojects::pathFor({a});
    testsupport::writeFile(kept, "{ damaged");
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    EXPECT_TRUE(fs::exists(kept + ".bad"));
    EXPECT_EQ(controller->session().choices(), controller->session().openedChoices());
    EXPECT_TRUE(controller->notices()->notices().contains(localizedText("KEPT_EDIT_SET_ASIDE_NOTICE")));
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
    EXPECT_TRUE(controller->window()->windowTitle().startsWith(QStringLiteral("ride[*]")));
    EXPECT_FALSE(controller->window()->isWindowModified());

    controller->session().setTitle("Changed");
    EXPECT_TRUE(controller->window()->isWindowModified());
    int asked = 0;
    part->setSaveQuestion([&](const QString& name) {
        ++asked;
        EXPECT_EQ(name, QStringLiteral("ride"));
        return ProjectPart::SaveAnswer::Cancel;
    });
    // Cancel keeps the window and the project as they are.
    EXPECT_FALSE(part->mayLeaveProject());
    EXPECT_EQ(asked, 1);
    part->setSaveQuestion([&](const QString&) { return ProjectPart::SaveAnswer::Save; });
    EXPECT_TRUE(part->mayLeaveProject());
    EXPECT_FALSE(controller->window()->isWindowModified());
    EXPECT_EQ(projectfile::read(saved).project->choices.title, "Changed");

    // Opening the project file (File > Open, a drop or an argument) gives the same edit back.
    controller->session().setTitle("Not saved");
    part->setSaveQuestion([&](const QString&) { return ProjectPart::SaveAnswer::Discard; });
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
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
    fs::rename(dir / "cards", dir / "archive");

    QStringList asked;
    controller->projectPart()->setFileQuestion([&](const QString& caption, const QString&, bool) {
        asked << caption;
        return QString::fromStdString((dir / "archive" / "A.MP4").string());
    });
    alerts::clearShownKeys();
    alerts::takeOffersAutomatically(true);
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
    alerts::takeOffersAutomatically(false);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"PROJECT_MOVIE_MISSING_MSG"}) << "B was found beside A";
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(controller->session().choices(), mine);
    EXPECT_EQ(controller->session().moviesInOpeningOrder(),
              (std::vector<std::string>{(dir / "archive" / "A.MP4").string(), (dir / "archive" / "B.MP4").string()}));

    // A movie that is not found opens nothing; a damaged project is named. (Found elsewhere, the movies
    // made the project changed: leaving it asks first.)
    int askedToSave = 0;
    controller->projectPart()->setSaveQuestion([&](const QString&) {
        ++askedToSave;
        return ProjectPart::SaveAnswer::Discard;
    });
    fs::remove(dir / "archive" / "B.MP4");
    alerts::clearShownKeys();
    controller->projectPart()->setFileQuestion([](const QString&, const QString&, bool) { return QString(); });
    alerts::takeOffersAutomatically(true);
    EXPECT_EQ(open({saved}), OpeningOutcome::Failed);
    alerts::takeOffersAutomatically(false);
    EXPECT_EQ(askedToSave, 1);
    testsupport::writeFile(saved, "{\"format\": \"orbalo-project\", \"version\": 99}");
    alerts::clearShownKeys();
    EXPECT_EQ(open({saved}), OpeningOutcome::Failed);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"PROJECT_UNREADABLE_MSG"});
    EXPECT_EQ(testsupport::readFile(saved), "{\"format\": \"orbalo-project\", \"version\": 99}");
}

TEST_F(ProjectShellTest, AMovieThatChangedSinceTheProjectOpensWithAWarning)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    const std::string saved = (dir / "solo.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(saved));
    fs::last_write_time(a, fs::last_write_time(a) - std::chrono::hours(1));
    ASSERT_EQ(open({saved}), OpeningOutcome::Opened);
    const QString warning =
        localizedText("PROJECT_MOVIE_CHANGED_NOTICE").replace(QStringLiteral("%1"), QStringLiteral("A.MP4"));
    const QStringList notices = controller->notices()->notices();
    EXPECT_TRUE(notices.contains(warning)) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(controller->projectPart()->projectPath(), saved);
}

TEST_F(ProjectShellTest, ANamedProjectsEditIsOfferedWhenItOpensAfterTheProgramEnded)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0), b = makeMovie(dir / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    const std::string ride = (dir / "ride.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(ride));
    const ProjectChoices saved = controller->session().choices();
    const ProjectChoices mine = edited();
    ASSERT_TRUE(waitUntil([&] { return !controller->projectPart()->keeper().pending(); }));
    const std::string kept = keptprojects::pathForProject(ride);
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(keptprojects::pathFor({a, b}))) << "the movies without the project keep nothing of it";

    // The program ends without a question (killed: the edit was kept a second after it was made).
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
    // The movies without the project open as they are, and leave the project's kept edit alone.
    const std::string keptEdit = testsupport::readFile(kept);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->session().choices(), controller->session().openedChoices());
    controller->session().setTitle("Movies alone");
    controller->projectPart()->flush();
    EXPECT_EQ(testsupport::readFile(kept), keptEdit);

    ASSERT_EQ(open({ride}), OpeningOutcome::Opened);
    ProjectPart* part = controller->projectPart();
    EXPECT_EQ(part->projectPath(), ride);
    EXPECT_EQ(controller->session().choices(), mine);
    EXPECT_TRUE(part->hasUnsavedChanges());
    EXPECT_TRUE(controller->window()->isWindowModified());
    NoticeBar* notices = controller->notices();
    EXPECT_TRUE(notices->notices().contains(localizedText("KEPT_EDIT_RESTORED_NOTICE")));
    ASSERT_TRUE(notices->actionButton()->isVisible());
    EXPECT_EQ(notices->actionButton()->accessibleName(), localizedText("START_OVER_BTN"));
    // Start Over goes back to the project as it was saved, as an edit that is undone.
    notices->actionButton()->click();
    EXPECT_EQ(controller->session().choices(), saved);
    controller->session().undoStack()->undo();
    EXPECT_EQ(controller->session().choices(), mine);

    // Saved: nothing newer is kept, and the project opens as saved with no notice.
    ASSERT_TRUE(part->saveProject(ride));
    EXPECT_FALSE(fs::exists(kept));
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
    ASSERT_EQ(open({ride}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->session().choices(), mine);
    EXPECT_FALSE(controller->projectPart()->hasUnsavedChanges());
    EXPECT_FALSE(controller->notices()->notices().contains(localizedText("KEPT_EDIT_RESTORED_NOTICE")));

    // Changes left without saving on purpose are not offered again.
    controller->session().setTitle("Let go");
    controller->projectPart()->setSaveQuestion([](const QString&) { return ProjectPart::SaveAnswer::Discard; });
    EXPECT_TRUE(controller->requestQuit());
    EXPECT_FALSE(fs::exists(kept));
}

TEST_F(ProjectShellTest, AMovieFoundElsewhereMarksTheProjectChangedAndIsNotAskedForAgain)
{
    fs::create_directories(dir / "cards");
    const std::string a = makeMovie(dir / "cards" / "A.MP4", 2.0), b = makeMovie(dir / "cards" / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    const ProjectChoices mine = edited();
    const std::string ride = (dir / "ride.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(ride));
    fs::rename(dir / "cards", dir / "archive");
    const std::vector<std::string> moved{(dir / "archive" / "A.MP4").string(), (dir / "archive" / "B.MP4").string()};

    int asked = 0;
    const auto findIn = [&](MainWindowController& c) {
        c.projectPart()->setFileQuestion([&](const QString&, const QString&, bool) {
            ++asked;
            return QString::fromStdString(moved[0]);
        });
    };
    findIn(*controller);
    alerts::takeOffersAutomatically(true);
    ASSERT_EQ(open({ride}), OpeningOutcome::Opened);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(controller->projectPart()->hasUnsavedChanges()) << "the project does not say where the movies are";
    EXPECT_TRUE(controller->window()->isWindowModified());
    // Where they are is kept at once, without an edit.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(keptprojects::pathForProject(ride)); }));

    // The program ended without saving: the project opens again without asking.
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
    findIn(*controller);
    ASSERT_EQ(open({ride}), OpeningOutcome::Opened);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(controller->session().moviesInOpeningOrder(), moved);
    EXPECT_EQ(controller->session().choices(), mine);
    EXPECT_TRUE(controller->projectPart()->hasUnsavedChanges());

    // Saved: the project file itself says where the movies are.
    ASSERT_TRUE(controller->projectPart()->saveProject(ride));
    EXPECT_FALSE(controller->window()->isWindowModified());
    controller = std::make_unique<MainWindowController>(SessionServices::own());
    controller->showWindow();
    findIn(*controller);
    ASSERT_EQ(open({ride}), OpeningOutcome::Opened);
    alerts::takeOffersAutomatically(false);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(controller->session().moviesInOpeningOrder(), moved);
    EXPECT_FALSE(controller->projectPart()->hasUnsavedChanges());
}

TEST_F(ProjectShellTest, TheOthersOfAProjectOpenWithItsEditsAndANotice)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0), b = makeMovie(dir / "B.MP4", 2.0);
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    ProjectSession& s = controller->session();
    s.setMirrored(0, true);
    s.setTitle("Morning ride");
    ProjectChoices c = s.choices();
    c.segments = {Segment::speed({0.2, 0.8}, {0.5f, "x1/2"})};
    s.edit(QStringLiteral("Add Speed Scene"), c);
    const std::string ride = (dir / "ride.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(ride));
    const std::string project = testsupport::readFile(ride);
    // B is replaced by a file without pictures: the project cannot open whole.
    fs::remove(b);
    makeMovie(b, 2.0, false, true);

    QSignalSpy ready(controller.get(), &MainWindowController::playersReady);
    alerts::takeOffersAutomatically(true); // "Open the Others"
    EXPECT_EQ(open({ride}), OpeningOutcome::Failed);
    alerts::takeOffersAutomatically(false);
    ASSERT_TRUE(waitUntil([&] { return !ready.isEmpty() && !controller->isOpening(); }));
    ASSERT_EQ(s.moviesInOpeningOrder(), std::vector<std::string>{a});
    EXPECT_EQ(s.choices().mirrored, std::vector<bool>{true});
    EXPECT_EQ(s.title(), "Morning ride");
    EXPECT_EQ(s.choices().segments, c.segments);
    const QString notice = localizedText("PROJECT_OTHERS_KEPT_NOTICE")
                               .replace(QStringLiteral("%1"), QStringLiteral("ride"))
                               .replace(QStringLiteral("%2"), QStringLiteral("B.MP4"));
    EXPECT_TRUE(controller->notices()->notices().contains(notice))
        << controller->notices()->notices().join(QLatin1Char('|')).toStdString();
    // The window holds fewer movies than the project: saving goes elsewhere, and the file stays as it was.
    EXPECT_TRUE(controller->projectPart()->projectPath().empty());
    controller->projectPart()->flush();
    EXPECT_EQ(testsupport::readFile(ride), project);
}

} // namespace
