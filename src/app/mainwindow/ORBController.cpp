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

} // namespace

ORBController::ORBController(SessionServices services, QObject* parent)
    : QObject(parent), session_(std::make_unique<ProjectSession>(std::move(services))), pictures_(new QThreadPool(this))
{
    pictures_->setMaxThreadCount(2);
    buildMainWindow();
    pipeline_ = std::make_unique<OpeningPipeline>(*session_, orbWindow_);
    connect(pipeline_.get(), &OpeningPipeline::ended, this, &ORBController::openingEnded_);
}

ORBController::~ORBController()
{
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
    timeSlider_->setDuration(1.0);
    slowView_ = new SegmentPanel(content_);
    slowView_->setRateList(segmentbuttons::rateListForVersion(CommonUtility::getOSVersion()));
    slowView_->setControlsEnabled(false); // the segment commands bring them into their state
    rightPanelView_ = new ORBRightPanelView(content_);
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
    connect(transport_, &TransportBar::muteClicked, this, [this] {
        isMute_ = !isMute_;
        transport_->showMuted(isMute_);
    });
    connect(orbWindow_, &ORBMainWindow::moviesDropped, this,
            [this](std::vector<std::string> paths) { openContentList(paths); });
    connect(orbWindow_, &ORBMainWindow::windowWillClose, this, [this] {
        rememberWindowFrame();
        emit quitRequested();
    });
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
    if (saved.isEmpty() || !orbWindow_->restoreGeometry(saved)) {
        // The first run: the window's size, centred on the screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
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
    if (orbWindow_ && orbWindow_->isVisible())
        QSettings().setValue(QString::fromLatin1(kGeometryKey), orbWindow_->saveGeometry());
}

void ORBController::openDocument()
{
    QFileDialog dialog(orbWindow_, QStringLiteral("Select movie contents."));
    dialog.setFileMode(QFileDialog::ExistingFiles);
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
    if (isOpening())
        return;
    std::vector<std::string> kept;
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
    if (session_->movieCount() > 0 && segments && !segments->empty() &&
        !alerts::askQuestion(orbWindow_, "REPLACE_PROJECT_MSG"))
        return;
    pause();
    pipeline_->start(kept);
}

void ORBController::openingEnded_(const OpeningResult& result)
{
    if (result.outcome == OpeningOutcome::Opened) {
        orbWindow_->raise();
        orbWindow_->activateWindow();
        // No position is out of range while the movies load.
        timeSlider_->setDuration(double(FLT_MAX));
        initMovieLayoutForContentNumber(int64_t(session_->movieCount()));
    }
    static const char* const outcomes[] = {"opened", "cancelled", "failed"};
    apptrace::note(QStringLiteral("opening %1 (%2 movies)")
                       .arg(QLatin1String(outcomes[int(result.outcome)]))
                       .arg(session_->movieCount()));
    emit openingEnded(result.outcome);
}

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

    for (ORBPlayerView* p : listOrbPlayer_) {
        p->hide();
        p->deleteLater();
    }
    listOrbPlayer_.clear();
    const ExportJobDescription job = session_->exportDescription();
    for (int64_t i = 0; i < count; ++i) {
        auto* player = new ORBPlayerView(pictures_, playerContainer_);
        player->setIsMainSound(i == 0);
        connect(player, &ORBPlayerView::orbPlayerDidReadyToPlay, this, &ORBController::orbPlayerDidReadyToPlay);
        connect(player, &ORBPlayerView::orbPlayerDidPrepare, this, &ORBController::orbPlayerDidPrepare);
        listOrbPlayer_.push_back(player);
    }
    playerContainer_->setPlayers(listOrbPlayer_);
    playerContainer_->showHint(count == 0);
    layoutPlayers();
    for (size_t i = 0; i < listOrbPlayer_.size(); ++i)
        listOrbPlayer_[i]->playMovieWithPlayerItem(
            [job, i](double t, QSize size) { return renderpath::moviePicture(job, i, t, size); });
    updateRouteMap();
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
        view->setPicture({});
        return;
    }
    view->setPicture(renderpath::routeMapPicture(session_->overlayState(), timeSlider_->currentTime(),
                                                 (QSizeF(view->size()) * view->devicePixelRatioF()).toSize()));
}

void ORBController::orbPlayerDidReadyToPlay(ORBPlayerView* player)
{
    const auto it = std::find(listOrbPlayer_.begin(), listOrbPlayer_.end(), player);
    if (it == listOrbPlayer_.end())
        return;
    timeSlider_->setDuration(session_->timelineLength());
    transport_->durationTimeTextField->setText(
        QString::fromStdString(ORBUtility::timeInReadableUnit(float(session_->timelineLength()))));
    if (std::all_of(listOrbPlayer_.begin(), listOrbPlayer_.end(), [](ORBPlayerView* p) { return p->isReady(); })) {
        apptrace::note(QStringLiteral("players ready"));
        emit playersReady();
    }
}

void ORBController::orbPlayerDidPrepare(ORBPlayerView*)
{
    // The date, time and average speed overlays fill in with the overlay window work.
}

void ORBController::pause()
{
    playing_ = false;
    transport_->showPlaying(false);
}

void ORBController::clickPlaybackButton()
{
    // The players' transport comes with the preview; until then the button
    // only switches its picture.
    playing_ = !playing_;
    transport_->showPlaying(playing_);
    apptrace::note(playing_ ? QStringLiteral("play") : QStringLiteral("pause"));
}

void ORBController::menuHelpClicked()
{
    const auto language = CommonUtility::getOSLanguage();
    const auto url = helpAddress(language ? std::optional<QString>(QString::fromStdString(*language)) : std::nullopt,
                                 serviceAvailable_ && serviceAvailable_());
    if (url)
        QDesktopServices::openUrl(*url);
}

void ORBController::showAbout()
{
    QMessageBox::about(
        orbWindow_, ORBLocalizedString("ABOUT_APPLICATION"),
        ORBLocalizedString("ABOUT_TEXT").replace(QStringLiteral("%@"), QCoreApplication::applicationVersion()));
}

void ORBController::shutdown()
{
    if (pipeline_ && pipeline_->isRunning())
        pipeline_->cancel();
    if (pictures_) {
        pictures_->clear();
        pictures_->waitForDone();
    }
    if (session_)
        session_->close();
}
