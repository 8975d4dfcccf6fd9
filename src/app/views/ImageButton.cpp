#include "app/views/ImageButton.h"

#include "app/artwork/ButtonArtwork.h"
#include "app/views/ControlColors.h"
#include "app/views/ControlGeometry.h"
#include "app/views/WidgetGeometry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QAccessible>
#include <QPainter>
#include <QTextOption>

namespace orbalo {

namespace {

// The icon images follow the button's state by name.
QString iconFor(const QString& state)
{
    return QStringLiteral("btn_icon_plus_%1.png").arg(state);
}

} // namespace

ImageButton::ImageButton(const Rect& frame, const QString& thumbnailImage, const QString& iconImage,
                         const QString& name, QWidget* parent)
    : QWidget(parent)
    , thumbnailImage_(thumbnailImage)
    , iconImage_(iconImage)
    , caption_(name)
    , captionColor_(controlcolors::enabledCaption())
{
    setGeometry(widgetgeometry::toQt(frame, parent));
    setAttribute(Qt::WA_Hover, false);
    hasIcon_ = !iconImage.isEmpty();
    currentImage_ = thumbnailImage_;
    currentIcon_ = hasIcon_ ? iconImage_ : QString();
}

void ImageButton::setImageForButtonEvent(const QString& pressImage, const QString& hoverImage,
                                         const QString& disableImage)
{
    pressImage_ = pressImage;
    hoverImage_ = hoverImage;
    disableImage_ = disableImage;
}

void ImageButton::setAbnormalLanguage()
{
    longText_ = true;
    update();
}

Rect ImageButton::captionFrame() const
{
    return longText_ ? controlgeometry::buttonLongCaptionFrame(width(), height())
                     : controlgeometry::buttonCaptionFrame(width(), height());
}

Rect ImageButton::iconFrame() const
{
    const QSize icon = buttonartwork::designSize(iconImage_);
    return controlgeometry::buttonIconFrame(height(), {double(icon.width()), double(icon.height())});
}

void ImageButton::showImages(const QString& image, const QString& iconState)
{
    currentImage_ = image;
    if (hasIcon_)
        currentIcon_ = iconFor(iconState);
    update();
}

void ImageButton::showNormal()
{
    captionColor_ = controlcolors::enabledCaption();
    showImages(thumbnailImage_, QStringLiteral("normal"));
}

void ImageButton::showDisabled()
{
    captionColor_ = controlcolors::disabledCaption();
    showImages(disableImage_, QStringLiteral("disable"));
}

void ImageButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Screen readers read the state from the button's accessibility interface.
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    if (enabled)
        showNormal();
    else
        showDisabled();
}

void ImageButton::enterEvent(QEnterEvent*)
{
    isHighlighted_ = true;
    if (enabled_)
        showImages(hoverImage_, QStringLiteral("hover"));
    else
        showDisabled();
}

void ImageButton::leaveEvent(QEvent*)
{
    isHighlighted_ = false;
    if (enabled_)
        showNormal();
    else
        showDisabled();
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    isClicked_ = true;
    if (enabled_)
        showImages(pressImage_, QStringLiteral("press"));
    else
        showDisabled();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isClicked_)
        return;
    isClicked_ = false;
    update();
    if (!enabled_) {
        showDisabled();
        return;
    }
    // Dragging off the button before letting go abandons the action.
    if (rect().contains(event->position().toPoint()))
        emit triggered(this);
    showNormal();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    buttonartwork::paint(p, currentImage_, QRectF(rect()));
    p.setPen(QPen(controlcolors::buttonBorder(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasIcon_) {
        const QRectF icon = widgetgeometry::toQtF(iconFrame(), height());
        buttonartwork::paint(p, currentIcon_, icon);
    }
    if (caption_.isEmpty())
        return;
    QFont font = this->font();
    font.setPixelSize(longText_ ? 11 : 12);
    p.setFont(font);
    p.setPen(captionColor_);
    // Text sits at the top of its frame, as in a text field.
    QRectF r = widgetgeometry::toQtF(captionFrame(), height()).adjusted(0, 1, 0, 0);
    // Beside an icon the caption is centred in the room right of it.
    if (hasIcon_ && !longText_)
        r = QRectF(QPointF(widgetgeometry::toQtF(iconFrame(), height()).right() + 3, r.top()),
                   QPointF(width() - 2, r.bottom()));
    if (longText_) {
        // A long caption wraps from the top of its taller frame; one that fits on
        // a line sits on the line a short caption does, level with its neighbours.
        if (QFontMetrics(font).horizontalAdvance(caption_) <= r.width())
            r.moveTop(widgetgeometry::toQtF(controlgeometry::buttonCaptionFrame(width(), height()), height()).top() + 1);
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        p.drawText(r, caption_, option);
    } else if (QFontMetrics(font).horizontalAdvance(caption_) <= r.width()) {
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, caption_);
    } else {
        // A narrow button wraps its caption rather than cut it: the long-text
        // font on two lines, centred on the button's height.
        font.setPixelSize(11);
        p.setFont(font);
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WordWrap);
        p.drawText(QRectF(r.left(), 0, r.width(), height()), caption_, option);
    }
}

} // namespace orbalo
