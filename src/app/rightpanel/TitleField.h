#pragma once
// The title field: it takes no more than the title plate can show (the
// plate's 1160-unit text width at the title's line height). A keystroke past
// the limit is refused and a pasted text is cut at it, with a short notice;
// deleting always works. Every change is told as it is typed, so that the
// plate can follow; the title itself is set when the editing ends.
#include "overlay/TitleFieldFormatter.h"

#include <QLineEdit>

namespace orbalo {

class TitleField : public QLineEdit {
    Q_OBJECT
public:
    // The plate's text width in its 1200-unit design.
    static constexpr double kPlateTextWidth = 1160;

    explicit TitleField(QWidget* parent = nullptr);
    // Shows a title that was not typed here (an opening, an undo).
    void showTitle(const QString& title);

signals:
    // The text as it is while being typed.
    void titleTyped(const QString& text);
    // An edit was cut (or refused) at the plate's width.
    void titleCut();

private:
    void edited(const QString& proposed);

    TitleFieldFormatter formatter_;
    QString last_;
};

} // namespace orbalo
