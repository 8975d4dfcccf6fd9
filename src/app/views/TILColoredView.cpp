/*
 * Fills the widget with one stored colour, taken from the palette once at construction, until
 * setColored replaces it.
 */
#include "app/views/TILColoredView.h"

#include <QPainter>

TILColoredView::TILColoredView(QWidget* parent) : QWidget(parent), colored_(palette().color(QPalette::Window))
{
}

void TILColoredView::setColored(const QColor& color)
{
    colored_ = color;
    update();
}

void TILColoredView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colored_);
}
