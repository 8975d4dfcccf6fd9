/*
 * Draws one line of aligned text with a drop shadow, measured and set in fonts from OverlayFonts.
 * Under a painter that at most translates, drawContents renders text and shadow into a picture,
 * keeps it in cache_ with the values it was made from, and reuses it until one of those differs.
 * Under other transforms it draws the text directly each time. Frame and font size are in layer
 * units, and the ratio of the device rectangle to the frame scales them to pixels.
 */
#include "overlay/TextLayer.h"

#include "overlay/OverlayFonts.h"
#include "overlay/DropShadow.h"

#include <QPainter>

#include <cmath>

namespace orbalo {

std::shared_ptr<TextLayer> TextLayer::textLayer()
{
    return std::make_shared<TextLayer>();
}

QFont TextLayer::font() const
{
    return OverlayFonts::fontNamed(fontName_, fontSize_);
}

double TextLayer::textWidth() const
{
    if (string_.isEmpty()) {
        return 0;
    }
    return OverlayFonts::metrics(font()).horizontalAdvance(string_);
}

// Makes the box as wide as the text while holding its right edge. A box at 118 of width 160 with
// text 100 wide moves to 178, and still ends at 278. Empty text leaves a width of zero, which
// drawContents skips.
void TextLayer::adjustBoundsToFit()
{
    const Rect f = frame();
    const double tw = textWidth();
    setFrame({f.x - (tw - f.width), f.y, tw, f.height});
}

void TextLayer::drawContents(QPainter& painter, const QRectF& deviceRect) const
{
    // The scales below divide by the frame's width and height, so neither may be zero.
    if (string_.isEmpty() || frame().width <= 0 || frame().height <= 0) {
        return;
    }
    const QTransform& t = painter.transform();
    if (t.type() > QTransform::TxTranslate) {
        // Drawn through a scaling painter: no cached picture, no shadow blur.
        painter.save();
        painter.setClipRect(deviceRect, Qt::IntersectClip);
        // Scales the font only from layer units to the painter's own coordinates; the painter's
        // transform does the rest.
        const double s = deviceRect.height() / frame().height;
        painter.setFont(OverlayFonts::fontNamed(fontName_, fontSize_ * s));
        painter.setPen(foregroundColor_);
        const auto fm = OverlayFonts::metrics(painter.font());
        const double advance = fm.horizontalAdvance(string_);
        double x = deviceRect.left();
        if (alignment_ == TextAlignment::Right) {
            x = deviceRect.right() - advance;
        } else if (alignment_ == TextAlignment::Center) {
            x = deviceRect.center().x() - advance / 2;
        }
        painter.drawText(QPointF(x, deviceRect.top() + fm.ascent()), string_);
        painter.restore();
        return;
    }

    const QRectF device = deviceRect.translated(t.dx(), t.dy());
    const double sx = device.width() / frame().width;
    const double sy = device.height() / frame().height;
    // The part of a pixel by which the box is off the grid is drawn into the picture and compared
    // with the cached one. Moving from 10.25 to 12.25 reuses the picture, moving to 12.5 redraws
    // it.
    const QPointF fraction(device.left() - std::floor(device.left()), device.top() - std::floor(device.top()));

    Cache& c = cache_;
    const bool fresh = c.image.isNull() || c.string != string_ || c.fontName != fontName_ || c.fontSize != fontSize_ ||
        c.shadowOpacity != shadowOpacity_ || c.color != foregroundColor_.rgba() || c.alignment != alignment_ ||
        c.deviceSize != device.size() || c.fraction != fraction;
    if (fresh) {
        const double radius = shadowRadius_ * sy;
        const int dx = static_cast<int>(std::lround(shadowOffset_.x * sx));
        // The sign flips because image rows count downwards, while a positive layer offset points
        // up.
        const int dy = static_cast<int>(std::lround(-shadowOffset_.y * sy));
        // Room on each side for blur and offset: radius 3 with an offset of 2 down gives 6 + 2 + 1
        // = 9 pixels.
        const int margin =
            shadowOpacity_ > 0 ? static_cast<int>(std::ceil(2 * radius)) + std::max(std::abs(dx), std::abs(dy)) + 1 : 0;
        const int w = static_cast<int>(std::ceil(fraction.x() + device.width())) + 2 * margin;
        const double lineHeight = OverlayFonts::metrics(OverlayFonts::fontNamed(fontName_, fontSize_ * sy)).height();
        const int h = static_cast<int>(std::ceil(fraction.y() + std::max(device.height(), lineHeight))) + 2 * margin;
        QImage image = newTransparentImage(QSize(w, h));
        {
            // The inner scope ends this painter before applyDropShadow works on the same image.
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            const QRectF box(margin + fraction.x(), margin + fraction.y(), device.width(), device.height());
            const QFont font = OverlayFonts::fontNamed(fontName_, fontSize_ * sy);
            const auto fm = OverlayFonts::metrics(font);
            // Clipped at the sides; a line taller than its box keeps its feet.
            p.setClipRect(QRectF(box.left(), 0, box.width(), image.height()));
            // The font is sized by the vertical scale, so an uneven scaling is made up by
            // stretching the glyphs sideways; the advance includes it to keep the alignment right.
            const double stretch = sx / sy;
            const double advance = fm.horizontalAdvance(string_) * stretch;
            double x = box.left();
            if (alignment_ == TextAlignment::Right) {
                x = box.right() - advance;
            } else if (alignment_ == TextAlignment::Center) {
                x = box.center().x() - advance / 2;
            }
            p.setFont(font);
            p.setPen(foregroundColor_);
            if (std::abs(stretch - 1.0) > 1e-3) {
                // Moving the origin to x first keeps the start position itself from being
                // stretched.
                p.translate(x, 0);
                p.scale(stretch, 1.0);
                x = 0;
            }
            p.drawText(QPointF(x, box.top() + fm.ascent()), string_);
        }
        applyDropShadow(image, dx, dy, radius, shadowOpacity_);
        c.string = string_;
        c.fontName = fontName_;
        c.fontSize = fontSize_;
        c.shadowOpacity = shadowOpacity_;
        c.color = foregroundColor_.rgba();
        c.alignment = alignment_;
        c.deviceSize = device.size();
        c.fraction = fraction;
        c.image = image;
        c.origin = QPoint(-margin, -margin);
    }
    const QPoint corner(static_cast<int>(std::floor(device.left())), static_cast<int>(std::floor(device.top())));
    // The picture lands on whole device pixels, with the painter's translation taken off because
    // drawImage adds it again. With a left edge of 10.25 and a margin of 9 it starts at pixel 1,
    // and the box inside it at 1 + 9.25 = 10.25.
    painter.drawImage(QPointF(corner.x() + c.origin.x() - t.dx(), corner.y() + c.origin.y() - t.dy()), c.image);
}

} // namespace orbalo
