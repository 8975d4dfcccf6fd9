#include "app/preview/TileView.h"

#include "common/Localization.h"
#include "session/MovieFiles.h"
#include "session/SessionPreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace orbalo {

namespace {

constexpr int kSpinnerMs = 60;

// The first local track file (".gpx", ".fit") a drag carries; empty when none.
std::string trackFileOf(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        const std::string path = url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
        if (moviefiles::hasTrackSuffix(path))
            return path;
    }
    return {};
}

} // namespace

TileView::TileView(SessionPreview& preview, size_t index, QWidget* parent)
    : QWidget(parent), preview_(preview), index_(index), spinner_(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAcceptDrops(true);
    setAccessibleName(UiText::tr("Movie %1").arg(QChar(char16_t(u'A' + index))));
    spinner_->setInterval(kSpinnerMs);
    connect(spinner_, &QTimer::timeout, this, [this] {
        spinAngle_ = (spinAngle_ + 30) % 360;
        updateSpinner();
        update();
    });
    spinner_->start(); // busy until the first picture is on display
    connect(&preview_, &SessionPreview::pictureChanged, this, [this](size_t tile) {
        if (tile == index_)
            pictureChanged();
    });
}

void TileView::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything else (movies, projects) is the window's to take.
    if (trackFileOf(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropHovering_ = true;
    update();
}

void TileView::dragMoveEvent(QDragMoveEvent* event)
{
    if (trackFileOf(event->mimeData()).empty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TileView::dragLeaveEvent(QDragLeaveEvent*)
{
    dropHovering_ = false;
    update();
}

void TileView::dropEvent(QDropEvent* event)
{
    dropHovering_ = false;
    update();
    const std::string path = trackFileOf(event->mimeData());
    if (path.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit trackFileDropped(index_, path);
}

void TileView::pictureChanged()
{
    updateSpinner();
    update();
}

void TileView::updateSpinner()
{
    if (!preview_.isTileLoading(index_))
        spinner_->stop();
    if (preview_.isTileFailed(index_))
        setAccessibleDescription(localizedText("MOVIE_CANNOT_BE_SHOWN_MSG"));
}

void TileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A 320x180 view at ratio 2 reports 640x360.
    preview_.setTileSize(index_, (QSizeF(size()) * devicePixelRatioF()).toSize());
}

void TileView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage& shown = preview_.picture(index_);
    if (!shown.isNull()) {
        // A picture is made at the view's pixel size and drawn as it is,
        // centred. One made for another size (the view was resized, the next
        // picture is on its way) is scaled to fill the view meanwhile, so no
        // tile ever keeps the size it had before a resize.
        const qreal dpr = devicePixelRatioF();
        const QSizeF pixels = QSizeF(size()) * dpr;
        const QSizeF fitted = QSizeF(shown.size()).scaled(pixels, Qt::KeepAspectRatio);
        const bool madeForThisSize =
            std::abs(fitted.width() - shown.width()) <= 1 && std::abs(fitted.height() - shown.height()) <= 1;
        const QSizeF drawn = (madeForThisSize ? QSizeF(shown.size()) : fitted) / dpr;
        const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
        if (madeForThisSize) {
            p.drawImage(target.topLeft(), shown);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(target, shown);
        }
    }
    if (preview_.isTileFailed(index_)) {
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   localizedText("MOVIE_CANNOT_BE_SHOWN_MSG"));
    }
    if (dropHovering_) {
        // The tile that takes the track, framed as the layout window frames a drop target.
        p.setPen(QPen(QColor(0, 150, 230), 5));
        p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
    if (preview_.isTileLoading(index_)) {
        p.setRenderHint(QPainter::Antialiasing, true);
        const double r = std::clamp(std::min(width(), height()) / 10.0, 8.0, 22.0);
        const QRectF arc(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
        p.setPen(QPen(QColor(255, 255, 255, 60), r / 4));
        p.drawEllipse(arc);
        p.setPen(QPen(QColor(255, 255, 255, 220), r / 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(arc, -spinAngle_ * 16, 100 * 16);
    }
}

} // namespace orbalo
