// The application shell on the project session, offscreen: opening one, two
// and four movies (with and without GPS logs), unplayable movies, a cancelled
// extraction, the launch arguments, the Space key and the quit path.
#include "ShellFixture.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/FolderNotice.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/Application.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/OpeningPipeline.h"
#include "app/mainwindow/MainWindowController.h"
#include "app/mainwindow/MainWindow.h"
#include "app/notices/NoticeBar.h"
#include "app/welcome/WelcomeView.h"
#include "app/preview/PreviewPart.h"
#include "app/preview/TileView.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/segments/SegmentPanel.h"
#include "app/segments/SegmentPart.h"
#include "app/timeline/TimelineView.h"
#include "app/transport/TransportPart.h"
#include "app/preview/PlayerContainer.h"
#include "app/rightpanel/RightPanel.h"
#include "app/transport/TransportBar.h"
#include "app/service/ServiceConfiguration.h"
#include "app/views/RightPanelView.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"
#include "demo/DemoFootage.h"
#include "model/OpenedMovies.h"
#include "playback/StretchedPlayerSound.h"
#include "playback/PreviewPlayer.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include "DamagedMovies.h"
#include "TestSupport.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::TempDir;

// The numbers are the window's fixed layout: a change of the minimum size, the first size or the
// panel's width has to be made here too.
TEST_F(ShellTest, WindowIsBuiltWithItsConstants)
{
    MainWindow* w = controller->window();
    EXPECT_EQ(w->minimumSize(), QSize(880, 482));
    EXPECT_EQ(w->windowTitle(), "Orbalo");
    controller->showWindow();
    // SetUp has already shown the window once, so this also checks that showing it again leaves
    // the size alone.
    EXPECT_EQ(w->size(), QSize(1010, 702));
    // Nothing open: the welcome view, and the editing parts out of the way.
    EXPECT_TRUE(controller->content()->welcomeShown());
    EXPECT_TRUE(controller->welcome()->isVisible());
    EXPECT_FALSE(controller->previewPart()->container()->isVisible());
    EXPECT_FALSE(controller->transportPart()->bar()->isVisible());
    EXPECT_FALSE(controller->rightPanelPart()->view()->isVisible());
    EXPECT_EQ(controller->segmentPanel()->rateList().size(), 8);
    EXPECT_DOUBLE_EQ(controller->segmentPart()->timeline()->duration(), 0.0);
    // The window grows: the players' area takes the room, the panel keeps its width.
    w->resize(1400, 900);
    // Qt hands out new geometry through posted events; without this the widths below could still
    // be those of the old size.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->rightPanelPart()->view()->width(), 243);
    // The two widths share the window's 1400 without a gap: 243 for the panel leaves 1157 for the
    // players.
    EXPECT_EQ(controller->previewPart()->container()->width(), 1400 - 243);
    EXPECT_GT(controller->previewPart()->container()->height(), 500);
}

// The three sets are opened one after another in the same window, so each opening must also
// replace what the one before it left in the tiles, the panel and the timeline.
TEST_F(ShellTest, OpensOneTwoAndFourMoviesWithoutTracks)
{
    std::vector<std::string> movies;
    for (int i = 0; i < 4; ++i)
        movies.push_back(makeMovie(dir / ("M" + std::to_string(i) + ".MP4")));
    for (size_t n : {1u, 2u, 4u}) {
        SCOPED_TRACE(n);
        const std::vector<std::string> set(movies.begin(), movies.begin() + n);
        ASSERT_EQ(open(set), OpeningOutcome::Opened) << alerts::shownKeys().join(",").toStdString();
        ASSERT_EQ(controller->preview().tileCount(), n);
        EXPECT_TRUE(controller->preview().tile(0)->isMainSound());
        // Exactly one tile carries the main sound, and after an opening it is the first. With one
        // movie this loop does not run.
        for (size_t i = 1; i < n; ++i)
            EXPECT_FALSE(controller->preview().tile(i)->isMainSound());
        const QRect area = controller->previewPart()->container()->rect();
        ASSERT_EQ(controller->previewPart()->tiles().size(), n);
        for (TileView* p : controller->previewPart()->tiles()) {
            // open has waited for playersReady, so the first pictures must be there without
            // another wait.
            EXPECT_FALSE(controller->preview().picture(p->index()).isNull());
            EXPECT_TRUE(p->isVisible());
            EXPECT_TRUE(area.contains(p->geometry()));
        }
        EXPECT_FALSE(controller->welcome()->isVisible());
        EXPECT_TRUE(controller->transportPart()->bar()->isVisible());
        // The timeline shows the session's own length, hence the tiny tolerance; the next check
        // compares it with the length asked of ffmpeg, which whole frames and sound packets can
        // shift a little.
        EXPECT_NEAR(controller->segmentPart()->timeline()->duration(), controller->session().timelineLength(), 1e-9);
        EXPECT_NEAR(controller->segmentPart()->timeline()->duration(), 1.5, 0.1);
        // About 1.5 s reads as 2 s, so the text does not simply cut off the fraction.
        EXPECT_EQ(controller->transportPart()->bar()->durationTimeTextField->text(), "00:00:02");
        // One movie without a track: the one-movie panel with its description.
        const bool one = n == 1;
        // The one-movie panel and the full panel exclude each other: one of them is visible for
        // every n.
        EXPECT_EQ(controller->rightPanelPart()->oneMoviePanel()->isVisible(), one);
        EXPECT_EQ(controller->rightPanelPart()->view()->isVisible(), !one);
        if (one) {
            EXPECT_EQ(controller->rightPanelPart()->oneMoviePanel()->rightPanelViewText->text(),
                      localizedText("EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO"));
        }
        // Two movies: the A/B sound cells; four: a row per movie.
        EXPECT_EQ(controller->rightPanelPart()->panel()->soundMatrix->isVisible(), n == 2);
        // Rows count from 0, so row 3 is the fourth movie's and shows only in the set of four.
        EXPECT_EQ(controller->rightPanelPart()->panel()->movieRows[3]->isVisible(), n == 4);
        EXPECT_FALSE(controller->rightPanelPart()->panel()->gpsMatrix->isVisible());
        EXPECT_TRUE(controller->previewPart()->container()->routeMapView()->picture().isNull());
    }
    // The keys add up from SetUp on, so this one check covers all three openings.
    EXPECT_TRUE(alerts::shownKeys().isEmpty());
}

// Opens a pair with tracks, then its first movie alone. The panel pointer is fetched once and used
// after both openings, so the panel has to outlive a change of movies.
TEST_F(ShellTest, MoviesWithGPSLogsShowTheirChoicesAndTheRouteMap)
{
    const auto footage = twoMoviesWithTracks();
    // The helper returns an empty list when the footage could not be made; stopping here keeps
    // footage[0] below within bounds.
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    EXPECT_TRUE(controller->rightPanelPart()->view()->isVisible());
    EXPECT_TRUE(panel->gpsMatrix->isVisible());
    EXPECT_TRUE(panel->titleTextField->isVisible());
    EXPECT_TRUE(panel->gpsCellA->isEnabled());
    EXPECT_EQ(panel->getSelectedGPSIndex(), 0);
    EXPECT_TRUE(panel->btnChangeLayout->isVisible());
    EXPECT_FALSE(controller->previewPart()->container()->routeMapView()->picture().isNull());

    // One movie with a track: the layout and playback-point buttons are hidden.
    ASSERT_EQ(open({footage[0]}), OpeningOutcome::Opened);
    // A track makes the difference: a lone movie without one gets the one-movie panel instead, as
    // the test before this shows.
    EXPECT_FALSE(controller->rightPanelPart()->oneMoviePanel()->isVisible());
    EXPECT_TRUE(panel->displayGPSCheckbox->isVisible());
    EXPECT_FALSE(panel->btnChangeLayout->isVisible());
    EXPECT_FALSE(panel->btnAdjustPlayback->isVisible());
}

// One bad movie is enough to fail the whole opening, even beside a good one. Each case expects
// exactly one alert, no tiles and no opening left running.
TEST_F(ShellTest, UnplayableMoviesGiveTheirAlertAndNoPlayers)
{
    const std::string good = makeMovie(dir / "good.MP4");
    // This file is intact but has no picture stream, so it has to be refused for its content and
    // not for damage.
    const std::string soundOnly = makeMovie(dir / "sound.MP4", 1.5, false, true);
    const std::string broken = (dir / "broken.MP4").string();
    // The file has to exist, since paths that name nothing are dropped before an opening starts;
    // its 4096 equal bytes are no movie container.
    testsupport::writeFile(broken, std::string(4096, 'x'));
    struct Case {
        const char* name;
        std::vector<std::string> movies;
        const char* key;
    };
    // The second case gives the same path twice. The duplicate is not folded into one, so the
    // alert is the one for both movies.
    const Case cases[] = {
        {"one broken movie", {good, broken}, "ONE_CONTENT_NO_SUPPORT_MSG"},
        {"two broken movies", {broken, broken}, "BOTH_CONTENT_NO_SUPPORT_MSG"},
        {"a movie without pictures", {good, soundOnly}, "ONE_CONTENT_NO_SUPPORT_MSG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys of the case before would otherwise still be in the list, and the comparison with a
        // single key would fail.
        alerts::clearShownKeys();
        EXPECT_EQ(open(c.movies), OpeningOutcome::Failed);
        EXPECT_EQ(alerts::shownKeys(), QStringList{c.key});
        EXPECT_EQ(controller->preview().tileCount(), 0u);
        EXPECT_FALSE(controller->isOpening());
    }
}

// The same three movies are opened twice, first with the offer to go on without the bad one
// declined, then with it taken.
TEST_F(ShellTest, AnUnusableMovieIsNamedAndTheOthersCanBeOpened)
{
    const std::string good = makeMovie(dir / "good.MP4");
    const std::string other = makeMovie(dir / "other.MP4");
    const fs::path garbled = dir / "garbled.MP4";
    ASSERT_TRUE(testsupport::makeGarbledCopy(good, garbled, testsupport::Garbling::PictureSetup));
    std::vector<OpeningResult> results;
    // The lambda writes into a local of this test while the connection lasts as long as the
    // pipeline, so each opening must have ended before the test returns.
    QObject::connect(controller->openingPipeline(), &OpeningPipeline::ended,
                     [&](const OpeningResult& r) { results.push_back(r); });
    QSignalSpy ended(controller.get(), &MainWindowController::openingEnded);

    // The alert names the movie; declined, nothing opens.
    EXPECT_EQ(open({good, garbled.string(), other}), OpeningOutcome::Failed);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"ONE_CONTENT_NO_SUPPORT_MSG"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(unusableMoviesText(results[0]), "garbled.MP4");
    // The usable movies keep the order in which they were given, with the bad one left out of the
    // middle.
    EXPECT_EQ(results[0].usable, (std::vector<std::string>{good, other}));
    EXPECT_EQ(controller->preview().tileCount(), 0u);

    // Taken, the others open on their own.
    alerts::clearShownKeys();
    alerts::takeOffersAutomatically(true);
    ended.clear();
    // The helper open would return at the first end, which is the failure. Taking the offer starts
    // a second opening by itself, so two ends are awaited here.
    controller->openContentList({good, garbled.string(), other});
    const QDeadlineTimer deadline(kWaitMs);
    while (ended.count() < 2 && !deadline.hasExpired())
        QTest::qWait(10);
    alerts::takeOffersAutomatically(false);
    ASSERT_EQ(ended.count(), 2);
    // The order matters: the full list fails first, then the remaining two movies open.
    EXPECT_EQ(ended.at(0).at(0).value<OpeningOutcome>(), OpeningOutcome::Failed);
    EXPECT_EQ(ended.at(1).at(0).value<OpeningOutcome>(), OpeningOutcome::Opened);
    // A single key after two endings: the second opening raises no alert of its own.
    EXPECT_EQ(alerts::shownKeys(), QStringList{"ONE_CONTENT_NO_SUPPORT_MSG"});
    EXPECT_EQ(controller->session().moviePaths(), (std::vector<std::string>{good, other}));
    EXPECT_EQ(controller->preview().tileCount(), 2u);
}

// Damage at the end of a movie is milder than damage that stops its pictures: the opening succeeds
// and leaves a note, which the notice bar shows word for word.
TEST_F(ShellTest, AMovieCutShortOpensWithAWarningAndPlaysWhatIsThere)
{
    const std::string good = makeMovie(dir / "good.MP4", 3.0);
    const fs::path cut = dir / "cut.MP4";
    ASSERT_TRUE(testsupport::makeTruncatedCopy(good, cut));
    std::vector<OpeningResult> results;
    QObject::connect(controller->openingPipeline(), &OpeningPipeline::ended,
                     [&](const OpeningResult& r) { results.push_back(r); });
    ASSERT_EQ(open({good, cut.string()}), OpeningOutcome::Opened);
    EXPECT_TRUE(alerts::shownKeys().isEmpty()); // a warning over the pictures, not an alert to answer
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].notes.size(), 1u);
    // The note carries the whole path, unlike the text for unusable movies, which gives only the
    // file name.
    EXPECT_NE(results[0].notes[0].find(cut.string()), std::string::npos);
    EXPECT_EQ(controller->notices()->notices(), QStringList{QString::fromStdString(results[0].notes[0])});
    EXPECT_TRUE(controller->notices()->isVisible());
    // The intact movie lasts 3 s, so a length below 2.5 s shows that the cut movie limits the
    // timeline.
    EXPECT_LT(controller->session().timelineLength(), 2.5);
    EXPECT_NEAR(controller->segmentPart()->timeline()->duration(), controller->session().timelineLength(), 1e-9);
    // No tile may go on waiting for pictures that the cut has taken away.
    for (TileView* tile : controller->previewPart()->tiles())
        EXPECT_FALSE(controller->preview().isTileLoading(tile->index()));
}

// A cancelled opening must leave the earlier movie in place and the controller ready for another,
// so the test opens one, cancels four and then opens two.
TEST_F(ShellTest, CancelledExtractionEndsTheWindowAndKeepsWhatWasOpen)
{
    const std::string first = makeMovie(dir / "first.MP4");
    ASSERT_EQ(open({first}), OpeningOutcome::Opened);
    std::vector<std::string> longer;
    // Four movies of 20 s give the extraction enough work to be still running when the click
    // comes.
    for (int i = 0; i < 4; ++i)
        longer.push_back(makeMovie(dir / ("L" + std::to_string(i) + ".MP4"), 20));

    QSignalSpy ended(controller.get(), &MainWindowController::openingEnded);
    controller->openContentList(longer);
    // The window must exist as soon as openContentList returns, since no events are run in
    // between. The pointer is not to be used after the end, when the pipeline no longer has a
    // window.
    ProgressWindow* progress = controller->openingPipeline()->extractionWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), localizedText("LAUNCHDIALOG_WAITFORLAUNCH"));
    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    // A spy's wait counts only signals that arrive during the wait, so this relies on the click
    // not ending the opening at once but later, from the event loop.
    ASSERT_TRUE(ended.wait(kWaitMs));
    EXPECT_EQ(ended.at(0).at(0).value<OpeningOutcome>(), OpeningOutcome::Cancelled);
    EXPECT_EQ(controller->openingPipeline()->extractionWindow(), nullptr);
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(controller->preview().tileCount(), 1u); // the window stays as it was
    EXPECT_EQ(controller->session().moviePaths(), std::vector<std::string>{first});
    EXPECT_TRUE(alerts::shownKeys().isEmpty());

    // The application is usable: the next opening works.
    ASSERT_EQ(open({first, longer[0]}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->preview().tileCount(), 2u);
}

// The limit shortens the list and does not refuse it: of M0 to M4 the last is left out, with an
// alert, and the outcome is still Opened.
TEST_F(ShellTest, MoreThanFourMoviesOpensTheFirstFour)
{
    std::vector<std::string> movies;
    for (int i = 0; i < 5; ++i)
        movies.push_back(makeMovie(dir / ("M" + std::to_string(i) + ".mov")));
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    EXPECT_EQ(alerts::shownKeys(), QStringList{"TOO_MANY_MOVIES_MSG"});
    EXPECT_EQ(controller->session().moviePaths(), std::vector<std::string>(movies.begin(), movies.begin() + 4));
    // Paths that name nothing are dropped; with none left nothing happens.
    alerts::clearShownKeys();
    // One path does not exist and the other is a folder, so neither counts as a movie. The four
    // open movies stay.
    controller->openContentList({(dir / "none.MP4").string(), dir.path().string()});
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(controller->preview().tileCount(), 4u);
}

// Without a place for the sound files the movies still open, only without WAV files, and the user
// is told at the first of the two openings and not at the second.
TEST_F(ShellTest, OpeningsWithoutAFolderForTheSoundAreToldOnce)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4")};
    testsupport::writeFile(dir / "file", "x");
    // The base is a regular file, and no folder can be made beneath a file. TearDown sets the base
    // back.
    CommonUtility::setTemporaryBase((dir / "file").string());
    // Whether the notice was given is remembered outside the fixture, so it is reset here, and
    // again at the end so that later tests start fresh.
    foldernotice::resetForTesting();
    for (int opening = 0; opening < 2; ++opening)
        ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    for (const auto& item : controller->session().contents().itemList())
        EXPECT_FALSE(item->wavFile());
    EXPECT_EQ(alerts::shownKeys(), QStringList{"SOUND_FOLDER_UNUSABLE_MSG"});
    foldernotice::resetForTesting();
}

// The first --f names a movie that does not exist and the last has no value, so nothing is left to
// open and the launch ends with its own alert, not the one for a missing movie.
TEST_F(ShellTest, LaunchWithUnusableHostArgumentsAlertsAndEnds)
{
    AppDelegate delegate(controller.get());
    delegate.applicationDidFinishLaunching({"orbalo", "--f", (dir / "missing.MP4").string().c_str(), "--f"});
    EXPECT_EQ(alerts::shownKeys(), QStringList{"SOME_MODULE_LOST_MSG"});
    EXPECT_FALSE(controller->isOpening());
}

// A movie named that cannot be found is named in an alert, and the others open.
TEST_F(ShellTest, LaunchWithAMissingMovieNamesItAndOpensTheOthers)
{
    const std::string a = makeMovie(dir / "A.MP4");
    AppDelegate delegate(controller.get());
    delegate.applicationDidFinishLaunching({"orbalo", "--f", a.c_str(), "--f", (dir / "missing.MP4").string().c_str()});
    EXPECT_EQ(alerts::shownKeys(), QStringList{"LAUNCH_NOT_FOUND_MSG"});
    // The launch call returns no outcome, so the state is polled. Not opening alone would also be
    // true after a failure; the count of 1 shows that the found movie is in.
    EXPECT_TRUE(waitUntil([&] { return !controller->isOpening() && controller->session().movieCount() == 1; }));
}

// Follows a whole run from launch to quit: the opening writes its sound files to the temporary
// folder, and applicationWillTerminate clears them away while the controller is still alive.
TEST_F(ShellTest, LaunchWithMoviesOpensThemAndQuitRemovesTheTemporaryFiles)
{
    const std::string a = makeMovie(dir / "A.MP4"), b = makeMovie(dir / "B.MP4");
    AppDelegate delegate(controller.get());
    // Connected before the launch, which starts the opening itself.
    QSignalSpy ready(controller.get(), &MainWindowController::playersReady);
    delegate.applicationDidFinishLaunching({"orbalo", "--f", a.c_str(), "--f", b.c_str()});
    EXPECT_TRUE(controller->window()->isVisible());
    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_EQ(controller->preview().tileCount(), 2u);
    // One sound file for each movie; the same search must find none after the quit.
    EXPECT_EQ(wavFiles().size(), 2u);
    const fs::path converted = fs::path(CommonUtility::temporaryDirectory()) / "Converted_TempFiles";
    // The folder is made by hand, with a file in it, because nothing in this test converts a
    // movie. The quit must remove it with its contents.
    fs::create_directories(converted);
    testsupport::writeFile(converted / "x.mov", "x");
    delegate.applicationWillTerminate();
    EXPECT_TRUE(wavFiles().empty());
    EXPECT_FALSE(fs::exists(converted));
    // The configuration written by SetUp points to a port where nothing listens, so the check
    // cannot find the service.
    EXPECT_FALSE(delegate.isServiceAvailable());
}

// The first half asks the key routing directly, with made-up contexts and no events sent; the
// second half toggles real playback and watches the button.
TEST_F(ShellTest, SpaceTogglesPlaybackExceptInTextFields)
{
    controller->showWindow();
    MainWindow* w = controller->window();
    QLineEdit* title = controller->rightPanelPart()->panel()->titleTextField;
    QPushButton* layout = controller->rightPanelPart()->panel()->btnChangeLayout;
    const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    const QKeyEvent shiftSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, " ");
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // A widget without a parent stands for any window other than the main one.
    QWidget other;
    // Does the routing in its two steps, the context from the widgets and then the command for the
    // key, so each line below varies one condition.
    const auto spaceTogglesPlayback = [](const QKeyEvent& key, const QWidget* receiver, const QWidget* mainWindow,
                                         const QWidget* focus, bool modalShown, bool moviesOpen) {
        const KeyContext context = keyContext(receiver, mainWindow, focus, modalShown, moviesOpen);
        return routeForKey(key.key(), key.modifiers(), context).command == Command::PlayPause;
    };
    EXPECT_TRUE(spaceTogglesPlayback(space, w, w, nullptr, false, true));
    EXPECT_TRUE(spaceTogglesPlayback(space, layout, w, layout, false, true));
    EXPECT_FALSE(spaceTogglesPlayback(space, title, w, title, false, true));
    // The focus decides, not the receiver: the key reaches a button here, but the title field has
    // the focus and Space belongs to its text.
    EXPECT_FALSE(spaceTogglesPlayback(space, layout, w, title, false, true));
    EXPECT_FALSE(spaceTogglesPlayback(space, layout, w, nullptr, true, true)); // a modal window is shown
    EXPECT_FALSE(spaceTogglesPlayback(space, &other, w, nullptr, false, true));
    EXPECT_FALSE(spaceTogglesPlayback(shiftSpace, w, w, nullptr, false, true));
    EXPECT_FALSE(spaceTogglesPlayback(letter, w, w, nullptr, false, true));
    // Nothing open: Space presses the focused button (of the welcome).
    EXPECT_FALSE(spaceTogglesPlayback(space, layout, w, layout, false, false));

    // Nothing open: nothing to play, and the button says so by being disabled.
    TransportBar* bar = controller->transportPart()->bar();
    EXPECT_FALSE(bar->btnPlayPause->isEnabled());
    // Called past the disabled button, to show that the preview itself also refuses to play when
    // it has no movies.
    controller->preview().togglePlay();
    EXPECT_FALSE(controller->preview().isPlaying());
    ASSERT_EQ(open({makeMovie(dir / "A.MP4", 3.0)}), OpeningOutcome::Opened);
    EXPECT_TRUE(bar->btnPlayPause->isEnabled());
    controller->preview().togglePlay();
    EXPECT_TRUE(controller->preview().isPlaying());
    EXPECT_TRUE(bar->showsPlaying());
    // The tip and the accessible name tell what a press would do, so they say Pause while the
    // movie plays and Play once it has stopped.
    EXPECT_EQ(bar->btnPlayPause->toolTip(), localizedText("PAUSE_BTN"));
    EXPECT_EQ(bar->btnPlayPause->accessibleName(), "Pause");
    controller->preview().togglePlay();
    EXPECT_EQ(bar->btnPlayPause->toolTip(), localizedText("PLAY_BTN"));
    EXPECT_EQ(bar->btnPlayPause->accessibleName(), "Play");
}

TEST_F(ShellTest, QuitShortcutAndClosingTheWindowAskToQuit)
{
    controller->showWindow();
    QSignalSpy quit(controller.get(), &MainWindowController::quitRequested);
    // The menu item closes the window as well, yet the request must be sent once and not once for
    // each of the two.
    controller->menus().quit->trigger();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(controller->window()->isVisible()) << "quitting closes the window as the close box does";
    // The window is shown again so that the close box is tried from the same state; the count then
    // goes from 1 to 2.
    controller->showWindow();
    controller->window()->close();
    EXPECT_EQ(quit.count(), 2);
    EXPECT_EQ(controller->menus().quit->shortcut(), QKeySequence("Ctrl+Q"));
}

// Each control is checked along its whole path: the click changes the session, and the tile, the
// panel and the export description follow. The steps build on each other, since the swap and the
// undo at the end need the edits made before.
TEST_F(ShellTest, ThePanelsControlsAreEditsOfTheSessionThatUndoTakesBack)
{
    const auto footage = twoMoviesWithTracks();
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open(footage), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    SessionPreview& preview = controller->preview();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    TileView* tileA = controller->previewPart()->tiles().at(0);
    const auto waitFor = [](const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(kWaitMs);
        while (!condition() && !deadline.hasExpired())
            QTest::qWait(10);
        return condition();
    };
    // The tile's picture made at its size (after the window's layout).
    const QSize pixels = tileA->size() * tileA->devicePixelRatio();
    // One matching side is enough, because a 16:9 picture in a tile of another shape can fill it
    // in only one direction.
    ASSERT_TRUE(waitFor([&] {
        const QSize made = preview.picture(0).size();
        return made.width() == pixels.width() || made.height() == pixels.height();
    }));
    // Kept for two comparisons: flipped, with the mirrored tile, and as it is, with the tile after
    // the last undo.
    const QImage before = tileA->grab().toImage();
    const ProjectChoices start = session.choices();

    // Mirror Movie A: the session, the tile and what it shows.
    QPushButton* mirrorA = panel->selectMirrorView1->mirrorButton();
    EXPECT_EQ(mirrorA->accessibleName(), "Mirror Movie A");
    QTest::mouseClick(mirrorA, Qt::LeftButton);
    EXPECT_TRUE(session.isMirrored(0));
    EXPECT_TRUE(preview.tile(0)->isMirrored());
    EXPECT_TRUE(mirrorA->isChecked());
    // The new picture may arrive after the click, so the tile is grabbed again until it matches. A
    // mean below 2 of 255 grey levels leaves room for small scaling differences at the edges.
    EXPECT_TRUE(waitFor([&] { return pictureDifference(tileA->grab().toImage(), before.mirrored(true, false)) < 2; }));
    EXPECT_EQ(controller->menus().undo->text(), "Undo Mirror Movie A");

    // The sound of movie B: its tile plays B's sound file.
    QTest::mouseClick(panel->soundCellB, Qt::LeftButton);
    EXPECT_EQ(session.mainSound(), 1u);
    // The cast gives null both for a tile without a player and for a player of another kind, so
    // the next check covers both.
    const auto* sound = dynamic_cast<const StretchedPlayerSound*>(preview.tile(1)->audioPlayer());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->wavFile(), *session.contents().itemList()[1]->wavFile());
    // Only the main sound's tile has a player; the first tile must have given up its own.
    EXPECT_EQ(preview.tile(0)->audioPlayer(), nullptr);

    // The track of movie B, then no route map, then no meters.
    QTest::mouseClick(panel->gpsCellB, Qt::LeftButton);
    EXPECT_EQ(session.mainGPS(), 1u);
    EXPECT_EQ(session.exportDescription().mainGPSContentIndex, 1);
    QTest::mouseClick(panel->noGPSCell, Qt::LeftButton);
    EXPECT_FALSE(session.routeShown());
    EXPECT_TRUE(controller->previewPart()->container()->routeMapView()->picture().isNull());
    // The box is checked after an opening with tracks, so one click turns the meters off.
    QTest::mouseClick(panel->displayGPSCheckbox, Qt::LeftButton);
    EXPECT_FALSE(session.overlaysShown());
    EXPECT_FALSE(session.exportDescription().overlaysShown);

    // The title, once typed.
    panel->titleTextField->setFocus();
    // Typing goes in key by key, and Return completes the edit that the session then holds.
    QTest::keyClicks(panel->titleTextField, "Col du Galibier");
    QTest::keyClick(panel->titleTextField, Qt::Key_Return);
    EXPECT_EQ(session.title(), "Col du Galibier");
    EXPECT_EQ(session.exportDescription().overlays->title, "Col du Galibier");

    // The swap: the mirroring and the sound go with their movies, and the panel shows it.
    const auto paths = session.moviePaths();
    QTest::mouseClick(panel->swapMovieButton, Qt::LeftButton);
    EXPECT_EQ(session.moviePaths(), (std::vector<std::string>{paths[1], paths[0]}));
    // The buttons belong to places, not movies. The mirrored movie moved from the first place to
    // the second, so the second button is now checked; the chosen sound moved the other way, from
    // B to A.
    EXPECT_FALSE(mirrorA->isChecked());
    EXPECT_TRUE(panel->selectMirrorView2->mirrorButton()->isChecked());
    EXPECT_TRUE(panel->soundCellA->isChecked());

    // Edit > Undo takes every edit back, and the panel and the tile follow.
    while (controller->menus().undo->isEnabled())
        controller->menus().undo->trigger();
    // The loop runs until nothing is left to undo, so this also shows that the opening itself is
    // no step that undo takes back.
    EXPECT_EQ(session.choices(), start);
    EXPECT_FALSE(mirrorA->isChecked());
    EXPECT_TRUE(panel->soundCellA->isChecked());
    EXPECT_EQ(panel->getSelectedGPSIndex(), 0);
    EXPECT_TRUE(panel->displayGPSCheckbox->isChecked());
    EXPECT_TRUE(panel->titleTextField->text().isEmpty());
    // The swap and the mirroring are both undone, so the first tile must show the original picture
    // again, once it has been redrawn.
    EXPECT_TRUE(waitFor([&] { return pictureDifference(controller->previewPart()->tiles().at(0)->grab().toImage(), before) < 2; }));
}
