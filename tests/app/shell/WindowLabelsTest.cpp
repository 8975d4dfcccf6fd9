// The window's words: one word for one thing in buttons, menus, tool tips and
// undo names, and labels that say what their control does.
#include "ShellFixture.h"

#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/segments/SegmentPanel.h"
#include "app/transport/TransportBar.h"
#include "app/transport/TransportPart.h"
#include "app/views/ImageButton.h"
#include "session/ProjectSession.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>

using namespace orbalo;

namespace {

// Every text a user reads or hears of the window's widgets and menu items.
QStringList windowTexts(QWidget* window)
{
    QStringList texts;
    // The search is recursive and takes in hidden widgets too, so a wrong word in a panel that is
    // not showing at the moment is still found.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
    }
    // Menu items are actions, not widgets, so the loop above does not reach them.
    for (QAction* a : window->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST_F(ShellTest, SegmentsAreCalledSegmentsEverywhere)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4", 3), makeMovie(dir / "B.MP4", 3)};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    // Upper and lower case count alike and the word may stand anywhere in the text, so "scenes"
    // inside a longer tool tip fails as well.
    for (const QString& text : windowTexts(controller->window()))
        EXPECT_FALSE(text.contains(QStringLiteral("Scene"), Qt::CaseInsensitive)) << text.toStdString();

    // A button's edit is undone by the name the button has.
    SegmentPanel* segments = controller->segmentPanel();
    for (auto [id, name] : {std::pair{segmentbuttons::Id::AddSlow, "Add Speed Segment"},
                            std::pair{segmentbuttons::Id::PlayBack, "Add Replay Segment"}}) {
        SCOPED_TRACE(name);
        ImageButton* add = segments->button(id);
        EXPECT_EQ(add->toolTip(), name);
        EXPECT_EQ(add->accessibleName(), name);
        // Stops here if the button is disabled, since the click would then add nothing and the
        // undo names below would belong to some other edit.
        ASSERT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(controller->session().undoStack()->undoText(), name);
        // The Edit menu's item carries the same name after the verb, for example "Undo Add Speed
        // Segment".
        EXPECT_EQ(controller->menus().undo->text(), QStringLiteral("Undo %1").arg(QLatin1String(name)));
        // Takes the new segment out again, so that the replay button in the second round starts
        // from the same segment list as the first; a segment left under the marker can disable an
        // add button.
        controller->session().undoStack()->undo();
    }
}

TEST_F(ShellTest, TheMetersCheckBoxAndTheTimesSayWhatTheyAre)
{
    const auto movies = twoMoviesWithTracks();
    // The fixture hands back fewer than two movies when the footage could not be made, which skips
    // the test instead of failing it.
    if (movies.size() < 2)
        GTEST_SKIP() << "the camera footage could not be made";
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    QCheckBox* meters = controller->rightPanelPart()->panel()->displayGPSCheckbox;
    EXPECT_EQ(meters->text(), "Show Meters");
    EXPECT_EQ(meters->accessibleName(), "Show Meters");
    // The meters are on after opening movies with tracks, so this one click turns them off. The
    // undo name tells what the click did, "Hide Meters", while the box itself is labelled "Show
    // Meters".
    QTest::mouseClick(meters, Qt::LeftButton);
    EXPECT_FALSE(controller->session().overlaysShown());
    EXPECT_EQ(controller->session().undoStack()->undoText(), "Hide Meters");
    // The transport tells the edited movie's times, the meters the recording's.
    TransportBar* bar = controller->transportPart()->bar();
    // Only the beginning is compared, so the test does not depend on what follows the words
    // "Edited Length".
    EXPECT_TRUE(bar->durationTimeTextField->accessibleName().startsWith("Edited Length "));
    EXPECT_TRUE(bar->durationTimeTextField->toolTip().contains("edited movie"));
    // The tool tip has to name the other length too, so that a user who sees two different times
    // can tell which is which.
    EXPECT_TRUE(bar->durationTimeTextField->toolTip().contains("Ride Length"));
}
