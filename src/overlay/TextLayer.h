#pragma once
// A layer that draws one line of text: font by name and size, colour,
// alignment and a drop shadow. The text starts at the top of the bounds and is
// clipped to them; the shadow may fall outside. The drawn text is kept as a
// picture and redrawn only when something that shows changes.
#include "overlay/Layer.h"

#include <QColor>
#include <QFont>

namespace orbalo {

enum class TextAlignment { Natural, Left, Right, Center };

class TextLayer : public Layer {
public:
    static std::shared_ptr<TextLayer> textLayer();

    const QString& string() const { return string_; }
    void setString(const QString& text) { string_ = text; }

    // Font by name ("HelveticaNeue", "HelveticaNeue-BoldItalic"; empty: the default face).
    const QString& fontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }
    double fontSize() const { return fontSize_; }
    void setFontSize(double size) { fontSize_ = size; }
    // The font at the layer's font size.
    QFont font() const;

    const QColor& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const QColor& color) { foregroundColor_ = color; }

    TextAlignment alignmentMode() const { return alignment_; }
    void setAlignmentMode(TextAlignment alignment) { alignment_ = alignment; }

    // Shadow as a layer draws it: black, offset (0, -3) (downward), radius 3.
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
    Point shadowOffset() const { return shadowOffset_; }
    double shadowRadius() const { return shadowRadius_; }

    // Width of the text on one line in the layer's font.
    double textWidth() const;
    // Fits the width to the text, keeping the right edge and the height.
    void adjustBoundsToFit();

protected:
    void drawContents(QPainter& painter, const QRectF& deviceRect) const override;

private:
    QString string_;
    QString fontName_;
    double fontSize_ = 36;
    QColor foregroundColor_ = Qt::white;
    TextAlignment alignment_ = TextAlignment::Natural;
    double shadowOpacity_ = 0;
    Point shadowOffset_{0, -3};
    double shadowRadius_ = 3;

    struct Cache {
        QString string, fontName;
        double fontSize = 0, shadowOpacity = 0;
        QRgb color = 0;
        TextAlignment alignment = TextAlignment::Natural;
        QSizeF deviceSize;
        QPointF fraction;
        QImage image;
        QPoint origin; // position of the picture's top left relative to the snapped layer corner
    };
    mutable Cache cache_;
};

using TextLayerPtr = std::shared_ptr<TextLayer>;

} // namespace orbalo
