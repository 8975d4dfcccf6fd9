#include "app/mainwindow/ORBPlayerView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

ORBPlayerView::ORBPlayerView(QThreadPool* pool, QWidget* parent)
    : QWidget(parent), pool_(pool), spinner_(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    spinner_->setInterval(60);
    connect(spinner_, &QTimer::timeout, this, [this] {
        spinAngle_ = (spinAngle_ + 30) % 360;
        update();
    });
}

ORBPlayerView::~ORBPlayerView() = default;

void ORBPlayerView::playMovieWithPlayerItem(PictureSource source)
{
    source_ = std::move(source);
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
    const quint64 generation = ++generation_;
    ++pending_;
    spinner_->start();
    update();
    const QSize size = (QSizeF(std::max(width(), 160), std::max(height(), 90)) * devicePixelRatioF()).toSize();
    QPointer<ORBPlayerView> self(this);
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
    pending_ = std::max(0, pending_ - 1);
    if (pending_ == 0)
        spinner_->stop();
    if (generation == generation_) {
        picture_ = std::move(picture);
        shownTime_ = timelineTime;
    }
    update();
    if (!ready_) {
        ready_ = true;
        emit orbPlayerDidPrepare(this);
        emit orbPlayerDidReadyToPlay(this);
    }
}

void ORBPlayerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QSizeF shown = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        p.drawImage(target, picture_);
    }
    if (pending_ > 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        const double r = std::clamp(std::min(width(), height()) / 10.0, 8.0, 22.0);
        const QRectF arc(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
        p.setPen(QPen(QColor(255, 255, 255, 60), r / 4));
        p.drawEllipse(arc);
        p.setPen(QPen(QColor(255, 255, 255, 220), r / 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(arc, -spinAngle_ * 16, 100 * 16);
    }
}
