/*
 * Shows one movie's pictures, which come in one of two ways: from an attached ORBPlayer that the
 * timers here drive, or from a PictureSource function run on the thread pool. Player callbacks
 * arrive through the delegate, pool results through deliver(); both update the view's state, ask
 * for a repaint and emit signals. View state is changed on the main thread only: pool work gets
 * copies and posts its result back as a queued call.
 */
#include "app/mainwindow/ORBPlayerView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {

// The frame tick, and how often the due picture is looked for while playing.
constexpr int kTickMs = 33;
// About eight looks per tick, so a due picture waits roughly 4 ms at most instead of up to 33.
constexpr int kRefreshMs = 4;

} // namespace

ORBPlayerView::ORBPlayerView(QThreadPool* pool, QWidget* parent)
    : QWidget(parent)
    , pool_(pool)
    , spinner_(new QTimer(this))
    , tickTimer_(new QTimer(this))
    , refreshTimer_(new QTimer(this))
{
    tickTimer_->setTimerType(Qt::PreciseTimer);
    tickTimer_->setInterval(kTickMs);
    refreshTimer_->setTimerType(Qt::PreciseTimer);
    refreshTimer_->setInterval(kRefreshMs);
    connect(tickTimer_, &QTimer::timeout, this, [this] {
        if (player_)
            player_->tick();
        // The player may have stopped during the tick; this then stops both timers.
        updateTimers();
    });
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        if (player_)
            player_->refresh();
        updateTimers();
    });
    // Qt no longer clears the background for this widget, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    spinner_->setInterval(60);
    connect(spinner_, &QTimer::timeout, this, [this] {
        if (player_ && !player_->isLoading() && ready_)
            spinner_->stop();
        // 30 degrees every 60 ms is a full turn in 720 ms. This also runs on the tick that stops
        // the spinner, and its repaint takes the ring off the screen.
        spinAngle_ = (spinAngle_ + 30) % 360;
        update();
    });
}

// Passes the player's callbacks to the view. Most go through a view method that updates state
// before emitting; only the prepare callback emits directly. The view owns this object, so the
// plain back pointer stays valid.
struct ORBPlayerView::Delegate final : ORBPlayerDelegate {
    ORBPlayerView* view;
    explicit Delegate(ORBPlayerView* v) : view(v) { }
    void orbPlayerDidPrepare(ORBPlayer*) override { emit view->orbPlayerDidPrepare(view); }
    void orbPlayerDidReadyToPlay(ORBPlayer*) override { view->playerDidReadyToPlay(); }
    void orbPlayerUpdatePlayingStatus(ORBPlayer*) override { view->playerUpdatePlayingStatus(); }
    void orbPlayerDidPlayToFrameAtTime(ORBPlayer*, double time, bool isSlow) override
    {
        view->playerDidPlayToFrameAtTime(time, isSlow);
    }
    void orbPlayerPictureDidChange(ORBPlayer*) override { view->playerPictureDidChange(); }
};

ORBPlayerView::~ORBPlayerView()
{
    // Cut both ways back before the members are destroyed, so the player cannot call into a view
    // that is partly gone.
    if (player_) {
        player_->setWakeHandler({});
        player_->setDelegate(nullptr);
    }
}

void ORBPlayerView::attachPlayer(std::unique_ptr<ORBPlayer> player)
{
    player_ = std::move(player);
    if (!player_)
        return;
    if (!delegate_)
        delegate_ = std::make_unique<Delegate>(this);
    player_->setDelegate(delegate_.get());
    player_->setIsMainSound(isMainSound_);
    // The player is given device pixels: a 640x360 view at ratio 2 asks for 1280x720.
    player_->setViewSize((QSizeF(size()) * devicePixelRatioF()).toSize());
    // A picture decoded while paused (after a seek) is taken up at once.
    QPointer<ORBPlayerView> self(this);
    // The refresh is queued to the main thread whichever thread calls the handler, and self is
    // checked there because the view may be gone by then. While playing, the refresh timer already
    // does this work.
    player_->setWakeHandler([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self && self->player_ && !self->player_->isPlayingMovie())
                    self->player_->refresh();
            },
            Qt::QueuedConnection);
    });
    // Busy until the first picture is on display.
    spinner_->start();
}

void ORBPlayerView::setIsMainSound(bool main)
{
    // Kept here too, so a choice made before a player is attached is applied by attachPlayer().
    isMainSound_ = main;
    if (player_)
        player_->setIsMainSound(main);
}

void ORBPlayerView::play()
{
    if (!player_)
        return;
    player_->play();
    updateTimers();
}

void ORBPlayerView::pause()
{
    if (!player_)
        return;
    player_->pause();
    updateTimers();
}

void ORBPlayerView::seekToTime(double time)
{
    if (!player_)
        return;
    player_->seekToTime(time);
    updateTimers();
}

void ORBPlayerView::updateTimers()
{
    // The two timers start and stop together, so the tick timer's state speaks for both. Repeated
    // calls while playing do not restart a running interval.
    const bool playing = player_ && player_->isPlayingMovie();
    if (playing && !tickTimer_->isActive()) {
        tickTimer_->start();
        refreshTimer_->start();
    } else if (!playing && tickTimer_->isActive()) {
        tickTimer_->stop();
        refreshTimer_->stop();
    }
}

void ORBPlayerView::updateSpinner()
{
    if (isLoading())
        spinner_->start();
    else
        spinner_->stop();
    update();
}

void ORBPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (player_)
        player_->setViewSize((QSizeF(size()) * devicePixelRatioF()).toSize());
}

void ORBPlayerView::playerDidReadyToPlay()
{
    ready_ = true;
    updateSpinner();
    emit orbPlayerDidReadyToPlay(this);
}

void ORBPlayerView::playerUpdatePlayingStatus()
{
    updateTimers();
    emit orbPlayerUpdatePlayingStatus(this);
}

void ORBPlayerView::playerDidPlayToFrameAtTime(double time, bool isSlow)
{
    shownTime_ = time;
    emit orbPlayerDidPlayToFrameAtTime(this, time, isSlow);
}

void ORBPlayerView::playerPictureDidChange()
{
    if (spinner_->isActive() && !isLoading())
        spinner_->stop();
    update();
    emit pictureChanged(this);
}

void ORBPlayerView::playMovieWithPlayerItem(PictureSource source)
{
    source_ = std::move(source);
    // Makes the first delivery from the new source announce prepared and ready again.
    ready_ = false;
    request(0);
}

void ORBPlayerView::showTime(double timelineTime)
{
    if (source_)
        request(timelineTime);
}

void ORBPlayerView::request(double timelineTime)
{
    // Each request gets a new number, and deliver() shows only the picture carrying the latest
    // one. pending_ counts requests still under way, outdated ones included, so the spinner runs
    // until the last has come back.
    const quint64 generation = ++generation_;
    ++pending_;
    spinner_->start();
    update();
    // The lower bound of 160x90 keeps the request usable before the view has been laid out; at
    // ratio 2 a 100x50 view asks for 320x180.
    const QSize size = (QSizeF(std::max(width(), 160), std::max(height(), 90)) * devicePixelRatioF()).toSize();
    QPointer<ORBPlayerView> self(this);
    // A copy for the worker, since source_ can be replaced on the main thread while the picture is
    // being made.
    PictureSource source = source_;
    pool_->start([self, source, generation, timelineTime, size] {
        QImage picture = source ? source(timelineTime, size) : QImage();
        // Back to the main thread without waiting; a view that is gone drops it.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, timelineTime, picture = std::move(picture)]() mutable {
                if (self)
                    self->deliver(generation, timelineTime, std::move(picture));
            },
            Qt::QueuedConnection);
    });
}

void ORBPlayerView::deliver(quint64 generation, double timelineTime, QImage picture)
{
    // Counted down for outdated pictures too. If requests 5 and 6 are out and 6 arrives first, it
    // is shown and pending_ drops to 1; then 5 brings it to 0, stops the spinner and is discarded.
    pending_ = std::max(0, pending_ - 1);
    if (pending_ == 0)
        spinner_->stop();
    if (generation == generation_) {
        picture_ = std::move(picture);
        shownTime_ = timelineTime;
    }
    update();
    if (!ready_) {
        // Set before the signals, so a delivery that happens during a slot does not announce
        // readiness twice.
        ready_ = true;
        emit orbPlayerDidPrepare(this);
        emit orbPlayerDidReadyToPlay(this);
    }
}

void ORBPlayerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage& shown = picture();
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    // Sizes are compared in device pixels, but the position is in widget units: at ratio 2, a 1200
    // pixel wide picture in an 800 wide view covers 600 units and starts at x = 100.
    if (player_ && !shown.isNull() && shown.width() <= pixels.width() && shown.height() <= pixels.height()) {
        // Made at the view's pixel size: drawn as it is, centred.
        const qreal dpr = devicePixelRatioF();
        p.drawImage(QPointF((width() - shown.width() / dpr) / 2, (height() - shown.height() / dpr) / 2), shown);
    } else if (!shown.isNull()) {
        // Within this branch picture_ is a local name for the image on display, hiding the member,
        // and shown becomes its fitted size. A 1920x1080 image in an 800x600 view becomes 800x450,
        // placed at y = 75.
        const QImage& picture_ = shown;
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QSizeF shown = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        p.drawImage(target, picture_);
    }
    if (isLoading()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // A tenth of the shorter side, held between 8 and 22: a side of 150 gives 15, 60 gives 8
        // and 1080 gives 22.
        const double r = std::clamp(std::min(width(), height()) / 10.0, 8.0, 22.0);
        const QRectF arc(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
        p.setPen(QPen(QColor(255, 255, 255, 60), r / 4));
        p.drawEllipse(arc);
        p.setPen(QPen(QColor(255, 255, 255, 220), r / 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes
        // the 100 degree arc turn clockwise.
        p.drawArc(arc, -spinAngle_ * 16, 100 * 16);
    }
}
