/*
 * Builds the main window and takes its movies from opening to playback. Paths from the dialog or a
 * drop go through openContentList to the pipeline, whose end comes back to openingEnded_; on
 * success that makes, lays out and loads one player per movie. The players share a clock, which
 * follows the main sound when that has a sound file, and a small thread pool for pictures. Play,
 * pause and seek go to every player, while the first one alone moves the slider and the elapsed
 * time. Preview copies are made alongside and swapped in as they become ready.
 */
#include "app/mainwindow/ORBController.h"

#include "app/dialogs/Alerts.h"
#include "app/launch/AppTrace.h"
#include "app/launch/LaunchArguments.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindowGeometry.h"
#include "app/mainwindow/OpeningPipeline.h"
#include "app/mainwindow/ORBMainWindow.h"
#include "app/mainwindow/ORBPlayerView.h"
#include "app/mainwindow/PlayerContainer.h"
#include "app/mainwindow/RightPanel.h"
#include "app/mainwindow/SegmentPanel.h"
#include "app/mainwindow/TransportBar.h"
#include "app/render/RenderPath.h"
#include "app/service/KEWServiceCheck.h"
#include "app/views/ORBRightPanelView.h"
#include "app/views/WidgetGeometry.h"
#include "common/CommonUtility.h"
#include "common/Localization.h"
#include "common/ORBUtility.h"
#include "playback/AQPlayerSound.h"
#include "playback/PlaybackStatistics.h"
#include "playback/PreviewClock.h"
#include "session/PreviewCopyService.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QThreadPool>

#include <cfloat>

namespace {

constexpr size_t kMostMovies = 4;
const char* const kGeometryKey = "MainWindow/geometry";
// Pictures the players may leave out after starting before preview copies wait.
constexpr int64_t kDropsBeforeCopiesWait = 3;

} // namespace

// The window is built before the pipeline because the pipeline is given it. isOpening reads
// pipeline_ without a check, so nothing that runs during buildMainWindow may call it.
ORBController::ORBController(SessionServices services, QObject* parent)
    : QObject(parent)
    , session_(std::make_unique<ProjectSession>(std::move(services)))
    , pictures_(new QThreadPool(this))
    , clock_(std::make_shared<PreviewClock>())
    , stats_(std::make_unique<PlaybackStatistics>(qEnvironmentVariable("ORBALO_PLAYBACK_STATS")))
{
    // The player views all get this one pool, so at most two of its tasks run at once, however
    // many movies are open.
    pictures_->setMaxThreadCount(2);
    buildMainWindow();
    pipeline_ = std::make_unique<OpeningPipeline>(*session_, orbWindow_);
    connect(pipeline_.get(), &OpeningPipeline::ended, this, &ORBController::openingEnded_);
}

ORBController::~ORBController()
{
    // The order matters: shutdown ends the picture tasks and takes the clock off the sound while
    // the players still exist. The pipeline was given the window, so it goes before the window
    // does.
    shutdown();
    pipeline_.reset();
    delete orbWindow_;
}

const QStringList& ORBController::rateList() const
{
    return slowView_->rateList();
}

bool ORBController::isOpening() const
{
    return pipeline_->isRunning();
}

void ORBController::buildMainWindow()
{
    orbWindow_ = new ORBMainWindow;
    orbWindow_->setWindowTitle(ORBUtility::getApplicationName());
    orbWindow_->setMinimumSize(int(mainwindowgeometry::kMinimumSize.width),
                               int(mainwindowgeometry::kMinimumSize.height));
    content_ = new MainContentView(orbWindow_);
    playerContainer_ = new PlayerContainer(content_);
    transport_ = new TransportBar(content_);
    timeSlider_ = new TimelineStrip(content_);
    // One second stands in as the length until movies are opened; openingEnded_ and then
    // orbPlayerDidReadyToPlay replace it.
    timeSlider_->setDuration(1.0);
    slowView_ = new SegmentPanel(content_);
    slowView_->setRateList(segmentbuttons::rateListForVersion(CommonUtility::getOSVersion()));
    slowView_->setControlsEnabled(false); // the segment commands bring them into their state
    rightPanelView_ = new ORBRightPanelView(content_);
    // Made without a parent because the scroll area takes ownership of it in setWidget.
    rightPanel_ = new RightPanelContent;
    rightPanelView_->setWidget(rightPanel_);
    rightPanelView_->setStyleSheet(QStringLiteral("QScrollArea { background: rgb(22, 30, 37); }"));
    oneLayoutPanel_ = new OneLayoutPanelContent(content_);
    oneLayoutPanel_->hide();
    rightPanel_->applyState(rightpanel::stateForMovies({}));
    content_->setParts(playerContainer_, transport_, timeSlider_, slowView_, rightPanelView_, oneLayoutPanel_);
    orbWindow_->setCentralWidget(content_);
    orbWindow_->resize(int(mainwindowgeometry::kWindowSize.width), int(mainwindowgeometry::kWindowSize.height));
    buildMenus();

    connect(transport_, &TransportBar::playPauseClicked, this, &ORBController::clickPlaybackButton);
    // The mute state is kept in isMute_ as well as passed on, so that players made by a later
    // opening start with it.
    connect(transport_, &TransportBar::muteClicked, this, [this] {
        isMute_ = !isMute_;
        transport_->showMuted(isMute_);
        for (ORBPlayerView* p : listOrbPlayer_)
            if (p->player())
                p->player()->setIsMute(isMute_);
    });
    // The volume is not stored here: initMovieLayoutForContentNumber reads it back from the
    // transport for new players.
    connect(transport_, &TransportBar::volumeChanged, this, [this](float volume) {
        for (ORBPlayerView* p : listOrbPlayer_)
            if (p->player())
                p->player()->setVolume(volume);
    });
    connect(timeSlider_, &TimelineStrip::seekRequested, this, &ORBController::seekToTime);
    previewCopies_ = new PreviewCopyService(this);
    connect(previewCopies_, &PreviewCopyService::copyReady, this, &ORBController::previewCopyReady);
    connect(previewCopies_, &PreviewCopyService::makingChanged, this, [this](bool making) {
        transport_->showPreviewCopyProgress(making, previewCopies_->progress());
        apptrace::note(making ? QStringLiteral("preview copies started") : QStringLiteral("preview copies finished"));
    });
    connect(previewCopies_, &PreviewCopyService::decided, this, [](bool needed) {
        apptrace::note(needed ? QStringLiteral("preview copies needed") : QStringLiteral("preview copies not needed"));
    });
    connect(previewCopies_, &PreviewCopyService::progressChanged, this,
            [this](double fraction) { transport_->showPreviewCopyProgress(previewCopies_->isMaking(), fraction); });
    connect(orbWindow_, &ORBMainWindow::moviesDropped, this,
            [this](std::vector<std::string> paths) { openContentList(paths); });
    // The frame is saved before quitRequested goes out, while the window is still visible;
    // rememberWindowFrame skips a hidden window.
    connect(orbWindow_, &ORBMainWindow::windowWillClose, this, [this] {
        rememberWindowFrame();
        emit quitRequested();
    });
    // The player boxes and the route map picture are both computed from the current size, so each
    // new size needs both again. This can fire before any movie is open; layoutPlayers and
    // updateRouteMap handle that case themselves.
    connect(playerContainer_, &PlayerContainer::resized, this, [this] {
        layoutPlayers();
        updateRouteMap();
    });
    playerContainer_->showHint(true);
}

void ORBController::buildMenus()
{
    menus_ = std::make_unique<MainMenus>(buildMainMenus(orbWindow_));
    connect(menus_->open, &QAction::triggered, this, &ORBController::openDocument);
    connect(menus_->quit, &QAction::triggered, this, [this] {
        rememberWindowFrame();
        emit quitRequested();
    });
    connect(menus_->minimize, &QAction::triggered, orbWindow_, &QWidget::showMinimized);
    connect(menus_->zoom, &QAction::triggered, this, [this] {
        if (orbWindow_->isMaximized())
            orbWindow_->showNormal();
        else
            orbWindow_->showMaximized();
    });
    connect(menus_->help, &QAction::triggered, this, &ORBController::menuHelpClicked);
    connect(menus_->about, &QAction::triggered, this, &ORBController::showAbout);
}

void ORBController::showWindow()
{
    QSettings settings;
    const QByteArray saved = settings.value(QString::fromLatin1(kGeometryKey)).toByteArray();
    // Saved data that Qt cannot restore is treated like a first run.
    if (saved.isEmpty() || !orbWindow_->restoreGeometry(saved)) {
        // The first run: the window's size, centred on the screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // The frame is computed for an area starting at (0, 0), flipped to a top-left origin and
        // only then shifted by the area's real corner. An available area of 1440 x 876 at (0, 25)
        // gives x = 720 - 505 = 215 and y = 438 - 351 = 87, which is also 87 from the top, so the
        // window moves to (215, 112). Without a screen only the size is used.
        const ORBRect frame = mainwindowgeometry::initialWindowFrame(
            screen ? std::optional<ORBRect>(ORBRect{0, 0, double(area.width()), double(area.height())}) : std::nullopt);
        const QRect r = widgetgeometry::toQt(frame, area.height());
        orbWindow_->resize(r.size());
        if (screen)
            orbWindow_->move(area.topLeft() + r.topLeft());
    }
    orbWindow_->show();
    orbWindow_->raise();
    orbWindow_->activateWindow();
    apptrace::note(QStringLiteral("window shown %1x%2").arg(orbWindow_->width()).arg(orbWindow_->height()));
}

void ORBController::rememberWindowFrame()
{
    // A hidden window is skipped so that its frame does not replace the remembered one.
    if (orbWindow_ && orbWindow_->isVisible())
        QSettings().setValue(QString::fromLatin1(kGeometryKey), orbWindow_->saveGeometry());
}

void ORBController::openDocument()
{
    QFileDialog dialog(orbWindow_, QStringLiteral("Select movie contents."));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The endings are listed in several spellings because name filters can be case-sensitive.
    dialog.setNameFilter(QStringLiteral("Movies (*.mp4 *.MP4 *.Mp4 *.mP4 *.mov *.MOV *.Mov)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> paths;
    for (const QString& f : dialog.selectedFiles())
        paths.push_back(f.toStdString());
    if (!paths.empty())
        openContentList(paths);
}

void ORBController::openContentList(const std::vector<std::string>& paths)
{
    // A request made during an opening is dropped without a message.
    if (isOpening())
        return;
    std::vector<std::string> kept;
    // Missing files are removed before the count is checked. Six paths of which two are missing
    // leave four and no alert; with one missing, five remain, the first four are opened and the
    // user is told.
    for (const auto& p : paths)
        if (isRegularFile(p))
            kept.push_back(p);
    if (kept.empty())
        return;
    if (kept.size() > kMostMovies) {
        kept.resize(kMostMovies);
        alerts::showAlert(orbWindow_, "TOO_MANY_MOVIES_MSG");
    }
    const auto& segments = session_->segments();
    // The question comes only when movies are open and the segment list exists and is not empty.
    // Declining returns before pause, so the current playback goes on undisturbed.
    if (session_->movieCount() > 0 && segments && !segments->empty() &&
        !alerts::askQuestion(orbWindow_, "REPLACE_PROJECT_MSG"))
        return;
    pause();
    pipeline_->start(kept);
}

void ORBController::openingEnded_(const OpeningResult& result)
{
    // A cancelled or failed opening leaves the present players, panels and slider as they are,
    // though playback stays paused from openContentList.
    if (result.outcome == OpeningOutcome::Opened) {
        orbWindow_->raise();
        orbWindow_->activateWindow();
        // No position is out of range while the movies load.
        timeSlider_->setDuration(double(FLT_MAX));
        // This must come before the players are made: they receive the segments from the export
        // description taken in initMovieLayoutForContentNumber.
        addSegmentsForMeasuring();
        initMovieLayoutForContentNumber(int64_t(session_->movieCount()));
    }
    // Indexed by the value of OpeningOutcome, so the words must stay in the order of that enum.
    static const char* const outcomes[] = {"opened", "cancelled", "failed"};
    apptrace::note(QStringLiteral("opening %1 (%2 movies)")
                       .arg(QLatin1String(outcomes[int(result.outcome)]))
                       .arg(session_->movieCount()));
    // Sent for every outcome. After a successful opening the players exist by now but may still be
    // loading; playersReady reports the end of that.
    emit openingEnded(result.outcome);
}

void ORBController::addSegmentsForMeasuring()
{
    // For the preview benchmark and tests only: ORBALO_PREVIEW_REVERSE=START-END
    // (timeline seconds) opens with a reverse segment there.
    const QString reverse = qEnvironmentVariable("ORBALO_PREVIEW_REVERSE");
    const QStringList bounds = reverse.split(QLatin1Char('-'));
    // "2-5" splits into two bounds. An unset variable gives one part and "-1-5" gives three, so
    // both are ignored.
    if (bounds.size() != 2)
        return;
    bool okStart = false, okEnd = false;
    const double start = bounds[0].toDouble(&okStart), end = bounds[1].toDouble(&okEnd);
    // The range is checked against the timeline length, which is why this runs after the movies
    // are in the session. An end beyond the timeline rejects the whole range; it is not shortened.
    if (!okStart || !okEnd || start < 0 || end <= start || end > session_->timelineLength())
        return;
    auto list = std::make_shared<ORBSlowList>();
    list->push_back(ORBSlowObject::initReverseWithTime(start, end));
    // This replaces the session's whole segment list; nothing is merged.
    session_->setSegments(list);
}

// Replaces all players with new ones for the session's first count movies. The old ones are
// stopped and let go first, then the new ones are configured, connected, laid out and finally
// loaded, in that order.
void ORBController::initMovieLayoutForContentNumber(int64_t count)
{
    std::vector<bool> hasGPS;
    for (int64_t i = 0; i < count; ++i)
        hasGPS.push_back(session_->movieHasGPS(size_t(i)));
    const auto state = rightpanel::stateForMovies(hasGPS);
    rightPanel_->applyState(state);
    if (state.useOneLayoutPanel) {
        rightPanelView_->hide();
        oneLayoutPanel_->rightPanelViewText->setText(
            ORBLocalizedString("EDITDIALOG_DESCRIPTIONABOUTVIDEOWITHTRACKINGINFO"));
        oneLayoutPanel_->show();
    } else {
        oneLayoutPanel_->hide();
        rightPanelView_->show();
    }
    pause();

    // The clock's function holds a plain pointer to the old player's sound, so it is removed
    // before that player can be deleted.
    clock_->followSound({});
    for (ORBPlayerView* p : listOrbPlayer_) {
        p->hide();
        // The views are deleted once control returns to the event loop, so they are hidden now and
        // may still send signals; orbPlayerDidReadyToPlay ignores views that are no longer listed.
        p->deleteLater();
    }
    listOrbPlayer_.clear();
    // One description serves the whole rebuild, so the players, their loading and the preview
    // copies all work from the same movies and segments.
    const ExportJobDescription job = session_->exportDescription();
    const size_t mainSound = session_->mainSound();
    const int decoderThreads = media::decoderThreadsPerMovie(int(count));
    for (int64_t i = 0; i < count; ++i) {
        auto* view = new ORBPlayerView(pictures_, playerContainer_);
        const ExportMovieSource& movie = job.movies[size_t(i)];
        auto player = std::make_unique<ORBPlayer>(clock_, decoderThreads);
        player->setSlowObjectList(job.segments);
        player->setIsReverse(movie.isMirrored);
        player->setIsPortrait(movie.isPortrait);
        player->setIsMainSound(size_t(i) == mainSound);
        player->setVolume(transport_->volume());
        player->setIsMute(isMute_);
        // Only the heard movie gets a sound player: the others would stay silent.
        if (size_t(i) == mainSound && movie.wavFile) {
            // The sound is given a reference to its player. That stays valid when the player moves
            // into the view below, because moving the unique_ptr does not move the object.
            player->updateAudioPlayer(AQPlayerSound::forFile(*movie.wavFile, *player));
            ORBPlayerSound* sound = player->audioPlayer();
            // The lambda does not own the sound. It is valid only while this player lives, hence
            // the empty followSound calls before a rebuild and in shutdown.
            clock_->followSound([sound] { return sound->playedSeconds(); });
        }
        view->setIsMainSound(size_t(i) == mainSound);
        view->attachPlayer(std::move(player));
        connect(view, &ORBPlayerView::orbPlayerDidReadyToPlay, this, &ORBController::orbPlayerDidReadyToPlay);
        connect(view, &ORBPlayerView::orbPlayerDidPrepare, this, &ORBController::orbPlayerDidPrepare);
        connect(view, &ORBPlayerView::orbPlayerUpdatePlayingStatus, this, &ORBController::orbPlayerUpdatePlayingStatus);
        connect(view, &ORBPlayerView::orbPlayerDidPlayToFrameAtTime, this,
                &ORBController::orbPlayerDidPlayToFrameAtTime);
        connect(view, &ORBPlayerView::pictureChanged, this, &ORBController::playerPictureChanged);
        listOrbPlayer_.push_back(view);
    }
    playerContainer_->setPlayers(listOrbPlayer_);
    playerContainer_->showHint(count == 0);
    layoutPlayers();
    // Loading starts in a second loop, after every view is connected and listed. If it began in
    // the loop above, an early player could report ready while the list was still short, and
    // playersReady would go out before the others existed.
    for (size_t i = 0; i < listOrbPlayer_.size(); ++i) {
        const ExportMovieSource& movie = job.movies[i];
        // An asset already held by the description is reused; otherwise one is made from the path.
        listOrbPlayer_[i]->player()->playMovieWithPlayerItem(movie.asset ? movie.asset
                                                                         : media::MediaAsset::assetWithPath(movie.path),
                                                             movie.startTime, movie.durationSoundMatching);
    }
    updateRouteMap();
    startPreviewCopies(job);
}

void ORBController::startPreviewCopies(const ExportJobDescription& job)
{
    // Each copy is made for the largest its tile gets: the players filling this screen.
    const QScreen* screen = orbWindow_->screen() ? orbWindow_->screen() : QGuiApplication::primaryScreen();
    // The size is in device pixels, so 1440 x 900 at a ratio of 2 becomes 2880 x 1800. Without a
    // screen, 1920 x 1080 is assumed.
    const QSizeF full = screen ? QSizeF(screen->availableSize()) * screen->devicePixelRatio() : QSizeF(1920, 1080);
    const std::vector<ORBRect> boxes = renderpath::playerBoxes(job, ORBSize{full.width(), full.height()});
    std::vector<PreviewCopyJob> jobs;
    // (The copy maker keeps it within 960 x 540, turned as the movie is shown.)
    for (size_t i = 0; i < job.movies.size() && i < boxes.size(); ++i)
        jobs.push_back({job.movies[i].path, QSizeF(boxes[i].width, boxes[i].height).toSize()});
    previewCopies_->start(std::move(jobs));
}

// Copies arrive while the players may already be playing or have been replaced, so the tile is
// found by the movie's path in the current description. A movie opened twice gets the copy in both
// tiles, and a tile that already uses one is left alone. The traced tile number counts from 1.
void ORBController::previewCopyReady(const QString& movie, const QString& copy)
{
    const ExportJobDescription job = session_->exportDescription();
    for (size_t i = 0; i < listOrbPlayer_.size() && i < job.movies.size(); ++i) {
        ORBPlayer* player = listOrbPlayer_[i]->player();
        if (player && QString::fromStdString(job.movies[i].path) == movie && !player->usesPreviewCopy()) {
            player->usePreviewCopy(media::MediaAsset::assetWithPath(copy.toStdString()));
            apptrace::note(QStringLiteral("tile %1 plays its preview copy").arg(i + 1));
        }
    }
}

void ORBController::layoutPlayers()
{
    if (listOrbPlayer_.empty() || session_->movieCount() == 0)
        return;
    const QSize s = playerContainer_->size();
    playerContainer_->setPlayerBoxes(
        renderpath::playerBoxes(session_->exportDescription(), {double(s.width()), double(s.height())}));
}

void ORBController::updateRouteMap()
{
    auto* view = playerContainer_->routeMapView();
    if (session_->movieCount() == 0 || !session_->overlaysShown()) {
        // An empty picture clears what the map showed before.
        view->setPicture({});
        return;
    }
    // The picture is drawn in device pixels: a 250 x 200 view at a ratio of 1.5 asks for 375 x
    // 300.
    view->setPicture(renderpath::routeMapPicture(session_->overlayState(), timeSlider_->currentTime(),
                                                 (QSizeF(view->size()) * view->devicePixelRatioF()).toSize()));
}

void ORBController::orbPlayerDidReadyToPlay(ORBPlayerView* player)
{
    const auto it = std::find(listOrbPlayer_.begin(), listOrbPlayer_.end(), player);
    // A view replaced by a newer opening may still report before it is deleted; it must not set
    // the length or count towards playersReady.
    if (it == listOrbPlayer_.end())
        return;
    // The real length takes the place of the FLT_MAX set in openingEnded_. Each player that
    // becomes ready sets the same value again.
    timeSlider_->setDuration(session_->timelineLength());
    transport_->durationTimeTextField->setText(
        QString::fromStdString(ORBUtility::timeInReadableUnit(float(session_->timelineLength()))));
    // Holds once the last listed player is ready, so with three movies the first two reports only
    // update the length.
    if (std::all_of(listOrbPlayer_.begin(), listOrbPlayer_.end(), [](ORBPlayerView* p) { return p->isReady(); })) {
        const QPoint at = timeSlider_->mapToGlobal(QPoint(0, 0));
        apptrace::note(QStringLiteral("timeline strip at %1,%2 size %3x%4")
                           .arg(at.x())
                           .arg(at.y())
                           .arg(timeSlider_->width())
                           .arg(timeSlider_->height()));
        apptrace::note(QStringLiteral("players ready"));
        emit playersReady();
    }
}

void ORBController::orbPlayerDidPrepare(ORBPlayerView*)
{
    // The date, time and average speed overlays fill in with the overlay window work.
}

// Also used before an opening, before a rebuild and in shutdown, so it has to work with no players
// and when nothing is playing.
void ORBController::pause()
{
    for (ORBPlayerView* p : listOrbPlayer_)
        p->pause();
    playing_ = false;
    transport_->showPlaying(false);
    stats_->stopped();
    // Ends the wait that orbPlayerDidPlayToFrameAtTime may have set, so copy making can go on
    // while playback rests.
    if (previewCopies_)
        previewCopies_->setPreviewStruggling(false);
}

void ORBController::clickPlaybackButton()
{
    if (playing_) {
        pause();
    } else {
        playing_ = true;
        transport_->showPlaying(true);
        stats_->started();
        // Taken before the players start, so that only pictures dropped in this run count towards
        // making the copies wait.
        droppedAtPlay_ = droppedPictures();
        for (ORBPlayerView* p : listOrbPlayer_)
            p->play();
        if (!listOrbPlayer_.empty() && std::none_of(listOrbPlayer_.begin(), listOrbPlayer_.end(), [](ORBPlayerView* p) {
                return p->player() && p->player()->isPlayingMovie();
            }))
            pause(); // nothing to play
    }
    apptrace::note(playing_ ? QStringLiteral("play") : QStringLiteral("pause"));
}

void ORBController::seekToTime(double time)
{
    // The time until the new pictures show is measured only while paused. A further seek restarts
    // the timer, so the traced time belongs to the latest one.
    if (!playing_)
        seekShown_.start();
    for (ORBPlayerView* p : listOrbPlayer_)
        p->seekToTime(time);
    // The slider moves at once and does not wait for the pictures.
    timeSlider_->setCurrentTime(time);
}

void ORBController::playerPictureChanged()
{
    // An invalid timer means that no seek is waiting to be shown, as with ordinary picture changes
    // during playback.
    if (!seekShown_.isValid())
        return;
    // A seek counts as shown only when every tile has its picture, so the slowest movie sets the
    // traced time. Invalidating the timer then keeps later pictures from being reported as well.
    if (std::all_of(listOrbPlayer_.begin(), listOrbPlayer_.end(),
                    [](ORBPlayerView* p) { return p->player() && p->player()->showsCurrentPart(); })) {
        apptrace::note(QStringLiteral("seek shown in %1 ms").arg(seekShown_.elapsed()));
        seekShown_.invalidate();
    }
}

void ORBController::orbPlayerUpdatePlayingStatus(ORBPlayerView* view)
{
    // The end of the plan: everything stops and returns to the start.
    if (!playing_ || !view->player() || view->player()->isPlayingMovie())
        return;
    pause();
    seekToTime(0);
    timeSlider_->setCurrentTime(0);
}

void ORBController::orbPlayerDidPlayToFrameAtTime(ORBPlayerView* view, double time, bool)
{
    // Each player reports its own frames; taking the first one's alone keeps the slider from
    // jumping between slightly different times.
    if (listOrbPlayer_.empty() || view != listOrbPlayer_.front())
        return;
    timeSlider_->setCurrentTime(time);
    transport_->elapsedTimeTextField->setText(QString::fromStdString(ORBUtility::timeInReadableUnit(float(time))));
    if (playing_ && stats_->isOn())
        writeStatistics();
    // Copies made while the players drop pictures would take what they lack: making
    // waits until playback pauses.
    if (playing_ && previewCopies_->isMaking() && !previewCopies_->isPaused() &&
        droppedPictures() > droppedAtPlay_ + kDropsBeforeCopiesWait) {
        previewCopies_->setPreviewStruggling(true);
        apptrace::note(QStringLiteral("preview copies wait while playing"));
    }
}

// The sum covers the players' own counters, so callers compare it with an earlier value, as with
// droppedAtPlay_.
int64_t ORBController::droppedPictures() const
{
    int64_t dropped = 0;
    for (ORBPlayerView* p : listOrbPlayer_)
        if (p->player())
            dropped += p->player()->statistics().dropped;
    return dropped;
}

// Needs at least one player, since it reads the front of the list; its caller has checked that.
void ORBController::writeStatistics()
{
    const size_t mainSound = session_->mainSound();
    ORBPlayer* heard = mainSound < listOrbPlayer_.size() ? listOrbPlayer_[mainSound]->player() : nullptr;
    ORBPlayerSound* sound = heard ? heard->audioPlayer() : nullptr;
    std::optional<double> offset;
    if (sound) {
        const auto heardTime = sound->heardSourceTime();
        const auto shownTime = heard->shownSourceTime();
        // Positive when the sound is ahead of the picture: 12.50 s heard and 12.46 s shown give
        // 0.04. If either time is unknown the offset stays empty, which is not the same as zero.
        if (heardTime && shownTime)
            offset = *heardTime - *shownTime;
    }
    stats_->tick(offset);
    std::vector<PlaybackStatistics::Tile> tiles;
    for (ORBPlayerView* p : listOrbPlayer_) {
        const auto s = p->player()->statistics();
        tiles.push_back({s.shown, s.dropped, s.decodeMs});
    }
    PlaybackStatistics::Audio audio;
    if (sound) {
        audio.output = sound->outputName();
        audio.underruns = sound->underruns();
    }
    ORBPlayer* first = listOrbPlayer_.front()->player();
    double rate = 0;
    if (first && !first->videoParts().empty()) {
        const ORBVideoPart& part = first->videoParts()[size_t(first->currentVideoPartIndex())];
        // Each status has its own rate in the part, and the backward one is written with a minus
        // sign: a rate2 of 0.5 is reported as -0.5.
        rate = first->reversePlaybackStatus() == kReversePlaybackBackward ? -part.rate2
            : first->reversePlaybackStatus() == kReversePlaybackThird     ? part.rate3
                                                                          : part.rate1;
    }
    stats_->maybeWrite(first ? first->currentTimelineTime() : 0, rate, tiles, audio);
}

void ORBController::menuHelpClicked()
{
    const auto language = CommonUtility::getOSLanguage();
    // An unknown language is passed on as no value, and without a query set by setServiceAvailable
    // the service counts as unavailable. If no address results, nothing opens.
    const auto url = helpAddress(language ? std::optional<QString>(QString::fromStdString(*language)) : std::nullopt,
                                 serviceAvailable_ && serviceAvailable_());
    if (url)
        QDesktopServices::openUrl(*url);
}

void ORBController::showAbout()
{
    // The translated text carries "%@" where the version belongs; it is filled in here.
    QMessageBox::about(
        orbWindow_, ORBLocalizedString("ABOUT_APPLICATION"),
        ORBLocalizedString("ABOUT_TEXT").replace(QStringLiteral("%@"), QCoreApplication::applicationVersion()));
}

// Stops the users of the session before the session itself. The destructor calls this too, so it
// must bear running a second time.
void ORBController::shutdown()
{
    pause();
    if (previewCopies_)
        previewCopies_->stop();
    clock_->followSound({});
    if (pipeline_ && pipeline_->isRunning())
        pipeline_->cancel();
    if (pictures_) {
        // clear drops the tasks that have not started and waitForDone blocks until the running
        // ones end, so no picture task is at work when the session closes.
        pictures_->clear();
        pictures_->waitForDone();
    }
    if (session_)
        session_->close();
}
