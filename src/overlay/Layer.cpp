/*
 * Keeps the layer tree and draws it recursively: render maps a layer's bounds to a device
 * rectangle, draws its content, then gives each child its own rectangle within that one. Parents
 * own children through shared pointers, while the link back to the parent is a plain pointer that
 * the add, remove and destroy paths keep in step. Image content is scaled to whole device pixels
 * before it is drawn.
 */
#include "overlay/Layer.h"

#include "overlay/OverlayArtwork.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbalo {

Layer::~Layer()
{
    // Children may outlive the parent through other shared pointers, so their plain back pointers
    // must be cleared.
    for (auto& child : sublayers_) {
        child->superlayer_ = nullptr;
    }
}

std::shared_ptr<Layer> Layer::layer()
{
    return std::make_shared<Layer>();
}

void Layer::setContentsNamed(const QString& artworkName)
{
    contentsName_ = artworkName;
    contentsImage_ = QImage();
    // The scaled copy is checked by size alone when drawing, so each content change has to drop
    // it.
    scaledContents_ = QImage();
}

void Layer::setContentsImage(const QImage& image)
{
    contentsName_.clear();
    contentsImage_ = image;
    scaledContents_ = QImage();
}

void Layer::clearContents()
{
    contentsName_.clear();
    contentsImage_ = QImage();
    scaledContents_ = QImage();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    if (!layer || layer.get() == this) {
        return;
    }
    // The argument may refer to an element of the very vector that the removal erases from; the
    // local copy keeps the layer alive and the reference harmless.
    auto keep = layer;
    keep->removeFromSuperlayer();
    keep->superlayer_ = this;
    sublayers_.push_back(keep);
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = superlayer_;
    if (!parent) {
        return;
    }
    // Cleared before the erase, which may release the last reference to this layer; no member is
    // touched after it.
    superlayer_ = nullptr;
    auto& siblings = parent->sublayers_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<Layer>& l) { return l.get() == this; }),
                   siblings.end());
}

QRect snappedRect(const QRectF& r)
{
    const int left = static_cast<int>(std::lround(r.left()));
    const int top = static_cast<int>(std::lround(r.top()));
    // Rounds the far edge instead of the width. Spans 0 to 10.4 and 10.4 to 20.8 become 0 to 10
    // and 10 to 21, sharing an edge, where two rounded widths of 10 would end at 20.
    const int right = static_cast<int>(std::lround(r.left() + r.width()));
    const int bottom = static_cast<int>(std::lround(r.top() + r.height()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QImage newTransparentImage(QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835); // 72 dpi: one point is one pixel
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);
    return image;
}

void Layer::drawContents(QPainter& painter, const QRectF& deviceRect) const
{
    if (!hasContents()) {
        return;
    }
    // The pixel rectangle that the content covers on the device.
    const QTransform& t = painter.transform();
    const bool translationOnly = t.type() <= QTransform::TxTranslate;
    const QRectF mapped = translationOnly ? deviceRect.translated(t.dx(), t.dy()) : t.mapRect(deviceRect);
    const QRect pixels = snappedRect(mapped);
    if (pixels.isEmpty()) {
        return;
    }
    QImage image;
    if (!contentsName_.isEmpty()) {
        image = OverlayArtwork::shared().image(contentsName_, pixels.size());
    } else {
        // Rescales only when the target size differs from the last one drawn, so repeated renders
        // at one size reuse the copy.
        if (scaledContents_.size() != pixels.size()) {
            scaledContents_ = contentsImage_.size() == pixels.size()
                ? contentsImage_
                : contentsImage_.scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        image = scaledContents_;
    }
    if (image.isNull()) {
        return;
    }
    if (translationOnly) {
        // The painter adds its translation again, so it is subtracted here to land exactly on the
        // snapped pixel.
        painter.drawImage(QPointF(pixels.left() - t.dx(), pixels.top() - t.dy()), image);
    } else {
        painter.drawImage(deviceRect, image);
    }
}

void Layer::render(QPainter& painter, const QRectF& device) const
{
    // Leaving here also skips the whole subtree, and keeps the divisions below away from a zero
    // frame size.
    if (hidden_ || frame_.width <= 0 || frame_.height <= 0 || device.width() <= 0 || device.height() <= 0) {
        return;
    }
    const double sx = device.width() / frame_.width;
    const double sy = device.height() / frame_.height;
    if (masksToBounds_) {
        painter.save();
        painter.setClipRect(device, Qt::IntersectClip);
    }
    drawContents(painter, device);
    for (const auto& child : sublayers_) {
        const Rect f = child->frame_;
        // Flips y from bottom-left to top-left: in a parent 100 high, a child at y 10 with height
        // 20 starts 70 below the top.
        const QRectF childDevice(device.x() + f.x * sx, device.y() + (frame_.height - f.y - f.height) * sy,
                                 f.width * sx, f.height * sy);
        child->render(painter, childDevice);
    }
    if (masksToBounds_) {
        painter.restore();
    }
}

void Layer::renderInto(QImage& image, const Rect& rect) const
{
    QPainter painter(&image);
    const Rect topLeft = flippedToTopLeft(rect, image.height());
    render(painter, QRectF(topLeft.x, topLeft.y, topLeft.width, topLeft.height));
}

QImage Layer::renderImage(double scale) const
{
    // The small deduction keeps floating-point noise from adding a pixel: 3.0000000001 gives 3,
    // not 4.
    const int w = static_cast<int>(std::ceil(frame_.width * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(frame_.height * scale - 1e-9));
    QImage image = newTransparentImage(QSize(std::max(w, 1), std::max(h, 1)));
    // An empty frame still yields a valid 1 × 1 transparent picture rather than a null one.
    if (w <= 0 || h <= 0) {
        return image;
    }
    QPainter painter(&image);
    render(painter, QRectF(0, 0, frame_.width * scale, frame_.height * scale));
    return image;
}

} // namespace orbalo
