#pragma once
// The right-hand panel: a scroll view that can be greyed out while the layout
// window is open. Disabled, it is drawn at 40 % opacity (a cover of the
// window's background at 60 % over it) and none of its controls receives the
// pointer or the keyboard.
#include <QColor>
#include <QScrollArea>

namespace orbalo {

class RightPanelView : public QScrollArea {
public:
    explicit RightPanelView(QWidget* parent = nullptr);
    void setIsDisabled(bool disabled);
    bool isDisabled() const { return isDisabled_; }
    // The opacity the panel is drawn with.
    qreal opacity() const;
    // The colour behind the panel, which shows through it while disabled.
    void setBackgroundColor(const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* cover_ = nullptr;
    bool isDisabled_ = false;
};

} // namespace orbalo
