#pragma once
// The right-hand panel: a scroll view that can be greyed out while the layout
// window is open. Disabled, it is drawn at 40 % opacity and none of its
// controls receives the pointer.
#include <QScrollArea>

class QGraphicsOpacityEffect;

class ORBRightPanelView : public QScrollArea {
public:
    explicit ORBRightPanelView(QWidget* parent = nullptr);
    void setIsDisabled(bool disabled);
    bool isDisabled() const { return isDisabled_; }
    // The opacity the panel is drawn with.
    qreal opacity() const;

private:
    QGraphicsOpacityEffect* effect_ = nullptr;
    bool isDisabled_ = false;
};
