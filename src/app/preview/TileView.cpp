#include "app/preview/TileView.h"

#include "common/Localization.h"
#include "session/SessionPreview.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpinnerMs = 60;

} // namespace

TileView::TileView(SessionPreview& preview, size_t index, QWidget* parent)
    : QWidget(parent), preview_(preview), index_(index), spinner_(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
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
