// Saving from the window: the notice, the export window while the export runs
// on its own threads, cancelling (asked first), the alert for each result,
// an export that ends before its window could show, and closing the main
// window during an export.
#include "ShellFixture.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/export/ExportPart.h"
#include "app/export/ExportWindow.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/segments/SegmentButtons.h"
#include "app/segments/SegmentPanel.h"
#include "app/startpoints/AlignmentDialog.h"
#include "app/startpoints/StartPointPart.h"
#include "app/themes/ThemeStrip.h"
#include "app/views/ImageButton.h"
#include "session/ProjectSession.h"
#include "common/Localization.h"
#include "media/VolumeInfo.h"
#include "session/ExportRun.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <atomic>
#include <thread>

using namespace orbalo;

namespace {

// Small pictures: the export's own speed is not what these tests look at.
std::unique_ptr<ExportRun> smallRun(ProjectSession& session)
{
    auto run = std::make_unique<ExportRun>(session);
    ExportOutputSettings small;
    small.renderSize = {320, 180};
    small.frameRate = 2500;
    small.outBitrate = 500'000;
    run->setOutputSettings(small);
    return run;
}

// A small export whose sound build waits until it is stopped, noting that it began.
ExportPart::RunMaker stalledSoundRun(std::atomic<bool>& started)
{
    // The maker and the run it builds hold only a reference to the flag, so the flag must outlive
    // any export started with this maker.
    return [&started](ProjectSession& session) {
        auto run = smallRun(session);
        // The flag is atomic because the builder sets it from the export's thread while the test
        // polls it from its own.
        run->setSoundBuilder([&started](const std::atomic<bool>& forceClose) -> std::optional<std::string> {
            started = true;
            // Nothing but forceClose ends this loop, so a test using this maker has to cancel the
            // export. Sleeping 2 ms a round keeps the wait from using up a core.
            while (!forceClose)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return std::nullopt;
        });
        return run;
    };
}

// Hidden working files and finished movies beside the sources.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with fixed lists. The
    // order is by character code: ".HashTable.xml" comes before "A (1).MP4", and that before
    // "A.MP4", because a space sorts below a dot.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Gives each test two short movies in a folder of their own and an export part set up for small,
// quick runs. Tests that need a slow or stalled export replace the run maker before they call
// performExport.
class ExportWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would go on without the base's setup.
        if (IsSkipped())
            return;
        // A separate folder, so that filesIn lists just the source movies and whatever an export
        // leaves beside them.
        moviesDir = dir / "movies";
        fs::create_directories(moviesDir);
        a = makeMovie(moviesDir / "A.MP4", 1.5);
        b = makeMovie(moviesDir / "B.MP4", 1.5);
        part()->setRunMaker(smallRun);
        // Records the path, so a test can compare it with the output path of the result.
        part()->setShowInFolder([this](const QString& path) { shownInFolder = path; });
    }
    void TearDown() override
    {
        // These hooks are not held by the fixture object, so they are reset here, or a replaced
        // answer would carry over into the next test.
        alerts::setWhileShown(nullptr);
        alerts::takeOffersAutomatically(false);
        media::VolumeInfo::setWritableQuery({});
        media::VolumeInfo::setFreeSpaceQuery({});
        ShellTest::TearDown();
    }
    ExportPart* part() const { return controller->exportPart(); }

    fs::path moviesDir;
    std::string a, b;
    QString shownInFolder;
};

TEST_F(ExportWindowTest, SavingWritesTheMovieAndOffersItsFolder)
{
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    EXPECT_TRUE(controller->menus().save->isEnabled());
    EXPECT_TRUE(controller->rightPanelPart()->panel()->saveButton->isEnabled());
    // The window shows while the export runs, with the destination and the progress.
    bool windowSeen = false, saveOffWhileExporting = false;
    int lastPercent = -1;
    // Connected before the save starts, because trigger() comes back only when the export is over
    // and the progress arrives in between. windowSeen stays true once set, while the other two
    // keep the value from the last signal, which is why lastPercent must end at 100.
    QObject::connect(part(), &ExportPart::progressed, part(), [&](int percent) {
        windowSeen = windowSeen || part()->window()->isVisible();
        saveOffWhileExporting = !controller->menus().save->isEnabled();
        lastPercent = percent;
    });
    // Accepts the offer in the completion alert without a click, which is what leads to the folder
    // call checked below through shownInFolder.
    alerts::takeOffersAutomatically(true);
    controller->menus().save->trigger();
    ASSERT_TRUE(part()->lastResult());
    const ExportRunResult result = *part()->lastResult();
    ASSERT_TRUE(result.succeeded()) << result.failureReason;
    EXPECT_TRUE(fs::exists(result.outputPath));
    EXPECT_EQ(fs::path(result.outputPath).parent_path(), moviesDir);
    EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", "SAVE_COMPLETE"}));
    EXPECT_EQ(shownInFolder, QString::fromStdString(result.outputPath));
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(saveOffWhileExporting);
    EXPECT_EQ(lastPercent, 100);
    EXPECT_FALSE(part()->window()->isVisible());
    EXPECT_EQ(part()->window()->destinationText()->text(), alerts::informativeText("FILE_TARGET_02", "A.MP4"));
    EXPECT_TRUE(controller->menus().save->isEnabled());
    // No working file is left beside the movies.
    EXPECT_EQ(filesIn(moviesDir), (std::vector<std::string>{".HashTable.xml", "A (1).MP4", "A.MP4", "B.MP4"}));
}

// Movies without any sound (a drone's, a time-lapse) are saved with a silent sound track.
TEST_F(ExportWindowTest, MoviesWithoutSoundAreSavedWithASilentTrack)
{
    const std::string silentA = makeMovie(moviesDir / "DRONE1.MP4", 1.5, true, false);
    const std::string silentB = makeMovie(moviesDir / "DRONE2.MP4", 1.5, true, false);
    ASSERT_EQ(open({silentA, silentB}), OpeningOutcome::Opened);
    controller->menus().save->trigger();
    ASSERT_TRUE(part()->lastResult());
    const ExportRunResult result = *part()->lastResult();
    ASSERT_TRUE(result.succeeded()) << result.failureReason;
    // The same two alerts as for movies with sound: missing sound is not reported as a problem.
    EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", "SAVE_COMPLETE"}));
    // ffprobe prints one codec_type line for each stream, so searching the text tells which kinds
    // of stream the saved file holds.
    const auto probe = testsupport::runCommand({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type",
                                                "-of", "default=nw=1", result.outputPath});
    EXPECT_NE(probe.output.find("codec_type=video"), std::string::npos) << probe.output;
    // The sources have no sound stream, so this one must have been added by the export. Only its
    // presence is tested, not that it is silent.
    EXPECT_NE(probe.output.find("codec_type=audio"), std::string::npos) << probe.output;
}

TEST_F(ExportWindowTest, EachFailureHasItsAlert)
{
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int64_t code;
        const char* alert;
    };
    // Declared outside the cases because the replaced query writes to it by reference while an
    // export runs, and it is read after the loop.
    std::vector<std::string> askedFolders;
    // The order matters: the last case renames B.MP4 and nothing puts it back, so the cases that
    // need both movies come first.
    const Case cases[] = {
        {"folder not writable",
         [&] {
             media::VolumeInfo::setWritableQuery([&](const std::string& folder) {
                 askedFolders.push_back(folder);
                 return false;
             });
         },
         kExportNotWritable, "CONVERT_CANNOT_WRITE_ERR"},
        {"no space", [] { media::VolumeInfo::setFreeSpaceQuery([](const std::string&) { return uint64_t(1000); }); },
         kExportDiskFull, "CONVERT_DISK_FULL_ERR"},
        {"movie removed", [&] { fs::rename(b, moviesDir / "gone.bin"); }, kExportSourceMissing, "SOME_MODULE_LOST_MSG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys add up from one export to the next, so without clearing, the second case would
        // also see the alerts of the first.
        alerts::clearShownKeys();
        c.arrange();
        controller->performExport();
        ASSERT_TRUE(part()->lastResult());
        EXPECT_EQ(part()->lastResult()->code, c.code);
        EXPECT_FALSE(part()->lastResult()->cancelled);
        EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", c.alert}));
        EXPECT_FALSE(part()->window()->isVisible());
        // Takes back this case's answers, so that a folder reported as not writable cannot decide
        // the result of the next case.
        media::VolumeInfo::setWritableQuery({});
        media::VolumeInfo::setFreeSpaceQuery({});
    }
    // The writability test asked about the folder written to.
    ASSERT_FALSE(askedFolders.empty());
    EXPECT_EQ(fs::path(askedFolders.front()), moviesDir);
    // Three failed exports have added nothing: these are the two sources, with B.MP4 under its new
    // name.
    EXPECT_EQ(filesIn(moviesDir), (std::vector<std::string>{"A.MP4", "gone.bin"}));
    // The missing movie is named.
    EXPECT_TRUE(alerts::informativeText("EXPORT_MOVIE_MISSING_MSG", "B.MP4").contains("B.MP4"));
}

TEST_F(ExportWindowTest, CancellingAsksAndLeavesNothing)
{
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    // During the sound build: a build that waits until it is stopped; Cancel
    // clicked, and pressed by a screen reader, alike.
    for (const bool accessibly : {false, true}) {
        SCOPED_TRACE(accessibly ? "Press" : "click");
        alerts::clearShownKeys();
        std::atomic<bool> buildStarted{false};
        part()->setRunMaker(stalledSoundRun(buildStarted));
        // The hook runs before the window is up, too early to press its button. The zero timer
        // puts the press off until performExport runs its event loop, with the window showing.
        part()->setBeforeWindowShown([&](ExportRun&) {
            QTimer::singleShot(0, part(), [&] {
                // Waits for the builder's flag so that the cancel is sure to land in the sound
                // build and not before it.
                ASSERT_TRUE(waitUntil([&] { return buildStarted.load(); }));
                EXPECT_TRUE(part()->window()->isVisible());
                QPushButton* cancel = part()->window()->cancelButton();
                if (accessibly)
                    QAccessible::queryAccessibleInterface(cancel)->actionInterface()->doAction(
                        QAccessibleActionInterface::pressAction());
                else
                    QTest::mouseClick(cancel, Qt::LeftButton);
            });
        });
        controller->performExport();
        ASSERT_TRUE(part()->lastResult());
        EXPECT_TRUE(part()->lastResult()->cancelled);
        EXPECT_EQ(alerts::shownKeys(),
                  (QStringList{"REQUIRE_TIME_MSG", "CONFIRM_ABORT_EXPORT_MSG", "EXPORT_CANCELLED_MSG"}));
        EXPECT_EQ(filesIn(moviesDir), (std::vector<std::string>{"A.MP4", "B.MP4"}));
    }

    // During the pictures: cancelled at the first picture's progress.
    const std::string longA = makeMovie(moviesDir / "LA.MP4", 8.0), longB = makeMovie(moviesDir / "LB.MP4", 8.0);
    ASSERT_EQ(open({longA, longB}), OpeningOutcome::Opened);
    // The old hook refers to variables of the loop above that no longer exist, so it must be gone
    // before the next export. The stalled run maker is replaced for the same reason.
    part()->setBeforeWindowShown(nullptr);
    part()->setRunMaker([](ProjectSession& session) {
        auto run = std::make_unique<ExportRun>(session);
        run->setExportSetting(0); // full size: slow enough to be stopped midway
        return run;
    });
    alerts::clearShownKeys();
    bool asked = false;
    QMetaObject::Connection c = QObject::connect(part(), &ExportPart::progressed, part(), [&](int percent) {
        // More progress can arrive after the close, so the flag keeps it to one: at 11 percent the
        // window is closed, at 12 nothing more happens.
        if (percent > 10 && !asked) {
            asked = true;
            part()->window()->close(); // the close box asks like Cancel
        }
    });
    controller->performExport();
    QObject::disconnect(c);
    ASSERT_TRUE(part()->lastResult());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(part()->lastResult()->cancelled);
    EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", "CONFIRM_ABORT_EXPORT_MSG", "EXPORT_CANCELLED_MSG"}));
    EXPECT_EQ(filesIn(moviesDir), (std::vector<std::string>{"A.MP4", "B.MP4", "LA.MP4", "LB.MP4"}));
}

TEST_F(ExportWindowTest, AnExportThatEndedBeforeItsWindowShowsDoesNotWait)
{
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    // The export has ended (and its end was delivered) before the window could show.
    part()->setBeforeWindowShown([](ExportRun& run) { ASSERT_TRUE(waitUntil([&] { return run.result().has_value(); })); });
    controller->performExport();
    ASSERT_TRUE(part()->lastResult());
    EXPECT_TRUE(part()->lastResult()->succeeded());
    EXPECT_FALSE(part()->window()->isVisible());
    EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", "SAVE_COMPLETE"}));
    EXPECT_FALSE(part()->isExporting());
}

TEST_F(ExportWindowTest, ClosingTheMainWindowDuringAnExportAsksAndCancels)
{
    // A longer movie at full size, so that the export is still running when the handler below
    // closes the main window.
    const std::string longA = makeMovie(moviesDir / "LA.MP4", 8.0);
    ASSERT_EQ(open({longA, b}), OpeningOutcome::Opened);
    part()->setRunMaker([](ProjectSession& session) {
        auto run = std::make_unique<ExportRun>(session);
        run->setExportSetting(0);
        return run;
    });
    QSignalSpy quit(controller.get(), &MainWindowController::quitRequested);
    bool closed = false;
    QObject::connect(part(), &ExportPart::progressed, part(), [&](int percent) {
        if (percent > 10 && !closed) {
            closed = true;
            // No opening while the export runs.
            controller->openContentList({a});
            controller->window()->close();
        }
    });
    controller->performExport();
    ASSERT_TRUE(part()->lastResult());
    EXPECT_TRUE(part()->lastResult()->cancelled);
    // Closing the main window asks its own question in place of the export window's, and no
    // cancelled alert follows it.
    EXPECT_EQ(alerts::shownKeys(), (QStringList{"REQUIRE_TIME_MSG", "EXPORT_RUNNING_QUIT_MSG"}));
    EXPECT_EQ(quit.count(), 1);
    // The session still holds the movies it was opened with, so the attempt to open another list
    // during the export had no effect.
    EXPECT_EQ(controller->session().moviePaths(), (std::vector<std::string>{longA, b}));
    EXPECT_EQ(filesIn(moviesDir), (std::vector<std::string>{"A.MP4", "B.MP4", "LA.MP4"}));
}

// What the export window blocks for the pointer it blocks for every input: a
// screen reader's actions on the main window's controls change nothing while
// it is up, and the controls show themselves disabled; after it they act again.
TEST_F(ExportWindowTest, AccessibilityActionsDuringAnExportChangeNothing)
{
    ASSERT_EQ(open({a, b}), OpeningOutcome::Opened);
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    std::vector<std::pair<const char*, QWidget*>> controls = {
        {"swap", panel->swapMovieButton},
        {"mirror", panel->selectMirrorView1->mirrorButton()},
        {"playback point", panel->btnAdjustPlayback},
        {"add reverse segment", controller->segmentPanel()->button(segmentbuttons::Id::PlayBack)},
    };
    for (ThemeThumbnailButton* thumbnail : controller->themeStrip()->thumbnails())
        if (!thumbnail->isChecked())
            controls.emplace_back("theme", thumbnail);
    for (const auto& [what, control] : controls) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(control);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(face && face->actionInterface());
        // Shows that the controls are enabled beforehand, so that the disabled state found later
        // comes from the export.
        EXPECT_FALSE(face->state().disabled);
    }
    const ProjectChoices before = controller->session().choices();
    const int edits = controller->session().undoStack()->count();

    std::atomic<bool> buildStarted{false};
    part()->setRunMaker(stalledSoundRun(buildStarted));
    part()->setBeforeWindowShown([&](ExportRun&) {
        QTimer::singleShot(0, part(), [&] {
            ASSERT_TRUE(waitUntil([&] { return buildStarted.load(); }));
            ASSERT_TRUE(part()->window()->isVisible());
            for (const auto& [what, control] : controls) {
                SCOPED_TRACE(what);
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
                EXPECT_TRUE(face->state().disabled);
                // Controls differ in which action they offer, as a checkable button may have only
                // the toggle, so both are tried on each one.
                for (const QString& action : {QAccessibleActionInterface::pressAction(),
                                              QAccessibleActionInterface::toggleAction()})
                    face->actionInterface()->doAction(action);
            }
            // A press through the accessibility tree clicks after 100 ms: let it come.
            QTest::qWait(400);
            EXPECT_TRUE(controller->session().choices() == before);
            EXPECT_EQ(controller->session().undoStack()->count(), edits);
            // A started adjustment need not show in the choices or the undo count, so it is
            // checked by itself.
            EXPECT_FALSE(controller->startPointPart()->isAdjusting());
            // The stalled build never ends by itself, so without this click performExport would
            // not return.
            QTest::mouseClick(part()->window()->cancelButton(), Qt::LeftButton);
        });
    });
    controller->performExport();
    ASSERT_TRUE(part()->lastResult());
    EXPECT_TRUE(part()->lastResult()->cancelled);
    EXPECT_TRUE(controller->session().choices() == before);

    // The window is free again: the same action acts.
    QAccessibleInterface* swap = QAccessible::queryAccessibleInterface(panel->swapMovieButton);
    EXPECT_FALSE(swap->state().disabled);
    swap->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click follows the press with a delay, so the edit is waited for. A count of exactly one
    // more shows that the presses made during the export were not kept and carried out later.
    EXPECT_TRUE(waitUntil([&] { return controller->session().undoStack()->count() == edits + 1; }));
}

TEST(ExportWindowLayout, CancelIsFittedToItsCaption)
{
    ExportWindow window;
    EXPECT_GE(window.cancelButton()->width(), 80);
    EXPECT_GE(window.cancelButton()->width(), window.cancelButton()->sizeHint().width());
    window.setProgress(42);
    EXPECT_EQ(window.percentText()->text(), "42%");
    EXPECT_EQ(window.progressBar()->value(), 42);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // The window is never shown here, so isVisible() would be false for its children and the
        // check would test nothing. isVisibleTo() tells whether a child would appear if the window
        // did.
        if (w->isVisibleTo(&window)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}
