// The application shell on the project session, offscreen: opening one, two
// and four movies (with and without GPS logs), unplayable movies, a cancelled
// extraction, the launch arguments, the Space key and the quit path.
#include "app/dialogs/Alerts.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/ORBApplication.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/OpeningPipeline.h"
#include "app/mainwindow/ORBController.h"
#include "app/mainwindow/ORBMainWindow.h"
#include "app/mainwindow/ORBPlayerView.h"
#include "app/mainwindow/PlayerContainer.h"
#include "app/mainwindow/RightPanel.h"
#include "app/mainwindow/TransportBar.h"
#include "app/service/KEWConfiguration.h"
#include "app/views/ORBRightPanelView.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"
#include "demo/DemoFootage.h"
#include "session/ProjectSession.h"

#include "TestSupport.h"

#include <QAction>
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
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

constexpr int kWaitMs = 300000; // generous: sanitizers on a loaded two-core machine

std::string makeMovie(const fs::path& path, double seconds = 1.5, bool video = true, bool sound = true)
{
    std::vector<std::string> args;
    if (video)
        args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=s=160x90:r=25:d=" + std::to_string(seconds)});
    if (sound)
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:d=" + std::to_string(seconds), "-c:a",
                     "aac", "-b:a", "64k"});
    if (video)
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    args.insert(args.end(), {"-shortest", path.string()});
    testsupport::ffmpeg(args);
    return path.string();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        QStandardPaths::setTestModeEnabled(true);
        ORBApplication::applyLook(*qApp);
        // The service check asks a port of this machine where nothing listens.
        testsupport::writeFile(KEWConfiguration::getConfiguration().configurationFilePath().toStdString(),
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>EnabledDevConfiguration</key>"
                               "<true/><key>UriPersonalSpaceBaseURL</key><string>https://127.0.0.1:1/api</string>"
                               "</dict></plist>");
        CommonUtility::setTemporaryBase(temp.path().string());
        alerts::setAutomaticAnswers(true);
        alerts::clearShownKeys();
        controller = std::make_unique<ORBController>(SessionServices::own());
        controller->showWindow();
    }
    void TearDown() override
    {
        controller.reset();
        CommonUtility::setTemporaryBase({});
    }

    // Opens the movies and waits for the end of the opening (and for the
    // players' first pictures when it opened).
    OpeningOutcome open(const std::vector<std::string>& movies)
    {
        QSignalSpy ended(controller.get(), &ORBController::openingEnded);
        QSignalSpy ready(controller.get(), &ORBController::playersReady);
        controller->openContentList(movies);
        if (!controller->isOpening() && ended.isEmpty())
            return OpeningOutcome::Failed; // nothing was started
        if (ended.isEmpty()) {
            EXPECT_TRUE(ended.wait(kWaitMs));
        }
        if (ended.isEmpty())
            return OpeningOutcome::Failed;
        const auto outcome = ended.at(0).at(0).value<OpeningOutcome>();
        if (outcome == OpeningOutcome::Opened && ready.isEmpty()) {
            EXPECT_TRUE(ready.wait(kWaitMs));
        }
        return outcome;
    }

    std::vector<std::string> wavFiles() const
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(temp.path(), ec), end; it != end; it.increment(ec))
            if (it->path().extension() == ".wav")
                files.push_back(it->path().string());
        return files;
    }

    TempDir dir, temp;
    std::unique_ptr<ORBController> controller;
};

} // namespace

TEST_F(ShellTest, WindowIsBuiltWithItsConstants)
{
    ORBMainWindow* w = controller->orbWindow();
    EXPECT_EQ(w->minimumSize(), QSize(880, 482));
    EXPECT_EQ(w->windowTitle(), "Orbalo");
    controller->showWindow();
    EXPECT_EQ(w->size(), QSize(1010, 702));
    EXPECT_TRUE(controller->playerContainer()->hintShown());
    EXPECT_EQ(controller->rateList().size(), 8);
    EXPECT_DOUBLE_EQ(controller->timeSlider()->duration(), 1.0);
    // The window grows: the players' area takes the room, the panel keeps its width.
    w->resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->rightPanelView()->width(), 243);
    EXPECT_EQ(controller->playerContainer()->width(), 1400 - 243);
    EXPECT_GT(controller->playerContainer()->height(), 500);
}

TEST_F(ShellTest, OpensOneTwoAndFourMoviesWithoutTracks)
{
    std::vector<std::string> movies;
    for (int i = 0; i < 4; ++i)
        movies.push_back(makeMovie(dir / ("M" + std::to_string(i) + ".MP4")));
    for (size_t n : {1u, 2u, 4u}) {
        SCOPED_TRACE(n);
        const std::vector<std::string> set(movies.begin(), movies.begin() + n);
        ASSERT_EQ(open(set), OpeningOutcome::Opened) << alerts::shownKeys().join(",").toStdString();
        ASSERT_EQ(controller->listOrbPlayer().size(), n);
        EXPECT_TRUE(controller->listOrbPlayer()[0]->isMainSound());
        for (size_t i = 1; i < n; ++i)
            EXPECT_FALSE(controller->listOrbPlayer()[i]->isMainSound());
        const QRect area = controller->playerContainer()->rect();
        for (ORBPlayerView* p : controller->listOrbPlayer()) {
            EXPECT_FALSE(p->picture().isNull());
            EXPECT_TRUE(p->isVisible());
            EXPECT_TRUE(area.contains(p->geometry()));
        }
        EXPECT_FALSE(controller->playerContainer()->hintShown());
        EXPECT_NEAR(controller->timeSlider()->duration(), controller->session().timelineLength(), 1e-9);
        EXPECT_NEAR(controller->timeSlider()->duration(), 1.5, 0.1);
        EXPECT_EQ(controller->transport()->durationTimeTextField->text(), "00:00:02");
        // One movie without a track: the one-movie panel with its description.
        const bool one = n == 1;
        EXPECT_EQ(controller->rightPanelViewForOneLayout()->isVisible(), one);
        EXPECT_EQ(controller->rightPanelView()->isVisible(), !one);
        if (one) {
            EXPECT_EQ(controller->rightPanelViewForOneLayout()->rightPanelViewText->text(),
                      ORBLocalizedString("EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO"));
        }
        EXPECT_EQ(controller->rightPanel()->soundMatrix->isVisible(), !one);
        EXPECT_FALSE(controller->rightPanel()->gpsMatrix->isVisible());
        EXPECT_TRUE(controller->playerContainer()->routeMapView()->picture().isNull());
    }
    EXPECT_TRUE(alerts::shownKeys().isEmpty());
}

TEST_F(ShellTest, MoviesWithGPSLogsShowTheirChoicesAndTheRouteMap)
{
    demo::DemoFootageOptions options;
    options.movies = 2;
    options.seconds = 2;
    options.size = QSize(320, 180);
    options.preset = "ultrafast";
    std::string error;
    const auto footage = demo::writeDemoFootage((dir / "footage").string(), options, &error);
    ASSERT_TRUE(footage) << error;
    ASSERT_EQ(open({(*footage)[0].path, (*footage)[1].path}), OpeningOutcome::Opened);
    RightPanelContent* panel = controller->rightPanel();
    EXPECT_TRUE(controller->rightPanelView()->isVisible());
    EXPECT_TRUE(panel->gpsMatrix->isVisible());
    EXPECT_TRUE(panel->titleTextField->isVisible());
    EXPECT_TRUE(panel->gpsCellA->isEnabled());
    EXPECT_EQ(panel->getSelectedGPSIndex(), 0);
    EXPECT_TRUE(panel->btnChangeLayout->isVisible());
    EXPECT_FALSE(controller->playerContainer()->routeMapView()->picture().isNull());

    // One movie with a track: the layout and playback-point buttons are hidden.
    ASSERT_EQ(open({(*footage)[0].path}), OpeningOutcome::Opened);
    EXPECT_FALSE(controller->rightPanelViewForOneLayout()->isVisible());
    EXPECT_TRUE(panel->displayGPSCheckbox->isVisible());
    EXPECT_FALSE(panel->btnChangeLayout->isVisible());
    EXPECT_FALSE(panel->btnAdjustPlayback->isVisible());
}

TEST_F(ShellTest, UnplayableMoviesGiveTheirAlertAndNoPlayers)
{
    const std::string good = makeMovie(dir / "good.MP4");
    const std::string soundOnly = makeMovie(dir / "sound.MP4", 1.5, false, true);
    const std::string broken = (dir / "broken.MP4").string();
    testsupport::writeFile(broken, std::string(4096, 'x'));
    struct Case {
        const char* name;
        std::vector<std::string> movies;
        const char* key;
    };
    const Case cases[] = {
        {"one broken movie", {good, broken}, "ONE_CONTENT_NO_SUPPORT_MSG"},
        {"two broken movies", {broken, broken}, "BOTH_CONTENT_NO_SUPPORT_MSG"},
        {"a movie without pictures", {good, soundOnly}, "ONE_CONTENT_NO_SUPPORT_MSG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts::clearShownKeys();
        EXPECT_EQ(open(c.movies), OpeningOutcome::Failed);
        EXPECT_EQ(alerts::shownKeys(), QStringList{c.key});
        EXPECT_TRUE(controller->listOrbPlayer().empty());
        EXPECT_FALSE(controller->isOpening());
    }
}

TEST_F(ShellTest, CancelledExtractionEndsTheWindowAndKeepsWhatWasOpen)
{
    const std::string first = makeMovie(dir / "first.MP4");
    ASSERT_EQ(open({first}), OpeningOutcome::Opened);
    std::vector<std::string> longer;
    for (int i = 0; i < 4; ++i)
        longer.push_back(makeMovie(dir / ("L" + std::to_string(i) + ".MP4"), 20));

    QSignalSpy ended(controller.get(), &ORBController::openingEnded);
    controller->openContentList(longer);
    ProgressWindow* progress = controller->openingPipeline()->extractionWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), ORBLocalizedString("LAUNCHDIALOG_WAITFORLAUNCH"));
    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(kWaitMs));
    EXPECT_EQ(ended.at(0).at(0).value<OpeningOutcome>(), OpeningOutcome::Cancelled);
    EXPECT_EQ(controller->openingPipeline()->extractionWindow(), nullptr);
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(controller->listOrbPlayer().size(), 1u); // the window stays as it was
    EXPECT_EQ(controller->session().moviePaths(), std::vector<std::string>{first});
    EXPECT_TRUE(alerts::shownKeys().isEmpty());

    // The application is usable: the next opening works.
    ASSERT_EQ(open({first, longer[0]}), OpeningOutcome::Opened);
    EXPECT_EQ(controller->listOrbPlayer().size(), 2u);
}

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
    controller->openContentList({(dir / "none.MP4").string(), dir.path().string()});
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(controller->listOrbPlayer().size(), 4u);
}

TEST_F(ShellTest, LaunchWithUnusableHostArgumentsAlertsAndEnds)
{
    AppDelegate delegate(controller.get());
    delegate.setOpenDialogWhenEmpty(false);
    delegate.applicationDidFinishLaunching({"orbalo", "--f", (dir / "missing.MP4").string().c_str(), "--f"});
    EXPECT_EQ(alerts::shownKeys(), QStringList{"SOME_MODULE_LOST_MSG"});
    EXPECT_FALSE(controller->isOpening());
    EXPECT_EQ(alerts::informativeText("SOME_MODULE_LOST_MSG", "Orbalo").count("Orbalo"), 2);
}

TEST_F(ShellTest, LaunchWithMoviesOpensThemAndQuitRemovesTheTemporaryFiles)
{
    const std::string a = makeMovie(dir / "A.MP4"), b = makeMovie(dir / "B.MP4");
    AppDelegate delegate(controller.get());
    QSignalSpy ready(controller.get(), &ORBController::playersReady);
    delegate.applicationDidFinishLaunching({"orbalo", "--f", a.c_str(), "--f", b.c_str()});
    EXPECT_TRUE(controller->orbWindow()->isVisible());
    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_EQ(controller->listOrbPlayer().size(), 2u);
    EXPECT_EQ(wavFiles().size(), 2u);
    const fs::path converted = fs::path(CommonUtility::temporaryDirectory()) / "Converted_TempFiles";
    fs::create_directories(converted);
    testsupport::writeFile(converted / "x.mov", "x");
    delegate.applicationWillTerminate();
    EXPECT_TRUE(wavFiles().empty());
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_FALSE(delegate.isKEWServiceAvailable());
}

TEST_F(ShellTest, SpaceTogglesPlaybackExceptInTextFields)
{
    controller->showWindow();
    ORBMainWindow* w = controller->orbWindow();
    QLineEdit* title = controller->rightPanel()->titleTextField;
    QPushButton* layout = controller->rightPanel()->btnChangeLayout;
    const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    const QKeyEvent shiftSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, " ");
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QWidget other;
    EXPECT_TRUE(spaceTogglesPlayback(space, w, w, nullptr, false));
    EXPECT_TRUE(spaceTogglesPlayback(space, layout, w, layout, false));
    EXPECT_FALSE(spaceTogglesPlayback(space, title, w, title, false));
    EXPECT_FALSE(spaceTogglesPlayback(space, layout, w, title, false));
    EXPECT_FALSE(spaceTogglesPlayback(space, layout, w, nullptr, true)); // a modal window is shown
    EXPECT_FALSE(spaceTogglesPlayback(space, &other, w, nullptr, false));
    EXPECT_FALSE(spaceTogglesPlayback(shiftSpace, w, w, nullptr, false));
    EXPECT_FALSE(spaceTogglesPlayback(letter, w, w, nullptr, false));

    EXPECT_FALSE(controller->isPlayingMovie());
    controller->clickPlaybackButton();
    EXPECT_TRUE(controller->transport()->showsPlaying());
    EXPECT_EQ(controller->transport()->btnPlayPause->toolTip(), ORBLocalizedString("PAUSE_BTN"));
    controller->clickPlaybackButton();
    EXPECT_EQ(controller->transport()->btnPlayPause->toolTip(), ORBLocalizedString("PLAY_BTN"));
}

TEST_F(ShellTest, QuitShortcutAndClosingTheWindowAskToQuit)
{
    controller->showWindow();
    QSignalSpy quit(controller.get(), &ORBController::quitRequested);
    controller->menus().quit->trigger();
    EXPECT_EQ(quit.count(), 1);
    controller->orbWindow()->close();
    EXPECT_EQ(quit.count(), 2);
    EXPECT_EQ(controller->menus().quit->shortcut(), QKeySequence("Ctrl+Q"));
}
