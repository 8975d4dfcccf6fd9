/*
 * Builds a small modal dialog around a progress bar and passes on the wish to cancel without
 * closing itself. The owner feeds it progress and takes it down when the work has ended.
 */
#include "app/dialogs/ProgressWindow.h"

#include "app/dialogs/ShowCentred.h"
#include "common/Localization.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalo {

// The one key serves as both window title and message.
ProgressWindow::ProgressWindow(const char* titleKey, QWidget* parent) : ProgressWindow(titleKey, titleKey, parent)
{
}

ProgressWindow::ProgressWindow(const char* titleKey, const char* messageKey, QWidget* parent)
    : QDialog(parent)
    , bar_(new QProgressBar(this))
    , cancel_(new QPushButton(localizedText("CANCEL_BTN"), this))
    , message_(new QLabel(localizedText(messageKey), this))
{
    setWindowTitle(localizedText(titleKey));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(10);
    column->addWidget(message_);
    column->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    column->addLayout(row);
    // The height is asked for after the layout is filled, so that it covers every row.
    setFixedSize(380, sizeHint().height());
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::cancelRequested);
}

void ProgressWindow::updateProgress(double percent)
{
    // Clamped first, then rounded to the nearest whole number: 41.6 becomes 42.1 and shows 42,
    // while 100 becomes 100.5 and stays 100.
    bar_->setValue(int(std::clamp(percent, 0.0, 100.0) + 0.5));
}

int ProgressWindow::progressValue() const
{
    return bar_->value();
}

void ProgressWindow::setPercentShown(bool shown)
{
    bar_->setTextVisible(shown);
    bar_->setFormat(QStringLiteral("%p%"));
}

void ProgressWindow::setMessage(const QString& message)
{
    message_->setText(message);
}

QString ProgressWindow::message() const
{
    return message_->text();
}

void ProgressWindow::showCentred()
{
    orbalo::showCentred(this);
}

// The base method is not called, so the dialog stays open. QDialog sends close() of a visible
// dialog through here too, so the owner has to use hide() or accept().
void ProgressWindow::reject()
{
    emit cancelRequested();
}

} // namespace orbalo
