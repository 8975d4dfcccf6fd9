#pragma once
// An image button of the segment panel: a state image over the whole button
// (normal, pressed, hover, disabled), an optional small icon beside an
// optional caption, a 1-pixel border, and its action sent on release.
// A disabled button still follows the pointer, but only with its disabled look.
#include "common/Geometry.h"

#include <QString>
#include <QWidget>

namespace orbalo {

class ImageButton : public QWidget {
    Q_OBJECT
public:
    // Images are artwork names; an empty normal image or icon means none.
    ImageButton(const Rect& frame, const QString& thumbnailImage, const QString& iconImage, const QString& name,
                QWidget* parent = nullptr);

    void setImageForButtonEvent(const QString& pressImage, const QString& hoverImage, const QString& disableImage);
    // Shows the state; the widget itself stays enabled so the pointer still reaches it.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // The long-text caption style (for captions of 18 characters or more).
    void setAbnormalLanguage();

    // What is shown now (for the window and its tests).
    const QString& currentImage() const { return currentImage_; }
    const QString& currentIcon() const { return currentIcon_; }
    QColor captionColor() const { return captionColor_; }
    const QString& caption() const { return caption_; }
    bool hasIcon() const { return hasIcon_; }
    bool isHighlighted() const { return isHighlighted_; }
    bool isClicked() const { return isClicked_; }
    bool isLongTextStyle() const { return longText_; }
    // The caption's frame inside the button, bottom-left origin.
    Rect captionFrame() const;
    Rect iconFrame() const;

signals:
    // The action: sent on a release over the button after a press that began on it.
    void triggered(ImageButton* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showNormal();
    void showDisabled();
    void showImages(const QString& image, const QString& iconState);

    QString thumbnailImage_, pressImage_, hoverImage_, disableImage_;
    QString iconImage_;
    QString caption_;
    QString currentImage_, currentIcon_;
    QColor captionColor_;
    bool hasIcon_ = false;
    bool isHighlighted_ = false;
    bool isClicked_ = false;
    bool enabled_ = true;
    bool longText_ = false;
};

} // namespace orbalo
