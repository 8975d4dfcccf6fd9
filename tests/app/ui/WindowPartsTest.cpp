// The main window's parts: frames, the right-hand panel per movie count, the
// segment panel's buttons and rate list, the artwork, the menus and the players.
#include "app/artwork/ButtonArtwork.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindowGeometry.h"
#include "app/mainwindow/MainWindow.h"
#include "app/notices/NoticeBar.h"
#include "app/preview/PlayerContainer.h"
#include "app/rightpanel/RightPanel.h"
#include "app/segments/SegmentPanel.h"
#include "app/segments/TimecodeField.h"
#include "app/views/ImageButton.h"
#include "app/views/RateButton.h"
#include "app/views/WidgetGeometry.h"
#include "common/Localization.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace orbalo;

using namespace mainwindowgeometry;

// Rects here have their origin at the bottom left. Both the no-screen case and the panel frame
// follow from plain arithmetic on the sizes given.
TEST(MainWindowFrame, CentredOnTheScreenAtItsFirstSize)
{
    // Half of what the window leaves free goes to each side: (1920 - 1010) / 2 = 455 across and
    // (1080 - 702) / 2 = 189 up.
    EXPECT_EQ(initialWindowFrame(Rect{0, 0, 1920, 1080}), (Rect{455, 189, 1010, 702}));
    // Without a screen the window is centred on a point at the origin, as if the screen had no
    // size, so the offsets are minus half the window: -1010 / 2 = -505 and -702 / 2 = -351.
    EXPECT_EQ(initialWindowFrame(std::nullopt), (Rect{-505, -351, 1010, 702}));
    // The panel is 243 wide and keeps to the right edge over the full content height: 1010 - 243 =
    // 767.
    EXPECT_EQ(oneLayoutPanelFrame({1010, 680}), (Rect{767, 0, 243, 680}));
}

TEST(MainWindowFrame, RouteMapSitsAtItsFractionsOfTheSixteenByNineFrame)
{
    // The ratio is the 32-bit float 1.7777778, so the frame is 16:9 within a hair.
    const Rect full = routeMapFrame({1920, 1080});
    // The fractions are 19/24 and 17/27 for the origin, 25/96 and 10/27 for the size. On 1920 by
    // 1080 they give 1520, 680, 500 and 400. Since 17/27 + 10/27 = 1 and y runs upwards, the map
    // touches the top of the frame.
    EXPECT_NEAR(full.x, 1520, 1e-3);
    EXPECT_NEAR(full.y, 680, 1e-3);
    EXPECT_NEAR(full.width, 500, 1e-3);
    EXPECT_NEAR(full.height, 400, 1e-3);
    // A wider container: the 16:9 frame is centred, the map keeps to it.
    const Rect wide = routeMapFrame({1000, 450});
    // At a height of 450 the 16:9 frame is 800 wide, which leaves (1000 - 800) / 2 = 100 on each
    // side. That margin shifts x but does not enter the map's size.
    EXPECT_NEAR(wide.x, 100 + 800 * 19.0 / 24, 0.01);
    EXPECT_NEAR(wide.y, 450 * 17.0 / 27, 0.01);
    EXPECT_NEAR(wide.width, 800 * 25.0 / 96, 0.01);
    EXPECT_NEAR(wide.height, 450 * 10.0 / 27, 0.01);
}

TEST(RightPanel, ShowsWhatTheMovieCountAndTracksCallFor)
{
    // One row per mix of movies; gps holds one flag per movie, true where that movie has a track.
    // The fields follow the order of the initialisers below, so a new field in the middle would
    // shift the values of the rows.
    struct Case {
        std::vector<bool> gps;
        bool onePanel, sound, gpsMatrix, gpsIcon, checkbox, swap, mirror, startPoint, title, layoutButtons;
        double soundY;
        std::optional<int64_t> selectedGPS;
        size_t rows = 0; // three and four movies: a row per movie instead of the A/B controls
    };
    // Going down the rows, a track anywhere turns on the track icon, the checkbox and the title.
    // Swap and mirror controls need exactly two movies, and the start point needs at least two.
    // One movie without a track gets the one-layout panel instead, and one with a track loses the
    // layout buttons.
    const Case cases[] = {
        {{}, false, false, false, false, false, false, false, false, false, false, 178, std::nullopt},
        {{false}, true, false, false, false, false, false, false, false, false, true, 178, std::nullopt},
        {{true}, false, false, false, true, true, false, false, false, true, false, 139, std::nullopt},
        {{false, false}, false, true, false, false, false, true, true, true, false, true, 178, std::nullopt},
        {{false, true}, false, true, true, true, true, true, true, true, true, true, 139, 1},
        {{false, false, false}, false, false, false, false, false, false, false, true, false, true, 178, std::nullopt, 3},
        {{true, false, true, false}, false, false, true, true, true, false, false, true, true, true, 139, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.gps));
        const auto s = rightpanel::stateForMovies(c.gps);
        EXPECT_EQ(s.useOneLayoutPanel, c.onePanel);
        EXPECT_EQ(s.soundMatrix, c.sound);
        EXPECT_EQ(s.soundIcon, c.sound);
        EXPECT_EQ(s.gpsMatrix, c.gpsMatrix && c.rows == 0); // the rows hold the track cells
        // Despite its name this flag is expected true when several movies include a track. It
        // stays true for four movies, where gpsMatrix itself is off because the rows replace it.
        EXPECT_EQ(s.noGPSMatrix, c.gpsMatrix);
        // Zero rows means the A/B controls are in use; from three movies on, the count equals the
        // number of movies.
        EXPECT_EQ(s.movieRows, c.rows);
        EXPECT_EQ(s.gpsIcon, c.gpsIcon);
        EXPECT_EQ(s.displayGPSCheckbox, c.checkbox);
        EXPECT_EQ(s.swapButton, c.swap);
        EXPECT_EQ(s.mirrorView1, c.mirror);
        EXPECT_EQ(s.mirrorView2, c.mirror);
        EXPECT_EQ(s.adjustStartPoint, c.startPoint);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.layoutButton, c.layoutButtons);
        EXPECT_EQ(s.playbackPointButton, c.layoutButtons);
        // Without any track the track row is free, so the sound cells move up into it, at 178;
        // with a track they stay one row lower, at 139.
        EXPECT_EQ(s.soundInTrackRow, c.soundY == 178);
        // With several movies the selection starts at the first one with a track: index 1 for
        // {false, true}, index 0 for {true, false, true, false}. A single movie needs no choice
        // and has none, even with a track.
        EXPECT_EQ(s.selectedGPS, c.selectedGPS);
    }
    // A movie without a track has its GPS cell disabled.
    EXPECT_EQ(rightpanel::stateForMovies({false, true}).gpsCellEnabled, (std::vector<bool>{false, true}));
    // The cells keep the movies' order, one per movie, so an index into them is also a movie
    // index.
    EXPECT_EQ(rightpanel::stateForMovies({true, false, false, true}).gpsCellEnabled,
              (std::vector<bool>{true, false, false, true}));
    // The rows fill the mirror views' place from its top, 24 units apart; in
    // the compact frames 22 apart, 20 high, from the views' top at 312.
    EXPECT_EQ(rightpanel::movieRowFrame(0), (Rect{20, 388, 203, 22}));
    // y grows upwards, so later movies have smaller values: 388 - 3 * 24 = 316. Rows 22 high at a
    // step of 24 leave a gap of 2.
    EXPECT_EQ(rightpanel::movieRowFrame(3), (Rect{20, 316, 203, 22}));
    EXPECT_EQ(rightpanel::movieRowFrame(0, rightpanel::compactFrames()), (Rect{20, 292, 203, 20}));
    // The same count in the compact set: 292 - 3 * 22 = 226.
    EXPECT_EQ(rightpanel::movieRowFrame(3, rightpanel::compactFrames()), (Rect{20, 226, 203, 20}));
}

TEST(RightPanel, FramesFollowThePanelsHeight)
{
    // Regular frames from 575 up, compact ones below; the strip from its
    // bottom to 6 below the top: 468 to 634 on the design height, 356 to 451
    // on a panel of 457.
    EXPECT_EQ(&rightpanel::framesFor(640), &rightpanel::defaultFrames());
    // The addresses are compared, not the values, so framesFor must return a reference to one of
    // the two shared sets and not a copy. 575 itself still belongs to the regular set.
    EXPECT_EQ(&rightpanel::framesFor(575), &rightpanel::defaultFrames());
    EXPECT_EQ(&rightpanel::framesFor(574), &rightpanel::compactFrames());
    // The strip's height is what is left above its bottom, less the margin of 6: 640 - 6 - 468 =
    // 166.
    EXPECT_EQ(rightpanel::themeStripFrame(rightpanel::defaultFrames(), 640), (Rect{20, 468, 203, 166}));
    EXPECT_EQ(rightpanel::themeStripFrame(rightpanel::compactFrames(), 457), (Rect{20, 356, 203, 95}));
    // A taller panel gives its extra height to the strip, while the strip's bottom stays put: 940
    // - 6 - 468 = 466.
    EXPECT_EQ(rightpanel::themeStripFrame(rightpanel::defaultFrames(), 940), (Rect{20, 468, 203, 466}));
    // A two-line caption keeps its 4 units below the one-line frame in the compact frames too.
    EXPECT_EQ(rightpanel::fitGPSCheckbox("Use this\nmovie's track", rightpanel::compactFrames()).frame,
              (Rect{52, 95, 170, 30}));
}

TEST(RightPanel, GPSCheckboxIsFittedToItsCaption)
{
    // The caption decides both the frame and the font size, so each row pairs a text with the two
    // results.
    struct Case {
        const char* caption;
        Rect frame;
        double font;
    };
    const Rect single = rightpanel::defaultFrames().displayGPSCheckbox;
    // The font shrinks from 13 to 12 and 11 as a line gets longer. What counts is the line and not
    // the whole caption: "Use this\nmovie's track" has 22 characters in all, like the second row,
    // but keeps 13 because its longer line has 13 characters. Two lines take a frame of their own,
    // lower in height at the smaller font.
    const Case cases[] = {
        {"Use the track", single, 13},
        {"Use this movie's track", single, 12},         // 22 characters
        {"Use this movie's GPS track now", single, 11}, // 30 characters
        {"Use this\nmovie's track", {52, 156, 170, 30}, 13},
        {"Use this movie's GPS track now\nfor meters", {52, 150, 170, 28}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto fit = rightpanel::fitGPSCheckbox(c.caption);
        EXPECT_EQ(fit.frame, c.frame);
        EXPECT_EQ(fit.fontSize, c.font);
    }
}

TEST(RightPanel, WidgetsFollowTheState)
{
    RightPanelContent panel;
    // The panel has to be shown first: Qt reports a child of a hidden parent as not visible, so
    // the isVisible checks below would fail whatever the state says.
    panel.show();
    EXPECT_TRUE(panel.soundMatrix->isHidden()); // start values: hidden until an opening
    EXPECT_TRUE(panel.gpsMatrix->isHidden());
    // One state drives all widgets at once. Here movie A has no track and movie B has one, so cell
    // A is disabled and the selection starts on B, index 1.
    panel.applyState(rightpanel::stateForMovies({false, true}));
    EXPECT_TRUE(panel.soundMatrix->isVisible());
    EXPECT_TRUE(panel.gpsMatrix->isVisible());
    EXPECT_FALSE(panel.gpsCellA->isEnabled());
    EXPECT_TRUE(panel.gpsCellB->isEnabled());
    EXPECT_EQ(panel.getSelectedGPSIndex(), 1);
    EXPECT_TRUE(panel.soundCellA->isChecked());
    EXPECT_TRUE(panel.selectMirrorView1->isSelected());
    EXPECT_EQ(panel.soundMatrix->geometry(),
              widgetgeometry::toQt(Rect{46, 139, 76, 18}, rightpanel::kContentHeight));
    // The index is not held to the two movies of the state applied above, as rows for three and
    // four movies exist too: 2 is accepted, while 7 is out of range and leaves 2 in place.
    panel.selectGPSWithIndex(2);
    EXPECT_EQ(panel.getSelectedGPSIndex(), 2);
    panel.selectGPSWithIndex(7); // changes nothing
    EXPECT_EQ(panel.getSelectedGPSIndex(), 2);

    // Applying a state to a panel already in use must also take back what the earlier one showed.
    // The step from two movies to one hides the sound cells and the layout buttons again.
    panel.applyState(rightpanel::stateForMovies({true}));
    EXPECT_FALSE(panel.soundMatrix->isVisible());
    EXPECT_FALSE(panel.btnChangeLayout->isVisible());
    EXPECT_FALSE(panel.btnAdjustPlayback->isVisible());
    EXPECT_TRUE(panel.displayGPSCheckbox->isVisible());
    EXPECT_TRUE(panel.titleTextField->isVisible());
    // The expected frame is written with y upwards and toQt turns it over within the panel's
    // content height, because Qt measures from the top.
    EXPECT_EQ(panel.horizonLine3->geometry(),
              widgetgeometry::toQt(Rect{20, 264, 203, 5}, rightpanel::kContentHeight));

    // Every control stays inside the panel.
    for (QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(panel.rect().contains(w->geometry())) << w->metaObject()->className();
    // Captions and tool tips by key.
    EXPECT_EQ(panel.swapMovieButton->toolTip(), localizedText("SWITCH_BTN"));
    EXPECT_EQ(panel.saveButton->text(), localizedText("SAVE_BTN"));
    EXPECT_EQ(panel.displayGPSCheckbox->text(), localizedText("EDITDIALOG_CHECK_TRACK"));
}

TEST(SegmentPanel, ButtonsHaveTheirImagesToolTipsAndCaptions)
{
    SegmentPanel panel;
    panel.resize(767, 64);
    panel.setControlsEnabled(true); // a panel starts disabled, with no segment
    for (const auto& entry : segmentbuttons::table()) {
        SCOPED_TRACE(entry.member);
        // The rate control is not an ImageButton and is reached through its own accessor, so it
        // leaves the loop before the lookup by id.
        if (entry.id == segmentbuttons::Id::Rate) {
            EXPECT_EQ(panel.rateComboboxBtn()->currentImage(), entry.normal);
            continue;
        }
        ImageButton* b = panel.button(entry.id);
        // A fatal check, since the lines after it dereference the pointer.
        ASSERT_NE(b, nullptr);
        // The object name matters beyond this test: findChild looks the buttons up by it.
        EXPECT_EQ(b->objectName(), entry.member);
        EXPECT_EQ(b->toolTip(), localizedText(entry.toolTip));
        EXPECT_EQ(b->hasIcon(), entry.captioned);
        // A captioned button reuses its tool tip's text as the caption and has an icon next to it;
        // the others have an empty caption.
        EXPECT_EQ(b->caption(), entry.captioned ? localizedText(entry.toolTip) : QString());
        b->setEnabled(false);
        EXPECT_EQ(b->currentImage(), entry.disable);
    }
    // At the window's smallest width the controls do not overlap.
    panel.resize(880 - 243, 64);
    QTest::qWait(0);
    // The frames come from the layout functions, at the same width as the panel, so a clash is
    // caught in the numbers themselves. The in and out time fields are not in the button table and
    // are added by hand.
    std::vector<QRect> frames;
    for (const auto& entry : segmentbuttons::table())
        frames.push_back(widgetgeometry::toQt(segmentbuttons::frame(entry.id, 880 - 243), 64));
    frames.push_back(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(false, 880 - 243), 64));
    frames.push_back(widgetgeometry::toQt(segmentbuttons::timeFieldFrame(true, 880 - 243), 64));
    // Starting j after i compares each pair once and no frame with itself. Frames that merely
    // touch pass, as QRect::intersects needs a shared pixel.
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 880 - 243, 64).contains(frames[i])) << i;
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " " << j;
    }
}

TEST(SegmentPanel, RateListFollowsTheSystemVersionText)
{
    struct Case {
        std::optional<std::string> version;
        size_t count;
        const char* initial;
    };
    // The list does not simply grow with the version: 10.9.2 has eight rates, but 10.10 has three,
    // as 10.8 and 10.7.5 do. 10.8.5 has six although 10.8 has three, so the third number counts as
    // well.
    const Case cases[] = {
        {std::nullopt, 8, "x1/8"}, // this platform has no version text: the newest systems' list
        {"10.8.5", 6, "x1/2"},     {"10.9.2", 8, "x1/8"}, {"10.10", 3, "x1/2"},
        {"10.8", 3, "x1/2"},       {"10.7.5", 3, "x1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("none"));
        const auto list = segmentbuttons::rateListForVersion(c.version);
        EXPECT_EQ(list.rates.size(), c.count);
        // The start rate is spelled without a space, "x1/8", while the list entries have one, "x
        // 1/8".
        EXPECT_EQ(list.initial, c.initial);
    }
    EXPECT_EQ(segmentbuttons::rateListForVersion("10.10").rates, (std::vector<std::string>{"x 2", "x 1", "x 1/2"}));
    SegmentPanel panel;
    panel.setRateList(segmentbuttons::rateListForVersion(std::nullopt));
    EXPECT_EQ(panel.rateList(), (QStringList{"x 16", "x 8", "x 4", "x 2", "x 1", "x 1/2", "x 1/4", "x 1/8"}));
    // The combo box shows the list's own spelling, so setRateList has to match "x1/8" to the entry
    // "x 1/8". A plain text comparison of the two would find nothing.
    EXPECT_EQ(panel.rateCombobox()->currentText(), "x 1/8");
    // Without a segment (controls off) no rate is shown, the in and out points show 0 and take no typing.
    EXPECT_EQ(panel.rateComboboxBtn()->value(), "");
    EXPECT_EQ(panel.inSlowView()->text(), "00:00:00:00");
    EXPECT_FALSE(panel.inSlowView()->isEditable());
    EXPECT_EQ(panel.outSlowView()->accessibleName(), "Out Point");
    // Each part of the field carries the field's name followed by its own, so a screen reader can
    // tell the frames of the out point from those of the in point.
    EXPECT_EQ(panel.outSlowView()->part(timecode::Part::Frame)->accessibleName(), "Out Point Frames");
    panel.setControlsEnabled(true);
    // Once the controls are on, the button shows the start rate in the spelling without a space.
    EXPECT_EQ(panel.rateComboboxBtn()->value(), "x1/8");
    EXPECT_TRUE(panel.inSlowView()->isEditable());
    EXPECT_EQ(panel.inSlowView()->accessibleName(), "In Point");
}

TEST(Artwork, EveryNamedImageIsDrawnAtAnyPixelRatio)
{
    // The names are gathered from the same table the segment panel uses, so an image added there
    // is checked here without a change to this test. The icon, sprite and matrix names are built
    // by hand.
    QStringList names;
    for (const auto& entry : segmentbuttons::table())
        names << entry.normal << entry.press << entry.hover << entry.disable;
    for (const char* state : {"normal", "hover", "press", "disable"})
        names << QStringLiteral("btn_icon_plus_%1.png").arg(state);
    names << "ButtonPlayPause.png"
          << "ButtonVolume.png";
    // Three kinds times two states give six names, such as btn_gps_selected_normal.png.
    for (const char* kind : {"gps", "sound", "mirror"})
        for (const char* state : {"normal", "selected"})
            names << QStringLiteral("btn_%1_%2_normal.png").arg(kind, state);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(buttonartwork::knows(name));
        for (qreal dpr : {1.0, 2.0}) {
            const QPixmap pm = buttonartwork::pixmap(name, buttonartwork::designSize(name), dpr);
            ASSERT_FALSE(pm.isNull());
            // QPixmap::size counts device pixels, so it must grow with the ratio while the design
            // size stays the same.
            EXPECT_EQ(pm.size(), buttonartwork::designSize(name) * dpr);
            const QImage img = pm.toImage();
            int drawn = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    drawn += qAlpha(img.pixel(x, y)) > 0;
            // More than a fiftieth of the pixels must have some opacity, which tells a real
            // drawing from an empty pixmap of the right size. For 48 by 48 pixels the limit is
            // 2304 / 50 = 46, so 47 are enough.
            EXPECT_GT(drawn, img.width() * img.height() / 50);
        }
    }
    EXPECT_FALSE(buttonartwork::knows("no_such_image.png"));
    // The sprite's halves are two different pictures (play and pause).
    const QImage play = buttonartwork::spriteHalf("ButtonPlayPause.png", 0, 24, 2).toImage();
    const QImage pause = buttonartwork::spriteHalf("ButtonPlayPause.png", 1, 24, 2).toImage();
    // A half of 24 units at ratio 2 is 48 device pixels each way. If the index were ignored, both
    // halves would be equal and the next check would fail.
    EXPECT_EQ(play.size(), QSize(48, 48));
    EXPECT_NE(play, pause);
}

TEST(SegmentPanel, ImageButtonsReadAsButtonsInTheirState)
{
    SegmentPanel panel;
    panel.setControlsEnabled(false);
    // The button is found by its object name, the member name from the segment button table.
    QWidget* add = panel.findChild<QWidget*>("addSlowScreenBtn");
    ASSERT_NE(add, nullptr);
    // The interface belongs to Qt's accessibility cache, so it must not be deleted here.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(add);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Add Speed Segment");
    EXPECT_TRUE(button->state().disabled);
    // Pressing a disabled button through the screen reader does nothing.
    QSignalSpy pressed(&panel, &SegmentPanel::buttonTriggered);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 0);
    panel.setControlsEnabled(true);
    // The same interface is asked again without a new query, so its state must be read from the
    // widget at each call and not kept from the time it was made.
    EXPECT_FALSE(button->state().disabled);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // One press gives exactly one signal, the same signal the spy missed while the button was
    // disabled.
    EXPECT_EQ(pressed.count(), 1);
}

TEST(Menus, HaveTheirShortcutsAndStartStates)
{
    QMainWindow window;
    QUndoStack edits;
    // The undo stack is handed in so that Undo and Redo can follow it. Window and stack are
    // declared first and therefore outlive the menus' use of them.
    const MainMenus m = buildMainMenus(&window, &edits);
    struct Case {
        QAction* action;
        QList<QKeySequence> keys;
        bool enabled;
        const char* key;
    };
    const Case cases[] = {
        {m.open, {QKeySequence("Ctrl+O")}, true, "OPEN_MENU_ITEM"},
        {m.save, {QKeySequence("Ctrl+E"), QKeySequence("Ctrl+S")}, false, "SAVE_BTN"},
        {m.saveProjectAs, {QKeySequence("Ctrl+Shift+S")}, false, "SAVE_PROJECT_AS_MENU_ITEM"},
        {m.quit, {QKeySequence("Ctrl+Q")}, true, "QUIT_APPLICATION"},
        {m.settings, {QKeySequence("Ctrl+,")}, true, "PREFERENCES..."},
        {m.action(Command::Minimize), {QKeySequence("Ctrl+M")}, true, "MINIMIZE"},
        {m.action(Command::Zoom), {}, true, "ZOOM"},
        {m.help, {QKeySequence("F1")}, true, "APPLICATION_HELP"},
        {m.action(Command::About), {}, true, "ABOUT_APPLICATION"},
        // The segment commands wait for movies.
        {m.action(Command::AddSpeedSegment), {}, false, "EDITDIALOG_ADDSLOWSCENE"},
        {m.action(Command::SegmentLater), {}, false, "SEGMENT_LATER_MENU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The order of the keys counts: Qt treats the first one as the primary shortcut, which is
        // Ctrl+E for saving, with Ctrl+S as the second.
        EXPECT_EQ(c.action->shortcuts(), c.keys);
        EXPECT_EQ(c.action->isEnabled(), c.enabled);
        EXPECT_EQ(c.action->text(), localizedText(c.key));
        // Both sides of the comparison above come from the same lookup, so it cannot show that the
        // key has a text. This asks for that separately.
        EXPECT_TRUE(hasLocalizedText(c.key));
    }
    // Undo and redo name the edit they act on, and are disabled without one.
    EXPECT_FALSE(m.undo->isEnabled());
    EXPECT_FALSE(m.redo->isEnabled());
    EXPECT_EQ(m.undo->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(m.redo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    auto* edit = new QUndoCommand(QStringLiteral("Mirror Movie B"));
    // The stack takes ownership of the command, so the test does not delete it. Pushing also runs
    // its redo, which does nothing in the base class.
    edits.push(edit);
    EXPECT_TRUE(m.undo->isEnabled());
    EXPECT_EQ(m.undo->text(), "Undo Mirror Movie B");
    // After the undo the command waits on the redo side, and its text moves from the Undo item to
    // the Redo item.
    edits.undo();
    EXPECT_EQ(m.redo->text(), "Redo Mirror Movie B");
    EXPECT_EQ(m.fileMenu->title(), localizedText("FILE_MENU"));
    EXPECT_EQ(m.windowMenu->title(), localizedText("WINDOW_MENU"));
    EXPECT_EQ(m.helpMenu->title(), localizedText("HELP_MENU"));
}

TEST(PlayerContainer, PlacesPlayersInTheirBoxesAndTheRouteMapOverThem)
{
    PlayerContainer container;
    container.resize(800, 450);
    auto* a = new QWidget;
    auto* b = new QWidget;
    container.setPlayers({a, b});
    container.setPlayerBoxes({Rect{0, 0, 400, 450}, Rect{400, 0, 400, 450}});
    container.show();
    EXPECT_EQ(a->geometry(), QRect(0, 0, 400, 450));
    EXPECT_EQ(b->geometry(), QRect(400, 0, 400, 450));
    // The map's frame has y upwards: 283.3 + 166.7 = 450, the full height, so after the turn to
    // Qt's coordinates its top edge is at 0.
    EXPECT_EQ(container.routeMapView()->geometry(), widgetgeometry::toQt(routeMapFrame({800, 450}), 450));
    // The route map is the topmost child, above the players.
    EXPECT_EQ(container.children().last(), container.routeMapView());
}

TEST(ProgressWindow, CancelAndClosingAskToCancel)
{
    ProgressWindow window("LAUNCHDIALOG_WAITFORLAUNCH");
    EXPECT_EQ(window.windowTitle(), localizedText("LAUNCHDIALOG_WAITFORLAUNCH"));
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    // The window reports a wish to cancel through this signal and does not act on it itself.
    QSignalSpy cancel(&window, &ProgressWindow::cancelRequested);
    window.showCentred();
    window.updateProgress(42.4);
    // The value is shown as a whole number, 42 for 42.4, and anything above the range stops at
    // 100, as 250 does below.
    EXPECT_EQ(window.progressValue(), 42);
    window.updateProgress(250);
    EXPECT_EQ(window.progressValue(), 100);
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Escape);
    // One request comes from the button and one from Escape, so the keyboard way out must not
    // close the window quietly.
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_TRUE(window.isVisible()); // the owner closes it when the work has ended
}

TEST(MainWindow, DropsTakeMoviesAndProjectFiles)
{
    // The extension is matched without regard to case but the path keeps its spelling. The text
    // file is dropped for its type, and the web address because it is not a local file, although
    // it ends in .mp4. The order of the drop is kept.
    const auto paths = MainWindow::moviePathsOfUrls(
        {QUrl::fromLocalFile("/r/A.MP4"), QUrl::fromLocalFile("/r/ride.orbalo"), QUrl::fromLocalFile("/r/notes.txt"),
         QUrl("https://example.org/B.mp4")});
    EXPECT_EQ(paths, (std::vector<std::string>{"/r/A.MP4", "/r/ride.orbalo"}));
}

TEST(NoticeBar, AnActionIsShownUntilTheBarIsCleared)
{
    NoticeBar bar;
    bar.show();
    int acted = 0;
    bar.addNotice(QStringLiteral("Your last edit of these movies was restored"));
    // The handler removes itself from the bar while it is still running, so the bar must not
    // destroy the running function when it is cleared.
    bar.setAction(QStringLiteral("Start Over"), [&] {
        ++acted;
        bar.clear(); // an action may clear the bar it is on
    });
    ASSERT_TRUE(bar.actionButton()->isVisible());
    EXPECT_EQ(bar.actionButton()->accessibleName(), QStringLiteral("Start Over"));
    bar.actionButton()->click();
    EXPECT_EQ(acted, 1);
    // Clearing takes the action away together with the notices, and a notice added later does not
    // bring it back.
    EXPECT_FALSE(bar.actionButton()->isVisible());
    EXPECT_TRUE(bar.notices().isEmpty());
    bar.addNotice(QStringLiteral("Another notice"));
    EXPECT_FALSE(bar.actionButton()->isVisible()) << "the action went with the notices it acted on";
}

TEST(PlayerContainer, BoxesOnHalfPixelsMeetAndStayInside)
{
    PlayerContainer container;
    container.resize(767, 432);
    auto* a = new QWidget;
    auto* b = new QWidget;
    container.setPlayers({a, b});
    // The two boxes share the edge at 383.5, which has to become one pixel position for both.
    // Rounding positions and widths separately would give 384 + 384 = 768, one pixel beyond the
    // container's 767.
    container.setPlayerBoxes({Rect{0, 108.2, 383.5, 215.7}, Rect{383.5, 108.2, 383.5, 215.7}});
    // The first rect is the picture the overlays cover, the second the place of the route map,
    // which replaces the one worked out from the container's size.
    container.setPictureFrame({0, 0.3, 767, 431.4}, {567.2, 48, 199.8, 159.8});
    container.show();
    // QRect::right is the last pixel inside the rect, hence the 1 added to reach the neighbour's
    // left edge.
    EXPECT_EQ(a->geometry().right() + 1, b->geometry().left());
    EXPECT_TRUE(container.rect().contains(b->geometry()));
    EXPECT_TRUE(container.rect().contains(container.overlayView()->geometry()));
    // The overlays lie over the players, the route map over everything.
    const QObjectList children = container.children();
    EXPECT_GT(children.indexOf(container.overlayView()), children.indexOf(b));
    EXPECT_EQ(children.last(), container.routeMapView());
    // The edges are rounded, not the size: left 567.2 becomes 567 and right 767.0 stays 767, so
    // the width is 200. From the top, 432 - 207.8 = 224.2 becomes 224 and 432 - 48 = 384 stays, so
    // the height is 160.
    EXPECT_EQ(container.routeMapView()->geometry(), QRect(567, 224, 200, 160));
}
