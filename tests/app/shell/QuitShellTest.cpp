// Every way of quitting (Ctrl+Q, File > Quit, the close box, the end of the
// desktop session) asks the same question about a named project's unsaved
// changes, and goes only when the answer lets it: a saved project goes without
// a question, Cancel stays, Save saves first, Don't Save goes without saving.
#include "ShellFixture.h"

#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/projects/ProjectPart.h"
#include "session/KeptProjects.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace orbalo;

// Exported by Qt's GUI library but declared in no public header, so the test declares it itself;
// the signature has to match the Qt linked.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

enum class QuitPath { CtrlQ, FileQuit, CloseBox, SessionEnd };

const char* nameOf(QuitPath path)
{
    switch (path) {
    case QuitPath::CtrlQ: return "Ctrl+Q";
    case QuitPath::FileQuit: return "File > Quit";
    case QuitPath::CloseBox: return "the close box";
    case QuitPath::SessionEnd: return "the end of the desktop session";
    }
    return "";
}

// Runs 4 ways times 4 cases, 16 rounds, on one open project, so each round has to restore the
// window and the saved state that the one before may have changed.
TEST_F(ShellTest, EveryWayOfQuittingAsksTheSameQuestionAboutUnsavedChanges)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    ProjectPart* part = controller->projectPart();
    const std::string saved = (dir / "solo.orbalo").string();
    MainWindow* window = controller->window();

    // Whether the program goes: the window closed and said so, or the desktop session may end.
    const auto quitBy = [&](QuitPath path) {
        // A new spy for each call, so the count starts at zero and a quit from an earlier round
        // can't be mistaken for this one.
        QSignalSpy quit(controller.get(), &MainWindowController::quitRequested);
        switch (path) {
        case QuitPath::CtrlQ:
            // Window shortcuts fire only in the active window, so without the activation the key
            // below would reach no action.
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            qt_sendShortcutOverrideEvent(window->windowHandle(), 0, Qt::Key_Q, Qt::ControlModifier,
                                         QStringLiteral("q"), false, 1);
            break;
        case QuitPath::FileQuit: controller->menus().quit->trigger(); break;
        case QuitPath::CloseBox: window->close(); break;
        // Returns before the check below: here the answer is the return value, and neither the
        // signal nor a closed window is looked at.
        case QuitPath::SessionEnd: return controller->mayEndSession(true);
        }
        // Both sides must agree: after Cancel the count is 0 and the window is still visible, so
        // false equals false.
        EXPECT_EQ(quit.count() == 1, !window->isVisible()) << "the window closes when the program goes";
        return quit.count() == 1;
    };

    using Answer = ProjectPart::SaveAnswer;
    struct Case {
        const char* state;
        bool unsaved;
        Answer answer;
        bool asked, goes;
    };
    // The saved case carries Cancel on purpose: if the question were asked after all, that answer
    // would be handed back and counted.
    const Case cases[] = {
        {"saved", false, Answer::Cancel, false, true},
        {"unsaved, Cancel", true, Answer::Cancel, true, false},
        {"unsaved, Save", true, Answer::Save, true, true},
        {"unsaved, Don't Save", true, Answer::Discard, true, true},
    };
    int round = 0;
    for (QuitPath path : {QuitPath::CtrlQ, QuitPath::FileQuit, QuitPath::CloseBox, QuitPath::SessionEnd}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(path)) + ", " + c.state);
            // A round that closed the window leaves it hidden for the next one.
            if (!window->isVisible())
                controller->showWindow();
            // Also writes out an edit left by a Cancel or Don't Save round, so each round starts
            // with nothing unsaved.
            ASSERT_TRUE(part->saveProject(saved));
            // A new number each round, "Title 1" to "Title 16", so a title already in the file
            // can't pass for this round's.
            const std::string title = "Title " + std::to_string(++round);
            if (c.unsaved)
                controller->session().setTitle(title);
            int asked = 0;
            part->setSaveQuestion([&](const QString&) {
                ++asked;
                return c.answer;
            });
            EXPECT_EQ(quitBy(path), c.goes);
            EXPECT_EQ(asked, c.asked ? 1 : 0);
            if (c.unsaved) {
                // Compares two truths: only Save may put the new title in the file; after the
                // other two answers it must differ.
                EXPECT_EQ(projectfile::read(saved).project->choices.title == title, c.answer == Answer::Save);
            }
        }
    }
}

TEST_F(ShellTest, EndingTheDesktopSessionWithoutAskingKeepsTheEdit)
{
    const std::string a = makeMovie(dir / "A.MP4", 2.0);
    ASSERT_EQ(open({a}), OpeningOutcome::Opened);
    const std::string saved = (dir / "solo.orbalo").string();
    ASSERT_TRUE(controller->projectPart()->saveProject(saved));
    controller->session().setTitle("Unsaved");
    int asked = 0;
    controller->projectPart()->setSaveQuestion([&](const QString&) {
        ++asked;
        return ProjectPart::SaveAnswer::Cancel;
    });
    // Cancel would be the answer if the question came, so true here together with a zero count
    // shows it was skipped.
    EXPECT_TRUE(controller->mayEndSession(false));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(controller->projectPart()->keeper().pending());
    // Read without waiting, since nothing may be pending any more once mayEndSession has returned.
    const auto kept = projectfile::read(keptprojects::pathForProject(saved));
    ASSERT_TRUE(kept.project) << kept.problem;
    EXPECT_EQ(kept.project->choices.title, "Unsaved");
}

} // namespace
