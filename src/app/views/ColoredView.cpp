/*
 * Keeps one colour, at first the palette's window colour as read at construction, and fills the
 * whole widget with it.
 */
#include "app/views/ColoredView.h"

#include <QPainter>

namespace orbalo {

ColoredView::ColoredView(QWidget* parent) : QWidget(parent), colored_(palette().color(QPalette::Window))
{
}

void ColoredView::setColored(const QColor& color)
{
    colored_ = color;
    update();
}

void ColoredView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colored_);
}

} // namespace orbalo
