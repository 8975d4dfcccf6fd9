#pragma once
// The rate button of the segment panel: a state image, a small title ("Speed",
// or "Reverse" for a reverse segment) and the current value. It acts on press.
// Disabled until setEnabled is first called.
#include "common/Localization.h"
#include "common/Geometry.h"

#include <QString>
#include <QWidget>

namespace orbalo {

class RateButton : public QWidget {
    Q_OBJECT
public:
    RateButton(const Rect& frame, const QString& image, QWidget* parent = nullptr);

    void setImageForButtonEvent(const QString& pressImage, const QString& hoverImage, const QString& disableImage);
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // Shows the value; a null string changes nothing.
    void updateValue(const QString& value);
    void setTitle(const QString& title);

    const QString& currentImage() const { return currentImage_; }
    const QString& title() const { return title_; }
    const QString& value() const { return value_; }
    QColor textColor() const { return textColor_; }
    bool isHighlighted() const { return isHighlighted_; }

signals:
    void triggered(RateButton* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showDisabled();

    QString normalImage_, pressImage_, hoverImage_, disableImage_;
    QString currentImage_;
    QString title_ = UiText::tr("Speed");
    QString value_;
    QColor textColor_;
    bool isHighlighted_ = false;
    bool enabled_ = false;
};

} // namespace orbalo
