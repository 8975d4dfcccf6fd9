/*
 * Dims a scroll area and cuts it off from the pointer by means of an opacity effect and a mouse
 * attribute, both switched together in setIsDisabled. The widget stays enabled in Qt's sense.
 */
#include "app/views/ORBRightPanelView.h"

#include <QGraphicsOpacityEffect>

ORBRightPanelView::ORBRightPanelView(QWidget* parent) : QScrollArea(parent), effect_(new QGraphicsOpacityEffect(this))
{
    effect_->setOpacity(1.0);
    // Switched off, the effect is bypassed and the panel paints directly.
    effect_->setEnabled(false);
    setGraphicsEffect(effect_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ORBRightPanelView::setIsDisabled(bool disabled)
{
    isDisabled_ = disabled;
    effect_->setOpacity(disabled ? 0.4 : 1.0);
    effect_->setEnabled(disabled);
    // Nothing of the panel answers the pointer while it is disabled.
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    // There is no content widget until one has been set.
    if (widget())
        widget()->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
}

qreal ORBRightPanelView::opacity() const
{
    // An effect that is switched off does not dim anything, whatever opacity it holds.
    return effect_->isEnabled() ? effect_->opacity() : 1.0;
}
