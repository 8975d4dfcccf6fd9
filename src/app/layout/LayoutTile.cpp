/*
 * Draws one movie's tile and turns presses, drags and arrow keys into signals, leaving the
 * decisions to the window. The signals carry place_, which stays fixed for the tile's life; the
 * window changes its arrangement and answers through showLook, which stores the look that painting
 * and button placement read. A drag carries the place and the window's identity, and the receiving
 * tile asks acceptable before it reports the drop. The Right key does nothing until setTileCount
 * has been called, since the count starts at 0.
 */
#include "app/layout/LayoutTile.h"

#include "app/artwork/ButtonArtwork.h"
#include "app/layout/LayoutArrangement.h"
#include "common/Localization.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace orbalo {

namespace {

QToolButton* tileButton(QWidget* parent, const char* toolTip)
{
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolTip(localizedText(toolTip));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: white; }"));
    return b;
}

void showButton(QToolButton* b, const char* artwork, bool on, int side, qreal dpr)
{
    {
        // What the tile shows is no press of the button.
        const QSignalBlocker quiet(b);
        b->setChecked(on);
    }
    b->setIcon(QIcon(buttonartwork::pixmap(QStringLiteral("btn_%1_%2_normal")
                                        .arg(QLatin1String(artwork), on ? QLatin1String("selected")
                                                                        : QLatin1String("normal")),
                                    QSize(side, side), dpr)));
    b->setIconSize(QSize(side, side));
}

constexpr int kHighlight = 5;

} // namespace

LayoutTile::LayoutTile(size_t place, QByteArray window, QWidget* parent)
    : QWidget(parent), place_(place), window_(std::move(window)), gps_(tileButton(this, "TRACK_CAPTION_BTN")),
      sound_(tileButton(this, "AUDIO_BTN")), mirror_(tileButton(this, "MIRROR_TIP"))
{
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // toggled, not clicked: a screen reader's "Toggle" changes the state
    // without a click. The window answers with the tile's new look; a press it
    // refuses (a silent movie's sound) leaves the look, and the button, as they were.
    const auto whenToggled = [this](QToolButton* button, void (LayoutTile::*signal)(size_t)) {
        // The button has already flipped when this runs. The emit calls the window's slot
        // directly, so look_ may be new by the next line; showing it again puts back a button
        // whose press changed nothing, such as that of the main track pressed a second time.
        connect(button, &QToolButton::toggled, this, [this, signal] {
            emit(this->*signal)(place_);
            showLook(look_);
        });
    };
    whenToggled(gps_, &LayoutTile::gpsClicked);
    whenToggled(sound_, &LayoutTile::soundClicked);
    whenToggled(mirror_, &LayoutTile::mirrorClicked);
}

void LayoutTile::showLook(const Look& look)
{
    // Stored first, because placeButtons and paintEvent read look_, not the argument.
    look_ = look;
    const QString movie = localizedText("LAYOUT_TILE_MOVIE").replace(QStringLiteral("%@"), look.letter);
    setAccessibleName(UiText::tr("%1, place %2").arg(movie).arg(place_ + 1));
    gps_->setAccessibleName(UiText::tr("Track of %1").arg(movie));
    sound_->setAccessibleName(UiText::tr("Sound of %1").arg(movie));
    mirror_->setAccessibleName(UiText::tr("Mirror %1").arg(movie));
    const int side = look.small ? 18 : 24;
    showButton(gps_, "gps", look.mainGPS, side, devicePixelRatioF());
    showButton(sound_, "sound", look.mainSound, side, devicePixelRatioF());
    showButton(mirror_, "mirror", look.mirrored, side, devicePixelRatioF());
    // A movie without a track loses its button, and placeButtons has to run after this to see it
    // hidden; one without sound keeps a disabled button.
    gps_->setVisible(look.hasGPS);
    sound_->setEnabled(look.hasSound);
    placeButtons();
    update();
}

void LayoutTile::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void LayoutTile::placeButtons()
{
    // Along the lower edge from the right; the small tiles' buttons are smaller and closer.
    const int side = (look_.small ? 18 : 24) + 6;
    const int margin = look_.small ? 2 : 6;
    // On a large tile 400 wide, side is 30 and margin 6: mirror lands at x 364, sound at 332 and
    // track at 300. The track button comes last, so leaving it out makes no hole in the row.
    int x = width() - margin - side;
    for (QToolButton* b : {mirror_, sound_, gps_}) {
        if (b->isHidden() && b == gps_)
            continue;
        b->setGeometry(x, height() - margin - side, side, side);
        x -= side + (look_.small ? 0 : 2);
    }
}

void LayoutTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(20, 26, 32));
    if (!look_.picture.isNull())
        p.drawImage(QRectF(rect()), look_.picture);
    // The letter on a dark badge in the upper left corner.
    QFont f = font();
    f.setPixelSize(look_.small ? 12 : 16);
    f.setBold(true);
    p.setFont(f);
    const QRect badge(6, 6, look_.small ? 20 : 28, look_.small ? 18 : 24);
    p.fillRect(badge, QColor(0, 0, 0, 170));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, look_.letter);
    // A strip under the buttons so that they read on a bright picture.
    const int band = (look_.small ? 18 : 24) + (look_.small ? 10 : 18);
    // 42 pixels high on a large tile and 28 on a small one, which covers the buttons with their
    // margin (36 and 26).
    p.fillRect(QRect(0, height() - band, width(), band), QColor(0, 0, 0, 110));
    const bool focused = hasFocus() && !highlighted_;
    p.setPen(QPen(highlighted_ ? QColor(0, 120, 255) : focused ? QColor(90, 190, 255) : QColor(200, 210, 215),
                  highlighted_ ? kHighlight : focused ? 3 : 1));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so the rectangle moves in by half the pen's width, 2.5 for the
    // 5 pixel frame; otherwise half the stroke would be clipped at the edge.
    const qreal inset = highlighted_ ? kHighlight / 2.0 : focused ? 1.5 : 0.5;
    p.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void LayoutTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
}

void LayoutTile::mouseMoveEvent(QMouseEvent* event)
{
    // pressed_ is not cleared on release, so the held button is tested too. The distance adds both
    // axes: with a start distance of 10, a move of 6 across and 5 down begins a drag.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, which blocks in exec, so that one press starts one drag.
    pressed_ = false;
    startDrag();
}

void LayoutTile::startDrag()
{
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    layoutwindow::writeTileDrag(*data, place_, window_);
    drag->setMimeData(data);
    // The tile's picture at half opacity, scaled to fit the tile.
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setOpacity(0.5);
        if (!look_.picture.isNull())
            p.drawImage(QRectF(picture.rect()), look_.picture);
        else
            p.fillRect(picture.rect(), QColor(44, 58, 69));
    }
    // Picture and hot spot are halved together, so the pointer keeps its spot: a 320 by 180 tile
    // pressed at (100, 60) is dragged at 160 by 90, held at (50, 30).
    drag->setPixmap(picture.scaled(picture.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->setHotSpot(pressedAt_ / 2);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// Gives the place a drag comes from, or nothing without data, without a tile found by droppedTile,
// or when the tile would land on itself. Enter, move and drop share it so that they agree.
std::optional<size_t> LayoutTile::acceptable(const QMimeData* data) const
{
    if (!data)
        return std::nullopt;
    const auto from = layoutwindow::droppedTile(*data, window_, tileCount_);
    if (!from || *from == place_)
        return std::nullopt;
    return from;
}

void LayoutTile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptable(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    highlighted_ = true;
    update();
}

void LayoutTile::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptable(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LayoutTile::dragLeaveEvent(QDragLeaveEvent*)
{
    highlighted_ = false;
    update();
}

void LayoutTile::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event on a drop, so the frame is taken away here, before the check, and a
    // refused drop clears it too.
    highlighted_ = false;
    update();
    const auto from = acceptable(event->mimeData());
    if (!from) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit tileDropped(*from, place_);
}

void LayoutTile::keyPressEvent(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left, right = event->key() == Qt::Key_Right;
    // The test for place_ > 0 also keeps the unsigned place_ - 1 from wrapping. In a window of
    // three, Right on place 2 falls through.
    if ((left && place_ > 0) || (right && place_ + 1 < tileCount_)) {
        emit tileDropped(place_, left ? place_ - 1 : place_ + 1);
        return;
    }
    // The base class ignores the event, so it goes on to the parent; that is how Escape and Return
    // on a focused tile reach the window.
    QWidget::keyPressEvent(event);
}

void LayoutTile::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void LayoutTile::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace orbalo
