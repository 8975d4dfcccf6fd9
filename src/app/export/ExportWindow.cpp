/*
 * Shows the state of an export and turns each way of dismissing the window into a cancelRequested
 * signal, so that the owner decides when it goes. forceClose_ separates the two cases: closeForced
 * sets it to let the window really close, and reset clears it. The owner therefore calls reset
 * before showing the window for another export.
 */
#include "app/export/ExportWindow.h"

#include "app/dialogs/ShowCentred.h"

#include "common/Localization.h"
#include "common/Utility.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orbalo {

namespace {

constexpr int kTextWidth = 450;

} // namespace

namespace exportwindow {

// With a minimum of 80, a button whose own hint is 50 wide gets 80, and one of 75 gets 95.
int fittedButtonWidth(const QPushButton& button, int minWidth)
{
    // The caption plus the button's own frame and margins, plus 20.
    return std::max(minWidth, button.sizeHint().width() + 20);
}

} // namespace exportwindow

ExportWindow::ExportWindow(QWidget* parent)
    : QDialog(parent)
    , saving_(new QLabel(localizedText("SAVING_PRG"), this))
    , destination_(new QLabel(this))
    , bar_(new QProgressBar(this))
    , percent_(new QLabel(QStringLiteral("0%"), this))
    , cancel_(new QPushButton(localizedText("CANCEL_BTN"), this))
{
    setWindowTitle(Utility::getApplicationName());
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont bold = saving_->font();
    bold.setBold(true);
    saving_->setFont(bold);
    destination_->setWordWrap(true);
    destination_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The fixed width makes a long destination wrap, so the window grows in height instead of
    // width.
    destination_->setFixedWidth(kTextWidth);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for "100%" so that the bar does not move as the number grows.
    percent_->setMinimumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    cancel_->setFixedWidth(exportwindow::fittedButtonWidth(*cancel_));
    // Keeps Enter from pressing Cancel by accident during an export.
    cancel_->setAutoDefault(false);

    saving_->setAccessibleName(UiText::tr("Export Status"));
    destination_->setAccessibleName(UiText::tr("Destination"));
    bar_->setAccessibleName(UiText::tr("Export Progress"));
    percent_->setAccessibleName(UiText::tr("Percent Done"));
    cancel_->setAccessibleName(UiText::tr("Cancel Export"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(8);
    column->addWidget(saving_);
    column->addWidget(destination_);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(8);
    progressRow->addWidget(bar_, 1);
    progressRow->addWidget(percent_);
    column->addLayout(progressRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    column->addSpacing(4);
    column->addLayout(buttons);
    // The window follows the layout's size hint, and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(cancel_, &QPushButton::clicked, this, &ExportWindow::cancelRequested);
}

void ExportWindow::setSavingDstStr(const QString& text)
{
    destination_->setText(text);
    adjustSize();
}

void ExportWindow::setProgress(int percent)
{
    // Keeps the bar and the number in step: 120 shows as 100 on both, and -5 as 0.
    percent = std::clamp(percent, 0, 100);
    bar_->setValue(percent);
    percent_->setText(QStringLiteral("%1%").arg(percent));
}

void ExportWindow::setHeading(const QString& text)
{
    // Progress signals set the same heading again and again; an unchanged one is left alone to
    // avoid needless layout work.
    if (saving_->text() != text)
        saving_->setText(text);
}

int ExportWindow::progress() const
{
    return bar_->value();
}

void ExportWindow::reset()
{
    forceClose_ = false;
    setHeading(localizedText("SAVING_PRG"));
    setProgress(0);
}

void ExportWindow::showCentred()
{
    adjustSize();
    orbalo::showCentred(this);
}

void ExportWindow::closeForced()
{
    // Has to be set before close(), which runs closeEvent at once.
    forceClose_ = true;
    close();
}

void ExportWindow::closeEvent(QCloseEvent* event)
{
    if (forceClose_) {
        // QDialog's handler calls reject() for a visible dialog, which is why reject() tests the
        // same flag.
        QDialog::closeEvent(event);
        return;
    }
    // The close box asks first, like Cancel.
    event->ignore();
    emit cancelRequested();
}

// Escape arrives here directly, without a close event.
void ExportWindow::reject()
{
    if (forceClose_)
        QDialog::reject();
    else
        emit cancelRequested();
}

} // namespace orbalo
