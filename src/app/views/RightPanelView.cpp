#include "app/views/RightPanelView.h"

#include <QPainter>

namespace orbalo {

namespace {

constexpr qreal kDisabledOpacity = 0.4;

// Drawn over the panel while it is disabled: the panel's own background at
// 60 %, so that the panel shows through at 40 % and takes no pointer events.
class PanelCover : public QWidget {
public:
    explicit PanelCover(QWidget* parent) : QWidget(parent), colour_(palette().color(QPalette::Window)) { }
    void setColour(const QColor& colour)
    {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor c = colour_;
        c.setAlphaF(1.0 - kDisabledOpacity);
        p.fillRect(rect(), c);
    }

private:
    QColor colour_;
};

} // namespace

RightPanelView::RightPanelView(QWidget* parent) : QScrollArea(parent), cover_(new PanelCover(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel is as high as the view, down to its own minimum height.
    setWidgetResizable(true);
    cover_->hide();
}

void RightPanelView::setIsDisabled(bool disabled)
{
    isDisabled_ = disabled;
    cover_->setGeometry(rect());
    cover_->setVisible(disabled);
    if (disabled)
        cover_->raise();
    // Nothing of the panel answers the pointer or the keyboard while it is disabled.
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    if (widget()) {
        widget()->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
        widget()->setEnabled(!disabled);
    }
}

void RightPanelView::setBackgroundColor(const QColor& colour)
{
    static_cast<PanelCover*>(cover_)->setColour(colour);
}

qreal RightPanelView::opacity() const
{
    return isDisabled_ ? kDisabledOpacity : 1.0;
}

void RightPanelView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    cover_->setGeometry(rect());
}

} // namespace orbalo
