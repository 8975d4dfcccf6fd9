/*
 * Draws a push button from named state images, with an optional icon and caption, and emits its
 * signal when the left button is released over it. The event handlers and setEnabled choose a look
 * through showNormal, showDisabled or showImages, which store the current names and ask for a
 * repaint; paintEvent then draws what is stored. The enabled flag is the button's own, so a
 * disabled button still gets pointer events and answers them with its disabled look.
 */
#include "app/views/ORBButton.h"

#include "app/artwork/ORBButtonArtwork.h"
#include "app/views/ControlColors.h"
#include "app/views/ControlGeometry.h"
#include "app/views/WidgetGeometry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QAccessible>
#include <QPainter>
#include <QTextOption>

namespace {

// The icon images follow the button's state by name.
QString iconFor(const QString& state)
{
    return QStringLiteral("btn_icon_plus_%1.png").arg(state);
}

} // namespace

ORBButton::ORBButton(const ORBRect& frame, const QString& thumbnailImage, const QString& iconImage, const QString& name,
                     QWidget* parent)
    : QWidget(parent)
    , thumbnailImage_(thumbnailImage)
    , iconImage_(iconImage)
    , caption_(name)
    , captionColor_(controlcolors::enabledCaption())
{
    setGeometry(widgetgeometry::toQt(frame, parent));
    // Qt need not repaint on enter and leave, since those handlers call update themselves.
    setAttribute(Qt::WA_Hover, false);
    hasIcon_ = !iconImage.isEmpty();
    currentImage_ = thumbnailImage_;
    currentIcon_ = hasIcon_ ? iconImage_ : QString();
}

// Stores the names without repainting: a new image shows only when its state is next entered.
// Until this is called the three names are empty.
void ORBButton::setImageForButtonEvent(const QString& pressImage, const QString& hoverImage,
                                       const QString& disableImage)
{
    pressImage_ = pressImage;
    hoverImage_ = hoverImage;
    disableImage_ = disableImage;
}

void ORBButton::setAbnormalLanguage()
{
    longText_ = true;
    update();
}

// With a height of 40 the short caption's frame starts at y = 40 / 2 - 20 = 0 and the long one's
// at 40 / 2 - 15 = 5, counted from the bottom, so a long caption begins 5 pixels higher.
ORBRect ORBButton::captionFrame() const
{
    return longText_ ? controlgeometry::buttonLongCaptionFrame(width(), height())
                     : controlgeometry::buttonCaptionFrame(width(), height());
}

// The size comes from the icon given at construction, whatever state icon is showing, so the icon
// keeps its place as states change.
ORBRect ORBButton::iconFrame() const
{
    const QSize icon = orbart::designSize(iconImage_);
    return controlgeometry::buttonIconFrame(height(), {double(icon.width()), double(icon.height())});
}

// The icon name is built from the state, so "hover" gives btn_icon_plus_hover.png. A button made
// without an icon never gains one here.
void ORBButton::showImages(const QString& image, const QString& iconState)
{
    currentImage_ = image;
    if (hasIcon_)
        currentIcon_ = iconFor(iconState);
    update();
}

void ORBButton::showNormal()
{
    captionColor_ = controlcolors::enabledCaption();
    showImages(thumbnailImage_, QStringLiteral("normal"));
}

void ORBButton::showDisabled()
{
    captionColor_ = controlcolors::disabledCaption();
    showImages(disableImage_, QStringLiteral("disable"));
}

// Hides QWidget::setEnabled and leaves the widget itself enabled. Enabling shows the normal image
// even under the pointer; the hover image waits for the next enter event.
void ORBButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Screen readers read the state from the button's accessibility interface.
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is true for enabling as well. The new
    // value is already in enabled_ when the event goes out.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    if (enabled)
        showNormal();
    else
        showDisabled();
}

void ORBButton::enterEvent(QEnterEvent*)
{
    isHighlighted_ = true;
    if (enabled_)
        showImages(hoverImage_, QStringLiteral("hover"));
    else
        showDisabled();
}

void ORBButton::leaveEvent(QEvent*)
{
    isHighlighted_ = false;
    if (enabled_)
        showNormal();
    else
        showDisabled();
}

void ORBButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Set for a disabled button too; whether the action is sent depends on enabled_ at the
    // release.
    isClicked_ = true;
    if (enabled_)
        showImages(pressImage_, QStringLiteral("press"));
    else
        showDisabled();
}

void ORBButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isClicked_)
        return;
    // Cleared before the signal, so a slot already sees the button as released.
    isClicked_ = false;
    update();
    if (!enabled_) {
        showDisabled();
        return;
    }
    // Dragging off the button before letting go abandons the action.
    if (rect().contains(event->position().toPoint()))
        emit triggered(this);
    // Runs after the signal, so a directly connected slot must not delete the button.
    showNormal();
}

void ORBButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    orbart::paint(p, currentImage_, QRectF(rect()));
    p.setPen(QPen(controlcolors::buttonBorder(), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen on whole pixels: at width 100 the left and right
    // strokes cover 0 to 1 and 99 to 100.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasIcon_) {
        const QRectF icon = widgetgeometry::toQtF(iconFrame(), height());
        orbart::paint(p, currentIcon_, icon);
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
    // Long captions wrap between words; others stay on one line and end in an ellipsis when too
    // wide. Beside an icon 12 wide on a button 100 wide, that line runs from 5 + 12 + 3 = 20 to
    // 98, leaving 78 pixels.
    if (longText_) {
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        p.drawText(r, caption_, option);
    } else {
        const QString shown = QFontMetrics(font).elidedText(caption_, Qt::ElideRight, int(r.width()));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, shown);
    }
}
