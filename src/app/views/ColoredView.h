#pragma once
// A view that fills its bounds with one colour (the window background colour
// until one is set). Many panels of the main window are of this class.
#include <QColor>
#include <QWidget>

namespace orbalo {

class ColoredView : public QWidget {
public:
    explicit ColoredView(QWidget* parent = nullptr);
    void setColored(const QColor& color);
    QColor colored() const { return colored_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colored_;
};

} // namespace orbalo
