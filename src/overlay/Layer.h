#pragma once
// A small retained scene of layers. A layer has a frame in its superlayer's
// coordinates (origin at the bottom left, y growing upward), a hidden flag,
// optional image content that fills its bounds, and sublayers drawn in order
// over it. Rendering maps the layer's bounds onto a rectangle of a picture and
// converts to the picture's top-left coordinates only there.
#include "common/Geometry.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace orbalo {

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> layer();

    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame) { frame_ = frame; }
    // (0, 0, width, height) of the frame.
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

    // Content image, stretched over the bounds. A named artwork is drawn at the
    // exact pixel size it is shown at; a plain image is scaled (and the scaled
    // copy kept for the next render).
    void setContentsNamed(const QString& artworkName);
    void setContentsImage(const QImage& image);
    void clearContents();
    const QString& contentsName() const { return contentsName_; }
    bool hasContents() const { return !contentsName_.isEmpty() || !contentsImage_.isNull(); }

    // Adds the layer on top of the others; a layer that has a superlayer is
    // first removed from it (so adding an existing child moves it to the top).
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }

    // Draws the layer's bounds into the device rectangle (top-left picture
    // coordinates of the painter); nothing when hidden or empty.
    void render(QPainter& painter, const QRectF& deviceRect) const;
    // Draws into the picture at a rectangle given with a bottom-left origin.
    void renderInto(QImage& image, const Rect& rect) const;
    // A transparent picture of the bounds at scale (width and height × scale,
    // rounded up to whole pixels).
    QImage renderImage(double scale = 1.0) const;

protected:
    // The layer's own drawing, under its sublayers.
    virtual void drawContents(QPainter& painter, const QRectF& deviceRect) const;

private:
    Rect frame_;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    QString contentsName_;
    QImage contentsImage_;
    mutable QImage scaledContents_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
};

using LayerPtr = std::shared_ptr<Layer>;

// A pixel-aligned rectangle for a device rectangle: edges rounded, so that
// neighbours meet without gaps and pre-scaled images blit 1:1.
QRect snappedRect(const QRectF& deviceRect);

// A new transparent ARGB32 premultiplied picture at 72 dots per inch (so that a
// font's point size is its pixel size).
QImage newTransparentImage(QSize size);

} // namespace orbalo
