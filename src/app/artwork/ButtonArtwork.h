#pragma once
// The artwork of the main window's controls, looked up by resource name
// ("btn_add_hover.png", "btn_icon_plus_normal.png", "ButtonPlayPause.png" ...).
// Every image is drawn from vector shapes into the rectangle it is shown in, so
// it stays sharp at any size and device pixel ratio.
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace orbalo {

namespace buttonartwork {

// True when the name (with or without ".png") is one of the control images.
bool knows(const QString& name);
// The size the image is designed at; empty for an unknown name.
QSize designSize(const QString& name);
// Every control image name, with ".png".
QStringList allNames();

// Draws the image into the rectangle (logical coordinates of the painter).
// An unknown name draws nothing.
void paint(QPainter& painter, const QString& name, const QRectF& rect);

// The image as a pixmap of a logical size at a device pixel ratio.
QPixmap pixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio);

// A sprite of two square images stacked vertically ("ButtonPlayPause.png",
// "ButtonVolume.png"): the image of the upper half (index 0) or the lower half
// (index 1), each side the sprite's width.
QPixmap spriteHalf(const QString& sprite, int index, int side, qreal devicePixelRatio);

} // namespace buttonartwork

} // namespace orbalo
