/*
 * Builds the dialog that asks how far the alignment may search, and tells its caller which row was
 * started. The radio buttons' ids are their row numbers, so one number runs from the option table
 * through the button group to the startAdjustcall signal. lastRowSelected_ is the committed
 * choice: startAdjust writes it, reject returns the buttons to it, and a click on an option alone
 * leaves it as it was.
 */
#include "app/startpoints/AlignmentDialog.h"

#include "app/dialogs/ShowCentred.h"
#include "common/Localization.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalo {

namespace {

// The visible text is looked up by key, the accessible name is translated from its English source.
struct Option {
    const char* key;
    const char* accessibleName;
};

// The order is the meaning: an entry's index becomes its button's id and the row that is emitted.
// The table needs an entry for each element of options_, as the constructor indexes both with the
// same row. QT_TRANSLATE_NOOP only marks the names for translation; UiText::tr translates them
// when the dialog is built.
constexpr Option kOptions[] = {
    {"PLAYPOSITIONDIALOG_RADIO_0", QT_TRANSLATE_NOOP("UiText", "No Search: Start Movies Together")},
    {"PLAYPOSITIONDIALOG_RADIO_1MIN", QT_TRANSLATE_NOOP("UiText", "Search 1 Minute")},
    {"PLAYPOSITIONDIALOG_RADIO_5MIN", QT_TRANSLATE_NOOP("UiText", "Search 5 Minutes")},
    {"PLAYPOSITIONDIALOG_RADIO_ALL", QT_TRANSLATE_NOOP("UiText", "Search Whole Movies")},
};

} // namespace

AlignmentDialog::AlignmentDialog(QWidget* parent)
    : QDialog(parent)
    , titleText_(new QLabel(localizedText("PLAYPOSITIONDIALOG_TITLE"), this))
    , desText_(new QLabel(localizedText("PLAYPOSITIONDIALOG_DESCRIPTION"), this))
    , radioTitleText_(new QLabel(localizedText("PLAYPOSITIONDIALOG_RADIO_TITLE"), this))
    , adjustoption_(new QButtonGroup(this))
    , cancelbtn_(new QPushButton(localizedText("CANCEL_BTN"), this))
    , startbtn_(new QPushButton(localizedText("PLAYPOSITIONDIALOG_RADIO_START"), this))
{
    setWindowTitle(localizedText("EDITDIALOG_BUTTON_PLAYBACKPOINT"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont bold = titleText_->font();
    bold.setBold(true);
    titleText_->setFont(bold);
    desText_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(8);
    column->addWidget(titleText_);
    column->addWidget(desText_);
    column->addSpacing(4);
    column->addWidget(radioTitleText_);
    for (size_t row = 0; row < options_.size(); ++row) {
        options_[row] = new QRadioButton(localizedText(kOptions[row].key), this);
        options_[row]->setAccessibleName(UiText::tr(kOptions[row].accessibleName));
        adjustoption_->addButton(options_[row], int(row));
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(12, 0, 0, 0);
        indented->addWidget(options_[row]);
        column->addLayout(indented);
    }
    // Has to follow the loop that creates the buttons. A new dialog starts on row 1, one minute.
    options_[size_t(lastRowSelected_)]->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch();
    buttons->addWidget(cancelbtn_);
    buttons->addWidget(startbtn_);
    column->addLayout(buttons);
    startbtn_->setDefault(true);
    titleText_->setAccessibleName(UiText::tr("Align Start Points"));
    desText_->setAccessibleName(UiText::tr("Description"));
    radioTitleText_->setAccessibleName(UiText::tr("Search Range"));
    cancelbtn_->setAccessibleName(UiText::tr("Cancel"));
    startbtn_->setAccessibleName(UiText::tr("Align the Starts"));
    setFixedWidth(400);
    // The wrapped description makes the height depend on the width, so it is asked for at the
    // fixed 400; a layout without such a dependence answers -1 and the size hint serves instead.
    setFixedHeight(heightForWidth(400) > 0 ? heightForWidth(400) : sizeHint().height());
    connect(startbtn_, &QPushButton::clicked, this, &AlignmentDialog::startAdjust);
    connect(cancelbtn_, &QPushButton::clicked, this, &AlignmentDialog::reject);
}

void AlignmentDialog::showCentred()
{
    // Qualified, because the plain name would find this member, which takes no argument.
    orbalo::showCentred(this);
}

int AlignmentDialog::selectedRow() const
{
    return adjustoption_->checkedId();
}

void AlignmentDialog::startAdjust()
{
    lastRowSelected_ = selectedRow();
    // Closes the dialog before the signal, so that the slot can open its progress window without
    // this modal one still in front.
    QDialog::accept();
    emit startAdjustcall(lastRowSelected_);
}

// Cancel comes here through its connection, Escape through QDialog, so both put the option back.
void AlignmentDialog::reject()
{
    // A change of option that was not started is undone.
    options_[size_t(lastRowSelected_)]->setChecked(true);
    QDialog::reject();
}

} // namespace orbalo
