/*
 * Builds the window around one project session and decides when the user's requests may act on it.
 * Menu items and routed keys arrive in perform(), which passes them to a part, the preview or a
 * method here. Movies to open pass the checks of openContentList() and mayOpenOtherMovies(), go to
 * the pipeline, and come back in openingEnded_(). A quit travels through the window's close event
 * and mayClose() to windowWillClose. These paths share quitting_, isOpening() and the export
 * part's isExporting(); questions to the user run the event loop, so an opening tests this state
 * again after them.
 */
#include "app/mainwindow/MainWindowController.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/OpenMoviesDialog.h"
#include "app/export/ExportPart.h"
#include "app/help/Help.h"
#include "app/help/KeyboardShortcutsWindow.h"
#include "app/launch/AppTrace.h"
#include "app/layout/LayoutWindow.h"
#include "session/MovieStills.h"
#include "app/themes/ThemeStrip.h"
#include "app/views/WidgetGeometry.h"
#include "app/launch/PreviewTrace.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindowGeometry.h"
#include "app/mainwindow/OpeningPipeline.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/ViewMenu.h"
#include "app/notices/NoticeBar.h"
#include "app/preview/PlayerContainer.h"
#include "app/preview/PreviewPart.h"
#include "app/projects/ProjectPart.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/segments/SegmentPanel.h"
#include "app/segments/SegmentPart.h"
#include "app/timeline/TimelineView.h"
#include "app/startpoints/StartPointPart.h"
#include "app/tracks/TrackFilePart.h"
#include "app/settings/SettingsWindow.h"
#include "app/service/ServiceCheck.h"
#include "app/transport/TransportBar.h"
#include "app/transport/TransportPart.h"
#include "app/welcome/WelcomeView.h"
#include "app/views/RightPanelView.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"
#include "common/Utility.h"
#include "common/UserDefaults.h"
#include "session/KeptProjects.h"
#include "session/MovieFiles.h"
#include "session/SegmentEditing.h"
#include "session/SessionPreview.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUndoStack>

namespace orbalo {

MainWindowController::MainWindowController(SessionServices services, QObject* parent)
    : QObject(parent)
    , session_(std::make_unique<ProjectSession>(std::move(services)))
    , preview_(std::make_unique<SessionPreview>(*session_, qEnvironmentVariable("ORBALO_PLAYBACK_STATS")))
{
    // Comes first because the pipeline and the project part take window_ and notices_, which it
    // sets. While it runs, pipeline_ and projectPart_ are still null, so isOpening() and
    // mayClose() test them before use.
    buildWindow();
    pipeline_ = std::make_unique<OpeningPipeline>(*session_, window_);
    connect(pipeline_.get(), &OpeningPipeline::ended, this, &MainWindowController::openingEnded_);
    projectPart_ = std::make_unique<ProjectPart>(*session_, window_, notices_);
    // Kept edits of movies that are gone go after a while.
    keptprojects::removeStale();
    apptrace::followPreview(*preview_, segmentPart_->timeline());
    connect(preview_.get(), &SessionPreview::ready, this, &MainWindowController::playersReady);
}

MainWindowController::~MainWindowController()
{
    // Work stops while the parts and the session still exist. The pipeline was given the window
    // and goes before it. The window has no parent, so it is deleted by hand, and the session and
    // the preview, which its parts refer to, are destroyed only after this body.
    shutdown();
    pipeline_.reset();
    delete window_;
}

bool MainWindowController::isOpening() const
{
    return pipeline_ && pipeline_->isRunning();
}

void MainWindowController::buildWindow()
{
    window_ = new MainWindow;
    window_->setWindowTitle(Utility::getApplicationName());
    window_->setMinimumSize(int(mainwindowgeometry::kMinimumSize.width),
                            int(mainwindowgeometry::kMinimumSize.height));
    auto* content = new MainContentView(window_);
    previewPart_ = new PreviewPart(*session_, *preview_, content);
    transportPart_ = new TransportPart(*session_, *preview_, content);
    segmentPart_ = new SegmentPart(*session_, *preview_, content);
    segmentPanel_ = segmentPart_->panel();
    rightPanelPart_ = new RightPanelPart(*session_, content);
    // The title plate follows the title as it is typed.
    connect(rightPanelPart_->panel()->titleTextField, &TitleField::titleTyped, preview_.get(),
            [this](const QString& title) { preview_->showTitleDraft(title.toStdString()); });
    startPointPart_ = new StartPointPart(*session_, *rightPanelPart_->panel(), window_);
    // Aligned movies are watched from the start: the marker and the elapsed time go back to 0.
    connect(startPointPart_, &StartPointPart::adjustmentEnded, this, [this](const StartPointAdjustmentResult& r) {
        if (r.outcome != StartPointAdjustmentResult::Outcome::Applied)
            return;
        // Read before pause(), so that it tells the state from before the stop; a restart still
        // pending counts as playing.
        const bool playing = preview_->isPlaying() || preview_->restartPending();
        preview_->pause();
        preview_->seek(0);
        if (playing)
            preview_->restartAfterDelay();
    });
    content->setParts(previewPart_->container(), transportPart_->bar(), segmentPart_->timeline(), segmentPanel_,
                      rightPanelPart_->view(), rightPanelPart_->oneMoviePanel());
    notices_ = new NoticeBar(content);
    content->setNoticeBar(notices_);
    connect(notices_, &NoticeBar::heightChanged, content, &MainContentView::place);
    trackFilePart_ = new TrackFilePart(*session_, window_, notices_);
    // The request takes the same way as the menu item, so perform() holds it back during a quit,
    // an opening or an export.
    connect(rightPanelPart_, &RightPanelPart::trackFileRequested, this,
            [this](size_t movie) { perform(Command::ChooseTrackFile, movie); });
    connect(previewPart_, &PreviewPart::trackFileDropped, this, [this](size_t movie, const std::string& path) {
        if (!quitting_ && !isOpening())
            trackFilePart_->takeFile(movie, path);
    });
    welcome_ = new WelcomeView(content);
    welcome_->setRecentSets(recentmoviesets::stillThere(recentmoviesets::load()));
    connect(welcome_, &WelcomeView::openRequested, this, &MainWindowController::openDocument);
    connect(welcome_, &WelcomeView::reopenRequested, this,
            [this](const recentmoviesets::MovieSet& set) { openContentList(set); });
    content->setWelcome(welcome_);
    content->showWelcome(true);
    // The welcome view depends on the number of movies alone, so other kinds of change are passed
    // over. With content as the context object, Qt drops the connection when the widget is
    // deleted, and the captured pointer is not used after that.
    connect(session_.get(), &ProjectSession::changed, content, [this, content](ProjectChanges what) {
        if (what & ProjectChange::Movies)
            content->showWelcome(session_->movieCount() == 0);
    });
    content_ = content;
    window_->setCentralWidget(content);
    window_->resize(int(mainwindowgeometry::kWindowSize.width), int(mainwindowgeometry::kWindowSize.height));
    // The order of these three counts. The layout window takes content_, set just above, and
    // connectExportAndSettings() ends with the first showCommandStates() that can run to its end,
    // as that needs both the menus and the export part.
    buildMenus();
    buildThemesAndLayoutWindow();
    connectExportAndSettings();
    connect(window_, &MainWindow::moviesDropped, this,
            [this](std::vector<std::string> paths) { openContentList(paths); });
    // The frame is saved before quitRequested goes out, so a receiver that ends the program finds
    // it already remembered.
    connect(window_, &MainWindow::windowWillClose, this, [this] {
        rememberWindowFrame();
        emit quitRequested();
    });
    // A resize or a move to another screen while playing pauses, and playing
    // goes on once the window has settled.
    for (auto signal : {&MainWindow::windowDidResize, &MainWindow::windowDidChangeScreen})
        connect(window_, signal, this, [this] {
            if (preview_->isPlaying() || preview_->restartPending())
                preview_->restartAfterDelay();
        });
}

void MainWindowController::buildMenus()
{
    menus_ = std::make_unique<MainMenus>(buildMainMenus(window_, session_->undoStack(), [this](QMenu* view) {
        viewMenu_ = new ViewMenu(*session_, view);
    }));
    segmentPart_->addRateMenu(menus_->segmentMenu);
    // Items under the EditStack rule are left out, since the undo stack drives them and perform()
    // does nothing for Undo and Redo. The capture copies the command by name because a structured
    // binding cannot be captured directly before C++20.
    for (const auto& [command, action] : menus_->actions)
        if (commandRow(command).enabled != Enabled::EditStack)
            connect(action, &QAction::triggered, this, [this, command = command] { perform(command); });
    // The index of an item is the place of its movie, counted from 0: the third item calls
    // perform() with movie 2.
    for (const auto& [command, actions] : menus_->movieActions)
        for (size_t i = 0; i < actions.size(); ++i)
            connect(actions[i], &QAction::triggered, this, [this, command = command, i] { perform(command, i); });
    // Whether there is a current segment or room for a new one is the segment part's knowledge, so
    // the menus are refreshed on its signal as well as on a change of the session.
    connect(segmentPart_, &SegmentPart::segmentsShown, this, &MainWindowController::showCommandStates);
}

void MainWindowController::buildThemesAndLayoutWindow()
{
    // The right-hand panel, the theme strip and the layout window all work with this one object of
    // the session.
    stills_ = &session_->stills();
    rightPanelPart_->showStills(*stills_);
    RightPanelContent* panel = rightPanelPart_->panel();
    themeStrip_ = new ThemeStrip(*session_, *stills_, panel);
    panel->setThemeStrip(themeStrip_);
    layoutWindow_ = new LayoutWindow(*session_, *stills_, rightPanelPart_->view(), content_);
    connect(panel->btnChangeLayout, &QPushButton::clicked, this, &MainWindowController::layoutButtonClicked);
    // The theme strip shows and the Layout button works only with movies open. The quitting_ test
    // keeps the button off when the session still reports changes during shutdown().
    const auto follow = [this, panel] {
        const bool open = session_->movieCount() > 0;
        themeStrip_->setVisible(open);
        panel->btnChangeLayout->setEnabled(open && !quitting_);
    };
    connect(session_.get(), &ProjectSession::changed, this, follow);
    // Run once by hand, as the session has not reported a change yet and the controls need their
    // first state.
    follow();
}

void MainWindowController::layoutButtonClicked()
{
    // The export part is tested for null because the button is connected before
    // connectExportAndSettings() creates that part.
    if (quitting_ || isOpening() || (exportPart_ && exportPart_->isExporting()))
        return;
    layoutWindow_->open();
}

void MainWindowController::showKeyboardShortcuts()
{
    keyboardshortcuts::show(window_);
}

QAction* MainWindowController::arrangeMoviesAction() const
{
    return menus_->action(Command::ArrangeMovies);
}

// The place in movie matters to the two track file commands only; the others ignore it. The switch
// has no default case, so a compiler that warns of unhandled enum values points out a new command
// that has no case here.
void MainWindowController::perform(Command command, size_t movie)
{
    SessionPreview& preview = *preview_;
    constexpr double kFrame = SegmentEditing::kStep;
    const double length = session_->timelineLength();
    switch (command) {
    case Command::None:
    case Command::TileMove:
    case Command::LayoutClose:
    case Command::Undo:
    case Command::Redo: return; // their widgets' and the undo stack's own
    case Command::PlayPause: preview.togglePlay(); return;
    case Command::ThemeNext: themeStrip_->moveSelection(+1); return;
    case Command::ThemePrevious: themeStrip_->moveSelection(-1); return;
    case Command::Pause: preview.pause(); return;
    case Command::PlayForward: preview.play(); return;
    case Command::ToStart: preview.seek(0); return;
    case Command::ToEnd: preview.seek(length); return;
    case Command::FrameBack:
    case Command::FrameForward:
        // Stepping works only while the preview is not playing. The clamp keeps the target on the
        // timeline: with a length of 10, a step forward from 10 stays at 10, and a step back from
        // 0 stays at 0.
        if (!preview.isPlaying())
            preview.seek(std::clamp(preview.currentTime() + (command == Command::FrameBack ? -kFrame : kFrame), 0.0,
                                    length));
        return;
    // The segment commands do nothing without a current segment or room for a new one.
    case Command::AddSpeedSegment:
    case Command::AddReverseSegment:
    case Command::DeleteSegment:
    case Command::StartEdgeEarlier:
    case Command::StartEdgeLater:
    case Command::EndEdgeEarlier:
    case Command::EndEdgeLater:
    case Command::SegmentEarlier:
    case Command::SegmentLater: segmentPart_->perform(command); return;
    case Command::Open: openDocument(); return;
    case Command::Save: performExport(); return;
    case Command::SaveProjectAs:
        if (!quitting_ && !isOpening())
            projectPart_->saveProjectAs();
        return;
    case Command::ChooseTrackFile:
        // The movie's track file stays as it is while an export runs; the same holds for removing
        // it below.
        if (!quitting_ && !isOpening() && !exportPart_->isExporting())
            trackFilePart_->chooseFile(movie);
        return;
    case Command::RemoveTrackFile:
        if (!quitting_ && !isOpening() && !exportPart_->isExporting())
            trackFilePart_->removeFile(movie);
        return;
    case Command::Quit: requestQuit(); return;
    case Command::Settings: showSettings(); return;
    case Command::ArrangeMovies: layoutButtonClicked(); return;
    case Command::Minimize: window_->showMinimized(); return;
    case Command::Zoom: window_->isMaximized() ? window_->showNormal() : window_->showMaximized(); return;
    case Command::Help: menuHelpClicked(); return;
    case Command::KeyboardShortcuts: showKeyboardShortcuts(); return;
    case Command::About: showAbout(); return;
    }
}

void MainWindowController::connectExportAndSettings()
{
    exportPart_ = new ExportPart(*session_, *preview_, window_);
    settings_ = new SettingsWindow(window_);
    RightPanelContent* panel = rightPanelPart_->panel();
    OneLayoutPanelContent* onePanel = rightPanelPart_->oneMoviePanel();
    for (QPushButton* save : {panel->saveButton, onePanel->saveButtonOnlyOneMovie})
        connect(save, &QPushButton::clicked, this, &MainWindowController::performExport);
    for (QPushButton* settings : {panel->settingBtn, onePanel->settingBtnOnlyOneMovie}) {
        settings->setEnabled(true);
        connect(settings, &QPushButton::clicked, this, &MainWindowController::showSettings);
    }
    connect(session_.get(), &ProjectSession::changed, this, &MainWindowController::showCommandStates);
    // The menus are refreshed at both the start and the end of an export. The close at the end
    // goes through the close guard again like any other close, so mayClose() still has its say
    // about the project.
    connect(exportPart_, &ExportPart::exportingChanged, this, [this](bool exporting) {
        showCommandStates();
        // The user agreed to stop the export to close the window: close it now.
        if (!exporting && closeAfterExport_ && window_)
            window_->close();
    });
    // The units of the overlays, the route map and the fields follow the settings at once.
    settingsApplied_ = NotificationCenter::defaultCenter().addObserver(
        kApplySettingNotification, [this](const Notification&) { session_->followUnitSetting(); });
    // Set after the export part exists, because mayClose() uses that part without a null check.
    window_->setCloseGuard([this] { return mayClose(); });
    showCommandStates();
}

void MainWindowController::showCommandStates()
{
    // The segment part's signal is connected in buildMenus(), before the export part is made, so a
    // call can come too early. Nothing is lost by returning, as connectExportAndSettings() calls
    // this method again at its end.
    if (!menus_ || !exportPart_)
        return;
    // All rules are judged against this one snapshot, so the menu items and the save buttons agree
    // with each other.
    CommandState state;
    state.moviesOpen = session_->movieCount() > 0;
    state.opening = isOpening();
    state.exporting = exportPart_->isExporting();
    state.quitting = quitting_;
    state.roomForSegment = segmentPart_->roomForSegment();
    state.currentSegment = segmentPart_->hasCurrentSegment();
    state.movieCount = session_->movieCount();
    // One entry per open movie, at the movie's own place, so that the rule of a per-movie item can
    // look up its index.
    for (size_t i = 0; i < state.movieCount; ++i)
        state.trackFiles.push_back(session_->trackFile(i).has_value());
    for (const auto& [command, action] : menus_->actions) {
        const Enabled rule = commandRow(command).enabled;
        if (rule != Enabled::EditStack)
            action->setEnabled(isEnabled(rule, state));
    }
    // The items of movies C and D show only while they are open.
    for (const auto& [command, actions] : menus_->movieActions)
        for (size_t i = 0; i < actions.size(); ++i) {
            // The first two items stay visible whatever is open. With three movies, the items at
            // 0, 1 and 2 show and the one at 3 is hidden; with none, 0 and 1 still show and their
            // rule decides whether they are enabled.
            actions[i]->setVisible(i < 2 || i < state.movieCount);
            actions[i]->setEnabled(isEnabled(commandRow(command).enabled, state, i));
        }
    // Both save buttons follow one rule from the same table of rules as the menus.
    const bool canSave = isEnabled(Enabled::Exportable, state);
    rightPanelPart_->panel()->saveButton->setEnabled(canSave);
    rightPanelPart_->oneMoviePanel()->saveButtonOnlyOneMovie->setEnabled(canSave);
}

void MainWindowController::performExport()
{
    if (quitting_ || isOpening())
        return;
    exportPart_->performExport();
}

void MainWindowController::showSettings()
{
    if (quitting_ || exportPart_->isExporting())
        return;
    settings_->showWindow();
}

// Answers the close guard and mayEndSession(). Without an export the project part decides, perhaps
// by asking the user. During an export the answer is no even when the user agrees to stop: the
// window has to stay until the export has ended, and the handler of exportingChanged then closes
// it. Once quitting_ is set the answer is yes without a question.
bool MainWindowController::mayClose()
{
    if (!exportPart_->isExporting() && !quitting_ && projectPart_ && !projectPart_->mayLeaveProject())
        return false;
    if (!exportPart_->isExporting() || quitting_)
        return true;
    // A second attempt to close while the export is still stopping finds closeAfterExport_ set, so
    // it neither asks nor cancels again and the window just stays open.
    if (!closeAfterExport_ && alerts::askQuestion(window_, "EXPORT_RUNNING_QUIT_MSG")) {
        closeAfterExport_ = true;
        exportPart_->cancelQuietly();
    }
    return false;
}

// QWidget::close() gives false when closeEvent() ignores the event, so a refusal by the close
// guard reaches the caller as the result.
bool MainWindowController::requestQuit()
{
    // The close event asks (the close guard) and, once agreed, says the window closes (windowWillClose).
    return window_ && window_->close();
}

bool MainWindowController::mayEndSession(bool mayAsk)
{
    // Written before any question, so the edit is kept even if the user never gets to answer.
    if (projectPart_)
        projectPart_->flush();
    // When asking is not allowed the answer is yes at once, also during an export.
    return !mayAsk || mayClose();
}

void MainWindowController::showWindow()
{
    window_->showAtRememberedFrame();
    apptrace::note(QStringLiteral("window shown %1x%2").arg(window_->width()).arg(window_->height()));
}

void MainWindowController::rememberWindowFrame()
{
    if (window_)
        window_->rememberFrame();
}

void MainWindowController::openDocument()
{
    if (quitting_)
        return;
    // An empty list means there is nothing to open. A quit may begin while the dialog is up, which
    // openContentList() tests before it does anything.
    const std::vector<std::string> paths = openmovies::askForMovies(window_);
    if (!paths.empty())
        openContentList(paths);
}

void MainWindowController::openContentList(const std::vector<std::string>& paths)
{
    // Each alert runs the event loop: a quit that began meanwhile ends the opening.
    // Nothing opens while an export runs or the movies are aligned by their sound.
    if (quitting_ || isOpening() || exportPart_->isExporting() || StartPointAdjustment::anyRunning())
        return;
    // The first project file wins and everything else in the list is left aside: of a.mp4,
    // b.orbalo and c.orbalo only b.orbalo is opened.
    for (const std::string& path : paths) {
        if (moviefiles::hasProjectSuffix(path)) {
            openProjectFile(path);
            return;
        }
    }
    const moviefiles::Selection selection = moviefiles::moviesToOpen(paths);
    if (selection.movies.empty())
        return;
    // The user is told of the surplus, and the opening goes on with the movies selected.
    if (selection.tooMany)
        alerts::showAlert(window_, "TOO_MANY_MOVIES_MSG");
    if (!mayOpenOtherMovies())
        return;
    preview_->pause();
    // The outcome arrives in openingEnded_() through the pipeline's signal, so what depends on the
    // new movies belongs there and not after this call.
    pipeline_->start(projectPart_->prepareOpening(selection.movies));
}

bool MainWindowController::mayOpenOtherMovies()
{
    const auto& segments = session_->segments();
    // A project with a path has its own question about unsaved changes. Without a path the user is
    // asked only when movies are open and segments would be lost, so replacing movies that have no
    // segments needs no answer.
    if (!projectPart_->projectPath().empty()) {
        if (quitting_ || !projectPart_->mayLeaveProject())
            return false;
    } else if (quitting_ || (session_->movieCount() > 0 && !segments.empty() &&
                             !alerts::askQuestion(window_, "REPLACE_PROJECT_MSG"))) {
        return false;
    }
    // The questions above let other events run, so a yes from the user counts only if no quit,
    // opening or export has begun meanwhile.
    return !(quitting_ || isOpening() || exportPart_->isExporting());
}

void MainWindowController::openProjectFile(const std::string& path)
{
    if (!mayOpenOtherMovies())
        return;
    const auto movies = projectPart_->prepareProjectOpening(path);
    // Tested once more after the preparation, so that nothing starts if a quit, an opening or an
    // export began during it. No movies means that the open ones stay.
    if (!movies || quitting_ || isOpening() || exportPart_->isExporting())
        return;
    preview_->pause();
    pipeline_->start(*movies);
}

void MainWindowController::openingEnded_(const OpeningResult& result)
{
    if (result.outcome == OpeningOutcome::Opened) {
        window_->raise();
        window_->activateWindow();
        // Only a set that really opened is remembered. The list is then loaded again and filtered,
        // so the welcome view offers sets whose files are still there.
        recentmoviesets::remember(session_->moviePaths());
        welcome_->setRecentSets(recentmoviesets::stillThere(recentmoviesets::load()));
        notices_->clear(); // what was said of the movies before
        for (const QString& warning : openingWarnings(result))
            notices_->addNotice(warning);
        if (!session_->anyMovieHasSound())
            notices_->addNotice(localizedText("NO_SOUND_NOTICE"));
        projectPart_->openingEnded(result);
        // Comes after the project part has handled the opening, so the measuring segment is set
        // last.
        addSegmentsForMeasuring();
        // The window's own screen is preferred, then the primary one, then a fixed size. The
        // available size is in logical pixels and is scaled to device pixels: 1440x900 at a ratio
        // of 2 gives 2880x1800.
        const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        // Each copy is made for the largest its tile gets: the players filling this screen.
        preview_->startPreviewCopies(screen ? (QSizeF(screen->availableSize()) * screen->devicePixelRatio()).toSize()
                                            : QSize(1920, 1080));
    } else {
        projectPart_->openingEnded(result);
    }
    // Indexed by the numeric value of the outcome, so the order must match the enum and a new
    // outcome needs a name here.
    static const char* const outcomes[] = {"opened", "cancelled", "failed"};
    apptrace::note(QStringLiteral("opening %1 (%2 movies)")
                       .arg(QLatin1String(outcomes[int(result.outcome)]))
                       .arg(session_->movieCount()));
    // The menus are brought up to date before the signal, so its receivers find them in their new
    // state.
    showCommandStates();
    emit openingEnded(result.outcome);
}

void MainWindowController::addSegmentsForMeasuring()
{
    // For the preview benchmark and tests only: ORBALO_PREVIEW_REVERSE=START-END
    // (timeline seconds) opens with a reverse segment there.
    const QStringList bounds = qEnvironmentVariable("ORBALO_PREVIEW_REVERSE").split(QLatin1Char('-'));
    // An unset variable splits into one empty part and ends here. "2-5" gives the two bounds 2 and
    // 5, while "-1-3" splits into three parts and is ignored.
    if (bounds.size() != 2)
        return;
    bool okStart = false, okEnd = false;
    const double start = bounds[0].toDouble(&okStart), end = bounds[1].toDouble(&okEnd);
    // The bounds must be numbers in rising order within the timeline: "5-2" is ignored, and so is
    // an end past the last movie time.
    if (!okStart || !okEnd || start < 0 || end <= start || end > session_->timelineLength())
        return;
    session_->setSegments({Segment::reverse({start, end})});
    session_->undoStack()->clear(); // part of the opening, not an edit to undo
}

void MainWindowController::menuHelpClicked()
{
    // The query may never have been set, and calling an empty std::function throws; without one
    // the service counts as not available.
    help::open(window_, serviceAvailable_ && serviceAvailable_());
}

void MainWindowController::showAbout()
{
    QMessageBox::about(
        window_, localizedText("ABOUT_APPLICATION"),
        localizedText("ABOUT_TEXT").replace(QStringLiteral("%@"), QCoreApplication::applicationVersion()));
}

void MainWindowController::shutdown()
{
    // Set first, so that requests arriving during the steps below are turned away and mayClose()
    // no longer asks. The kept edit is written while the session still holds it, and the session
    // closes last because the export, the preview and the pipeline work on it. The destructor
    // calls this method too, so it has to bear a second run.
    quitting_ = true;
    if (projectPart_)
        projectPart_->flush();
    if (exportPart_)
        exportPart_->cancelQuietly();
    if (preview_)
        preview_->shutdown();
    if (pipeline_ && pipeline_->isRunning())
        pipeline_->cancel();
    if (session_)
        session_->close();
}

} // namespace orbalo
