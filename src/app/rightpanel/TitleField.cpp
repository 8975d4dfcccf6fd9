/*
 * Fits each text the user types against the last accepted one, shows the result and tells of
 * changes and cuts.
 */
#include "app/rightpanel/TitleField.h"

#include "common/Localization.h"

#include <QToolTip>

namespace orbalo {

TitleField::TitleField(QWidget* parent) : QLineEdit(parent)
{
    formatter_.setMaxWidth(kPlateTextWidth);
    connect(this, &QLineEdit::textEdited, this, &TitleField::edited);
}

void TitleField::showTitle(const QString& title)
{
    // Stored even when the text already matches, since the next edit is fitted against it.
    last_ = title;
    if (text() != title)
        setText(title);
}

void TitleField::edited(const QString& proposed)
{
    const TitleFieldFormatter::Fit fit = formatter_.fit(last_, proposed);
    if (fit.text != proposed) {
        // setText does not emit textEdited, so edited is not entered again, but it moves the
        // cursor, which is then put back.
        setText(fit.text);
        setCursorPosition(int(fit.cursor));
    }
    const bool changed = fit.text != last_;
    last_ = fit.text;
    if (fit.cut) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), localizedText("TITLE_CUT_NOTICE"), this, rect(), 4000);
        emit titleCut();
    }
    if (changed)
        emit titleTyped(fit.text);
}

} // namespace orbalo
