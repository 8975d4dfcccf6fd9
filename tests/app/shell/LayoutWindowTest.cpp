// The layout window over the open movies: dragging tiles onto each other, the
// tiles' buttons, OK as one edit that undo takes back, Cancel, refused drops;
// and the right-hand panel's swap with the track choice.
#include "ShellFixture.h"
#include "DemoMovies.h"

#include "app/layout/LayoutTile.h"
#include "app/layout/LayoutWindow.h"
#include "app/launch/Application.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/views/RightPanelView.h"
#include "session/ProjectSession.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace orbalo;

namespace {

// A drag carrying the data entering the tile and dropped there: whether the tile took it.
bool dropOnto(LayoutTile* tile, const QMimeData& data)
{
    const QPoint centre = tile->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &enter);
    const bool entered = enter.isAccepted();
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &drop);
    return entered && drop.isAccepted();
}

bool dragTile(LayoutWindow* window, size_t from, size_t to)
{
    QMimeData data;
    layoutwindow::writeTileDrag(data, from, window->identity());
    return dropOnto(window->tiles().at(to), data);
}

std::vector<size_t> tileMovies(const LayoutWindow* window)
{
    std::vector<size_t> movies;
    for (const auto& t : window->arrangement().tiles)
        movies.push_back(t.movie);
    return movies;
}

} // namespace

TEST_F(ShellTest, DraggingTileTwoOntoTileZeroAndOKIsOneEditThatUndoTakesBack)
{
    const auto footage = testsupport::demoMovies(dir / "footage", 3, 2);
    ASSERT_EQ(footage.size(), 3u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    RightPanelView* panel = controller->rightPanelPart()->view();
    QPushButton* layoutButton = controller->rightPanelPart()->panel()->btnChangeLayout;
    ASSERT_TRUE(layoutButton->isEnabled());
    const ProjectChoices start = session.choices();
    const int edits = session.undoStack()->count();
    ASSERT_EQ(session.mainGPS(), 0u);
    const QImage bright = panel->grab().toImage();

    QTest::mouseClick(layoutButton, Qt::LeftButton);
    LayoutWindow* window = controller->layoutWindow();
    ASSERT_TRUE(window->isOpen());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(panel->isDisabled());
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.4);
    EXPECT_GT(pictureDifference(panel->grab().toImage(), bright), 2.0); // drawn greyed out
    EXPECT_FALSE(layoutButton->isEnabled());
    ASSERT_EQ(window->tiles().size(), 3u);
    EXPECT_EQ(window->tiles()[0]->accessibleName(), "Movie A, place 1");
    EXPECT_EQ(window->tiles()[2]->gpsButton()->accessibleName(), "Track of Movie C");
    EXPECT_TRUE(window->tiles()[0]->look().mainGPS);
    // The tiles lie inside the window, below its text and above OK and Cancel.
    for (LayoutTile* tile : window->tiles()) {
        EXPECT_TRUE(window->rect().contains(tile->geometry())) << tile->accessibleName().toStdString();
        EXPECT_LT(tile->geometry().bottom(), window->okButton()->geometry().top());
    }
    EXPECT_LT(window->okButton()->geometry().right(), window->width() / 2);
    EXPECT_GT(window->cancelButton()->geometry().left(), window->width() / 2);

    // The theme keys wait while the window is open.
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(routeWindowKey(*controller, window, down));
    EXPECT_EQ(session.choices(), start);

    ASSERT_TRUE(dragTile(window, 2, 0));
    EXPECT_EQ(tileMovies(window), (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(window->tiles()[0]->look().letter, "C");
    EXPECT_TRUE(window->tiles()[2]->look().mainGPS); // the track's tile moved
    EXPECT_EQ(session.choices(), start);             // nothing happens before OK

    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(panel->isDisabled());
    EXPECT_TRUE(layoutButton->isEnabled());
    EXPECT_LT(pictureDifference(panel->grab().toImage(), bright), 2.0);
    EXPECT_EQ(session.moviePaths(), (std::vector<std::string>{footage[2], footage[1], footage[0]}));
    EXPECT_EQ(session.mainGPS(), 2u); // the track stays with its movie
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    EXPECT_EQ(controller->menus().undo->text(), "Undo Arrange Movies");

    controller->menus().undo->trigger();
    EXPECT_EQ(session.choices(), start);
    EXPECT_EQ(session.moviePaths(), footage);
}

TEST_F(ShellTest, CancelAfterSeveralDragsAndMirroringRestoresTheArrangement)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4"),
                                             makeMovie(dir / "C.MP4")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    session.setMirrored(1, true);
    const ProjectChoices start = session.choices();
    const int edits = session.undoStack()->count();
    controller->layoutButtonClicked();
    LayoutWindow* window = controller->layoutWindow();
    ASSERT_TRUE(window->isOpen());
    const auto opened = window->arrangement();
    EXPECT_TRUE(window->tiles()[1]->look().mirrored);
    // Movies without tracks have no track button.
    EXPECT_TRUE(window->tiles()[0]->gpsButton()->isHidden());

    ASSERT_TRUE(dragTile(window, 0, 1));
    ASSERT_TRUE(dragTile(window, 2, 0));
    QTest::mouseClick(window->tiles()[2]->mirrorButton(), Qt::LeftButton);
    QTest::mouseClick(window->tiles()[0]->soundButton(), Qt::LeftButton);
    EXPECT_EQ(tileMovies(window), (std::vector<size_t>{2, 0, 1}));
    EXPECT_FALSE(window->tiles()[2]->look().mirrored);
    EXPECT_EQ(window->arrangement().soundMovie, 2u);
    QTest::keyClick(window->tiles()[0], Qt::Key_Right); // the drag from the keyboard
    EXPECT_EQ(tileMovies(window), (std::vector<size_t>{0, 2, 1}));
    QTest::keyClick(window->tiles()[0], Qt::Key_Left); // the first tile has none before it
    EXPECT_EQ(tileMovies(window), (std::vector<size_t>{0, 2, 1}));

    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(controller->rightPanelPart()->view()->isDisabled());
    EXPECT_EQ(window->arrangement(), opened);
    EXPECT_EQ(session.choices(), start);
    EXPECT_EQ(session.undoStack()->count(), edits);

    // Opened again (from the View menu), it shows the session as it is; Escape cancels too.
    ASSERT_TRUE(controller->arrangeMoviesAction()->isEnabled());
    controller->arrangeMoviesAction()->trigger();
    EXPECT_EQ(window->arrangement(), opened);
    EXPECT_TRUE(window->tiles()[1]->look().mirrored);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(session.choices(), start);
}

// A tile's buttons act the same whatever reaches them: a screen reader's
// "Press" and "Toggle" choose the sound and mirror like a click, the other
// tile's tick goes, and OK applies them.
TEST_F(ShellTest, TileButtonsActOnAccessibilityActionsAsOnClicks)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    ASSERT_EQ(session.mainSound(), 0u);
    ASSERT_FALSE(session.isMirrored(1));
    for (const QString& action : {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        controller->layoutButtonClicked();
        LayoutWindow* window = controller->layoutWindow();
        ASSERT_TRUE(window->isOpen());
        const size_t other = session.mainSound() == 0 ? 1 : 0;
        const bool mirrored = session.isMirrored(other);
        const auto act = [&](QToolButton* button) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(face && face->actionInterface());
            if (face->actionInterface()->actionNames().contains(action))
                face->actionInterface()->doAction(action);
            else // a checkable button offers "Toggle" alone
                face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        act(window->tiles()[other]->soundButton());
        act(window->tiles()[other]->mirrorButton());
        ASSERT_TRUE(waitUntil([&] { return window->arrangement().soundMovie == other; }));
        EXPECT_TRUE(window->tiles()[other]->soundButton()->isChecked());
        EXPECT_FALSE(window->tiles()[1 - other]->soundButton()->isChecked()); // one tick only
        EXPECT_EQ(window->tiles()[other]->look().mirrored, !mirrored);
        EXPECT_EQ(window->tiles()[other]->mirrorButton()->isChecked(), !mirrored);
        // Toggling the main sound's button again keeps it the main sound, ticked.
        act(window->tiles()[other]->soundButton());
        QTest::qWait(300); // a press clicks after 100 ms
        EXPECT_EQ(window->arrangement().soundMovie, other);
        EXPECT_TRUE(window->tiles()[other]->soundButton()->isChecked());
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        EXPECT_FALSE(window->isOpen());
        EXPECT_EQ(session.mainSound(), other);
        EXPECT_EQ(session.isMirrored(other), !mirrored);
    }
}

TEST_F(ShellTest, TheLayoutWindowRefusesDropsFromElsewhere)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    controller->layoutButtonClicked();
    LayoutWindow* window = controller->layoutWindow();
    ASSERT_TRUE(window->isOpen());
    const auto opened = window->arrangement();
    LayoutTile* target = window->tiles().at(0);

    QMimeData image; // another program's picture
    image.setImageData(QImage(16, 16, QImage::Format_RGB32));
    EXPECT_FALSE(dropOnto(target, image));
    QMimeData number; // a place written as text
    number.setText(QStringLiteral("1"));
    EXPECT_FALSE(dropOnto(target, number));
    QMimeData otherWindow; // a tile of another window
    layoutwindow::writeTileDrag(otherWindow, 1, QByteArray("another window"));
    EXPECT_FALSE(dropOnto(target, otherWindow));
    QMimeData beyond; // a tile this window does not have
    layoutwindow::writeTileDrag(beyond, 5, window->identity());
    EXPECT_FALSE(dropOnto(target, beyond));
    QMimeData itself; // a tile dropped on itself
    layoutwindow::writeTileDrag(itself, 0, window->identity());
    EXPECT_FALSE(dropOnto(target, itself));
    EXPECT_FALSE(target->isHighlighted());
    EXPECT_EQ(window->arrangement(), opened);
    QTest::keyClick(window, Qt::Key_Return); // OK without a change: no edit
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(controller->session().undoStack()->count(), 0);
}

TEST_F(ShellTest, TheSwapCarriesTheTrackChoiceToTheOtherCellWhenItCan)
{
    // Both movies have tracks, the choice is A: after the swap it is B, and the
    // sound column flips.
    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    ASSERT_EQ(panel->getSelectedGPSIndex(), 0);
    QTest::mouseClick(panel->selectMirrorView1->mirrorButton(), Qt::LeftButton);
    QTest::mouseClick(panel->swapMovieButton, Qt::LeftButton);
    EXPECT_EQ(panel->getSelectedGPSIndex(), 1);
    EXPECT_TRUE(panel->soundCellB->isChecked());
    EXPECT_FALSE(panel->selectMirrorView1->mirrorButton()->isChecked());
    EXPECT_TRUE(panel->selectMirrorView2->mirrorButton()->isChecked());

    // Only movie A has a track and the choice is A: after the swap cell B is
    // the enabled one and the choice is B.
    const std::vector<std::string> mixed = {footage[0], makeMovie(dir / "plain.MP4", 3.0)};
    ASSERT_EQ(open(mixed), OpeningOutcome::Opened);
    ASSERT_EQ(panel->getSelectedGPSIndex(), 0);
    ASSERT_FALSE(panel->gpsCellB->isEnabled());
    QTest::mouseClick(panel->swapMovieButton, Qt::LeftButton);
    EXPECT_FALSE(panel->gpsCellA->isEnabled());
    EXPECT_TRUE(panel->gpsCellB->isEnabled());
    EXPECT_EQ(panel->getSelectedGPSIndex(), 1);
    EXPECT_EQ(controller->session().mainGPS(), 1u);
}
