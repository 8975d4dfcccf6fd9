// The theme strip and the window's keys: the thumbnails offered per number of
// movies and meters, choosing by click, by Up and Down and from the View menu
// (each an edit), the ends of the list, the keys while text is typed or the
// layout window is open, and the playback keys.
#include "ShellFixture.h"

#include "DemoMovies.h"
#include "PictureDifference.h"

#include "app/launch/Application.h"
#include "app/layout/LayoutWindow.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/ViewMenu.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/segments/SegmentPart.h"
#include "app/themes/ThemeStrip.h"
#include "app/themes/ThemeThumbnail.h"
#include "session/MovieStills.h"
#include "session/ProjectSession.h"
#include "session/SegmentEditing.h"
#include "session/SessionPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

using namespace orbalo;

namespace {

constexpr double kFrame = 1.0 / 30;

bool press(MainWindowController& controller, QWidget* target, int key, Qt::KeyboardModifiers modifiers = {})
{
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return routeWindowKey(controller, target, event);
}

} // namespace

TEST_F(ShellTest, TheThemeStripOffersThumbnailsPerMovieCountAndMeters)
{
    ThemeStrip* strip = controller->themeStrip();
    EXPECT_TRUE(strip->thumbnails().empty()); // nothing open

    ASSERT_EQ(open({makeMovie(dir / "A.MP4")}), OpeningOutcome::Opened);
    EXPECT_EQ(strip->thumbnails().size(), 1u);
    EXPECT_FALSE(strip->showsMeters());
    ASSERT_EQ(open({makeMovie(dir / "B.MP4"), makeMovie(dir / "C.MP4"), makeMovie(dir / "D.MP4")}),
              OpeningOutcome::Opened);
    ASSERT_EQ(strip->thumbnails().size(), 2u);
    EXPECT_EQ(strip->thumbnails()[1]->accessibleName(), "Two Insets");
    EXPECT_EQ(strip->selected(), 0u);

    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    EXPECT_TRUE(strip->showsMeters());
    ASSERT_EQ(strip->thumbnails().size(), 9u);
    EXPECT_EQ(strip->thumbnails()[4]->accessibleName(), "Theme B, One Above the Other");
    EXPECT_TRUE(strip->thumbnails()[0]->isSelecting());
    // The thumbnails are the composed picture with each theme's meters.
    const auto picture = [&](size_t i) { return strip->thumbnails()[i]->grab().toImage(); };
    EXPECT_GT(pictureDifference(picture(0), picture(1)), 0.5);
    EXPECT_GT(pictureDifference(picture(0), picture(3)), 0.5);

    // The title typed in the panel goes to the title plate, in the thumbnails too.
    const QImage untitled = picture(0);
    QLineEdit* title = controller->rightPanelPart()->panel()->titleTextField;
    title->setFocus();
    QTest::keyClicks(title, "Col du Galibier");
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(controller->session().exportDescription().overlays->title, "Col du Galibier");
    EXPECT_TRUE(waitUntil([&] { return pictureDifference(picture(0), untitled) > 0.2; }));

    // Choosing 014 (one above the other, theme B), then hiding the meters:
    // the list without meters shows the same layout, and the theme stays.
    QTest::mouseClick(strip->thumbnails()[4], Qt::LeftButton);
    ProjectSession& session = controller->session();
    EXPECT_EQ(session.layout(), MovieLayout::Stacked);
    EXPECT_EQ(session.theme(), Theme::B);
    QTest::mouseClick(controller->rightPanelPart()->panel()->displayGPSCheckbox, Qt::LeftButton);
    ASSERT_FALSE(session.overlaysShown());
    ASSERT_EQ(strip->thumbnails().size(), 3u);
    EXPECT_EQ(strip->selected(), 1u);
    EXPECT_EQ(session.theme(), Theme::B);
    // A layout without meters keeps the theme last chosen with them.
    QTest::mouseClick(strip->thumbnails()[2], Qt::LeftButton);
    EXPECT_EQ(session.layout(), MovieLayout::PictureInPicture);
    EXPECT_EQ(session.theme(), Theme::B);
    controller->menus().undo->trigger();
    EXPECT_EQ(session.layout(), MovieLayout::Stacked);
    EXPECT_EQ(strip->selected(), 1u);
}

TEST_F(ShellTest, WithFourMoviesEveryThumbnailShowsTheirStills)
{
    const auto footage = testsupport::demoMovies(dir / "four", 4, 2);
    ASSERT_EQ(footage.size(), 4u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    ThemeStrip* strip = controller->themeStrip();
    ASSERT_TRUE(strip->showsMeters());
    ASSERT_EQ(strip->thumbnails().size(), 6u); // the grid and one large with three small, three themes each
    EXPECT_EQ(strip->thumbnails()[0]->accessibleName(), "Theme A, Grid");

    // Each thumbnail as it would look with every still still being decoded:
    // the movies' places drawn as plain boxes.
    const ExportJobDescription job = session.exportDescription();
    const auto placeholders = [&](size_t i) {
        ThemeThumbnailButton button(nullptr);
        button.resize(strip->thumbnails()[i]->size());
        button.setPicture(renderThemeThumbnail(job, {}, strip->choicesShown()[i], true,
                                               QSize(ThemeStrip::kThumbnailWidth, ThemeStrip::kThumbnailWidth * 9 / 16)));
        return button.grab().toImage();
    };
    const auto shown = [&](size_t i) { return strip->thumbnails()[i]->grab().toImage(); };
    // A thumbnail drawn before the stills came has their places as plain boxes.
    const auto allDecoded = [&] {
        for (const QImage& still : session.stills().all())
            if (still.isNull())
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(allDecoded));
    // Once the stills are there, every thumbnail is drawn again with them:
    // inside its frame it differs from its plain boxes, and in the grid each
    // quarter (each movie's place, above the band of the meters) does.
    const auto placesDiffer = [&](size_t i, const QImage& plain) {
        const QImage picture = shown(i);
        const int w = picture.width(), h = picture.height() * 5 / 6;
        std::vector<QRect> places{QRect(8, 8, picture.width() - 16, picture.height() - 16)};
        if (strip->choicesShown()[i].layout == MovieLayout::Grid)
            places.insert(places.end(), {QRect(w / 8, h / 8, w / 4, h / 4), QRect(w * 5 / 8, h / 8, w / 4, h / 4),
                                         QRect(w / 8, h * 5 / 8, w / 4, h / 4), QRect(w * 5 / 8, h * 5 / 8, w / 4, h / 4)});
        for (const QRect& place : places)
            if (testsupport::meanDifference(picture, plain, place) <= 5)
                return false;
        return true;
    };
    for (size_t i = 0; i < strip->thumbnails().size(); ++i) {
        const QImage plain = placeholders(i);
        EXPECT_TRUE(waitUntil([&] { return placesDiffer(i, plain); })) << i;
    }
}

TEST_F(ShellTest, UpAndDownMoveTheThemeChoiceAndStopAtTheEnds)
{
    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    ThemeStrip* strip = controller->themeStrip();
    MainWindow* window = controller->window();
    QUndoStack* edits = session.undoStack();

    // At the first thumbnail Up changes nothing, and the key goes no further.
    ASSERT_EQ(strip->selected(), 0u);
    EXPECT_TRUE(press(*controller, window, Qt::Key_Up));
    EXPECT_EQ(edits->count(), 0);
    EXPECT_EQ(strip->selected(), 0u);
    EXPECT_TRUE(press(*controller, window, Qt::Key_Down));
    EXPECT_EQ(strip->selected(), 1u);
    EXPECT_EQ(session.theme(), Theme::B);
    EXPECT_EQ(edits->count(), 1);
    for (int i = 0; i < 10; ++i)
        press(*controller, window, Qt::Key_Down);
    EXPECT_EQ(strip->selected(), 8u);
    EXPECT_EQ(session.layout(), MovieLayout::PictureInPicture);
    EXPECT_EQ(session.theme(), Theme::C);
    const int atEnd = edits->count();
    press(*controller, window, Qt::Key_Down);
    EXPECT_EQ(edits->count(), atEnd);
    // The chosen thumbnail is scrolled into view.
    const QRect shown = strip->viewport()->rect();
    const QRect last(strip->thumbnails()[8]->mapTo(strip->viewport(), QPoint(0, 0)), strip->thumbnails()[8]->size());
    EXPECT_TRUE(shown.contains(last));

    // While the title is typed the arrows are the field's.
    QLineEdit* title = controller->rightPanelPart()->panel()->titleTextField;
    window->activateWindow();
    title->setFocus();
    EXPECT_FALSE(press(*controller, title, Qt::Key_Up));
    EXPECT_FALSE(press(*controller, title, Qt::Key_Left));
    EXPECT_EQ(strip->selected(), 8u);
    title->clearFocus();

    // While the layout window is open they wait.
    controller->layoutButtonClicked();
    ASSERT_TRUE(controller->layoutWindow()->isOpen());
    EXPECT_FALSE(press(*controller, window, Qt::Key_Up));
    EXPECT_EQ(strip->selected(), 8u);
    controller->layoutWindow()->cancelButtonClicked();
    EXPECT_TRUE(press(*controller, window, Qt::Key_Up));
    EXPECT_EQ(strip->selected(), 7u);
}

TEST_F(ShellTest, TheViewMenuChoosesThemesAndLayoutsAndShowsTheOverlays)
{
    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    ViewMenu* view = controller->viewMenu();
    ASSERT_EQ(view->themes().size(), 3u);
    EXPECT_TRUE(view->themes()[0]->isChecked());
    EXPECT_EQ(view->showMeters()->text(), "Show Overlays");
    // Two movies: their three layouts, and no others.
    for (size_t i = 0; i < view->layouts().size(); ++i)
        EXPECT_EQ(view->layouts()[i]->isVisible(), i <= 2) << i;
    view->themes()[2]->trigger();
    EXPECT_EQ(session.theme(), Theme::C);
    view->layouts()[1]->trigger();
    EXPECT_EQ(session.layout(), MovieLayout::Stacked);
    EXPECT_EQ(controller->themeStrip()->selected(), 5u); // theme C, one above the other
    // Show Overlays mirrors the panel's check box both ways.
    QCheckBox* box = controller->rightPanelPart()->panel()->displayGPSCheckbox;
    view->showMeters()->trigger();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(view->themes()[0]->isEnabled()); // no meters, no theme to choose
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(view->showMeters()->isChecked());
    controller->menus().undo->trigger();
    EXPECT_FALSE(view->showMeters()->isChecked());
}

TEST_F(ShellTest, TheWindowsKeysSeekStepAndMoveTheCurrentSegment)
{
    ASSERT_EQ(open({makeMovie(dir / "A.MP4", 3.0)}), OpeningOutcome::Opened);
    controller->showWindow();
    MainWindow* window = controller->window();
    SessionPreview& preview = controller->preview();
    const double length = controller->session().timelineLength();
    ASSERT_GT(length, 1.0);

    EXPECT_TRUE(press(*controller, window, Qt::Key_End));
    EXPECT_DOUBLE_EQ(preview.currentTime(), length);
    EXPECT_TRUE(press(*controller, window, Qt::Key_Home));
    EXPECT_DOUBLE_EQ(preview.currentTime(), 0.0);
    press(*controller, window, Qt::Key_Comma); // not before the start
    EXPECT_DOUBLE_EQ(preview.currentTime(), 0.0);
    press(*controller, window, Qt::Key_Period);
    press(*controller, window, Qt::Key_Period);
    EXPECT_NEAR(preview.currentTime(), 2.0 / 30, 1e-9);
    press(*controller, window, Qt::Key_Comma);
    EXPECT_NEAR(preview.currentTime(), 1.0 / 30, 1e-9);

    press(*controller, window, Qt::Key_L);
    EXPECT_TRUE(preview.isPlaying());
    const double playingAt = preview.currentTime();
    press(*controller, window, Qt::Key_Period); // frame steps only while paused
    EXPECT_GE(preview.currentTime(), playingAt);
    press(*controller, window, Qt::Key_K);
    EXPECT_FALSE(preview.isPlaying());

    // The segment keys move the current segment or its edges by a frame,
    // and are handed on to their widget; without a current segment they do nothing.
    ProjectSession& session = controller->session();
    const size_t edits = session.undoStack()->count();
    EXPECT_FALSE(press(*controller, window, Qt::Key_Right));
    EXPECT_TRUE(session.choices().segments.empty());
    EXPECT_EQ(session.undoStack()->count(), edits);
    SegmentEditing& editing = controller->segmentPart()->editing();
    editing.setMarker(0.5); // room on both sides of the segment it adds
    ASSERT_TRUE(editing.addSpeedSegment());
    const Span added = session.choices().segments.at(0).span;
    ASSERT_LT(added.end + kFrame, length);
    EXPECT_FALSE(press(*controller, window, Qt::Key_Right));
    Span moved = session.choices().segments.at(0).span;
    EXPECT_NEAR(moved.start, added.start + kFrame, 1e-9);
    EXPECT_NEAR(moved.length(), added.length(), 1e-9);
    EXPECT_FALSE(press(*controller, window, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
    const Span trimmed = session.choices().segments.at(0).span;
    EXPECT_NEAR(trimmed.start, moved.start, 1e-9);
    EXPECT_NEAR(trimmed.end, moved.end - kFrame, 1e-9);
    EXPECT_FALSE(press(*controller, window, Qt::Key_Right, Qt::ControlModifier));
    EXPECT_NEAR(session.choices().segments.at(0).span.start, trimmed.start + kFrame, 1e-9);
}
