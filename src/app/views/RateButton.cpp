/*
 * Draws a small two-line button, a title above a value, over an image chosen by state. The setters
 * and pointer handlers store an image name, colour or text and ask for a repaint, and paintEvent
 * draws from those fields alone. The signal goes out on the press, not on the release. As the
 * enabled flag is the button's own, a disabled one still gets pointer events and answers them with
 * its disabled look.
 */
#include "app/views/RateButton.h"

#include "app/artwork/ButtonArtwork.h"
#include "app/views/ControlColors.h"
#include "app/views/ControlGeometry.h"
#include "app/views/WidgetGeometry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QAccessible>
#include <QPainter>

namespace orbalo {

RateButton::RateButton(const Rect& frame, const QString& image, QWidget* parent)
    : QWidget(parent), normalImage_(image), currentImage_(image), textColor_(controlcolors::enabledCaption())
{
    setGeometry(widgetgeometry::toQt(frame, parent));
}

// Only stores the names; the image on show changes at the next state change.
void RateButton::setImageForButtonEvent(const QString& pressImage, const QString& hoverImage,
                                        const QString& disableImage)
{
    pressImage_ = pressImage;
    hoverImage_ = hoverImage;
    disableImage_ = disableImage;
}

void RateButton::showDisabled()
{
    textColor_ = controlcolors::disabledCaption();
    currentImage_ = disableImage_;
    update();
}

void RateButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Screen readers read the state from the button's accessibility interface.
    QAccessible::State changed;
    // Names the state that changed, not its new value, so it is set for enabling and disabling
    // alike.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    if (!enabled) {
        showDisabled();
        return;
    }
    textColor_ = controlcolors::enabledCaption();
    currentImage_ = normalImage_;
    update();
}

// A null string leaves the old value standing, while an empty but non-null one clears it. setTitle
// makes no such distinction.
void RateButton::updateValue(const QString& value)
{
    if (value.isNull())
        return;
    value_ = value;
    update();
}

void RateButton::setTitle(const QString& title)
{
    title_ = title;
    update();
}

void RateButton::enterEvent(QEnterEvent*)
{
    isHighlighted_ = true;
    if (!enabled_)
        return showDisabled();
    currentImage_ = hoverImage_;
    update();
}

void RateButton::leaveEvent(QEvent*)
{
    isHighlighted_ = false;
    if (!enabled_)
        return showDisabled();
    currentImage_ = normalImage_;
    update();
}

void RateButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!enabled_)
        return showDisabled();
    // The pressed image stays until an enter, a leave or setEnabled chooses another.
    currentImage_ = pressImage_;
    update();
    // Comes last, so whatever a slot changes on the button is not overwritten here.
    emit triggered(this);
}

void RateButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    buttonartwork::paint(p, currentImage_, QRectF(rect()));
    p.setPen(textColor_);
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    const QRectF title = widgetgeometry::toQtF(controlgeometry::comboTitleFrame(width(), height()), height());
    // At a height of 30 the title's frame spans 2 to 12 from the top and the value's 13 to 27.
    // Each is widened by a pixel above and below to give the glyphs room; the text stays centred
    // where it was.
    p.drawText(title.adjusted(0, -1, 0, 1), Qt::AlignCenter,
               QFontMetrics(small).elidedText(title_, Qt::ElideRight, int(title.width())));
    QFont normal = font();
    normal.setPixelSize(12);
    p.setFont(normal);
    const QRectF value = widgetgeometry::toQtF(controlgeometry::comboValueFrame(width(), height()), height());
    // The width is cut to a whole number for eliding, so the text is never given more room than
    // the frame has.
    p.drawText(value.adjusted(0, -1, 0, 1), Qt::AlignCenter,
               QFontMetrics(normal).elidedText(value_, Qt::ElideRight, int(value.width())));
}

} // namespace orbalo
