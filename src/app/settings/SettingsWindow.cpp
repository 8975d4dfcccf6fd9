/*
 * Lets the user edit the stored settings on three pages and saves them through usersettings.
 * loadStored() fills the controls and keeps what they show in old_; a change leads to
 * changeSettingValue(), which compares shownValues() with old_ to switch Apply. Apply and OK call
 * saveSetting(), which makes the shown values the new old_, and then post the notification. The
 * page list, the stack and the Page enum share one order, so a new page needs the same place in
 * all three.
 */
#include "app/settings/SettingsWindow.h"

#include "app/dialogs/ShowCentred.h"

#include "common/Localization.h"
#include "common/NotificationCenter.h"
#include "common/UserDefaults.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbalo {

namespace {

// A page: its caption over its controls.
QVBoxLayout* pageLayout(QWidget* page, const char* captionKey, const char* captionName)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* caption = new QLabel(localizedText(captionKey), page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // The accessible name comes from UiText and the visible caption from localizedText(), so the
    // two are translated separately. captionName is a variable here, so callers mark the literal
    // with QT_TRANSLATE_NOOP to have it collected for translation.
    caption->setAccessibleName(UiText::tr(captionName));
    column->addWidget(caption);
    return column;
}

QRadioButton* radio(QWidget* page, QVBoxLayout* column, QButtonGroup* group, const QString& text, const QString& name)
{
    auto* row = new QRadioButton(text, page);
    row->setAccessibleName(name);
    // Button groups are exclusive by default, so checking one row unchecks the others.
    group->addButton(row);
    column->addWidget(row);
    return row;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent)
    , pages_(new QListWidget(this))
    , stack_(new QStackedWidget(this))
    , apply_(new QPushButton(localizedText("APPLY"), this))
    , ok_(new QPushButton(localizedText("OK_BTN"), this))
    , cancel_(new QPushButton(localizedText("CANCEL_BTN"), this))
{
    setWindowTitle(localizedText("UI_EDITDIALOG_BUTTON_SETTINGS"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    for (const char* key : {"UI_SETTINGDIALOG_SAVEFORMAT", "UI_SETTINGDIALOG_SPEEDFORMAT", "UI_SETTINGDIALOG_PREVIEW"})
        pages_->addItem(localizedText(key));
    pages_->setAccessibleName(UiText::tr("Setting Pages"));
    pages_->setSpacing(3); // rows with room around their captions
    pages_->setFixedWidth(pages_->sizeHintForColumn(0) + 24);
    stack_->addWidget(makeExportPage());
    stack_->addWidget(makeSpeedPage());
    stack_->addWidget(makePreviewPage());
    connect(pages_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item, and that is no Page.
        if (row >= 0)
            jumpToSetting(Page(row));
    });

    apply_->setAccessibleName(UiText::tr("Apply Settings"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_->setAccessibleName(UiText::tr("Cancel"));
    ok_->setDefault(true);
    apply_->setEnabled(false);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // Saved before the post, so that observers that load the settings get the new values.
        // saveSetting() has set old_ to the shown values, so Apply has nothing left to store and
        // is switched off.
        saveSetting();
        apply_->setEnabled(false);
        NotificationCenter::defaultCenter().post(kApplySettingNotification);
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        saveSetting();
        NotificationCenter::defaultCenter().post(kApplySettingNotification);
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(pages_);
    top->addWidget(stack_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {apply_, cancel_, ok_}) {
        b->setMinimumWidth(std::max(80, b->sizeHint().width()));
        buttons->addWidget(b);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 14);
    column->addLayout(top, 1);
    column->addLayout(buttons);
    // Done once stack_ has its pages, because the row change calls jumpToSetting().
    pages_->setCurrentRow(ExportPage);
    resize(std::max(560, sizeHint().width()), std::max(300, sizeHint().height()));
}

QWidget* SettingsWindow::makeExportPage()
{
    // Made without a parent; adding it to stack_ hands over ownership.
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page, "UI_SETTINGDIALOG_SAVEFORMAT", QT_TRANSLATE_NOOP("UiText", "Save Format"));
    auto* group = new QButtonGroup(page);
    for (int row = 0; row < usersettings::kExportFormats; ++row) {
        const QString title = usersettings::exportFormatTitle(row);
        exportRows_[size_t(row)] = radio(page, column, group, title, UiText::tr("Save As %1").arg(title));
    }
    column->addStretch();
    // The signal fires for the row switched off as well as for the one switched on; both calls
    // compare the full set of values, so the repeat does no harm.
    connect(group, &QButtonGroup::buttonToggled, this, &SettingsWindow::changeSettingValue);
    return page;
}

QWidget* SettingsWindow::makeSpeedPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page, "UI_SETTINGDIALOG_SPEEDFORMAT", QT_TRANSLATE_NOOP("UiText", "Speed Unit"));
    auto* group = new QButtonGroup(page);
    // Row 0 is kilometres and row 1 miles; loadStored() and shownValues() rely on these positions.
    speedRows_[0] = radio(page, column, group, localizedText("UI_SETTINGDIALOG_SPEEDFORMAT_KMPH"),
                          UiText::tr("Kilometres"));
    speedRows_[1] = radio(page, column, group, localizedText("UI_SETTINGDIALOG_SPEEDFORMAT_MPH"),
                          UiText::tr("Miles"));
    column->addStretch();
    connect(group, &QButtonGroup::buttonToggled, this, &SettingsWindow::changeSettingValue);
    return page;
}

QWidget* SettingsWindow::makePreviewPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column =
        pageLayout(page, "UI_SETTINGDIALOG_PREVIEW_COPIES", QT_TRANSLATE_NOOP("UiText", "Preview Copies"));
    auto* group = new QButtonGroup(page);
    // The order Auto, On, Off gives the indexes that loadStored() and shownValues() use, and the
    // table needs as many entries as previewRows_.
    const std::pair<const char*, const char*> rows[] = {
        {"UI_SETTINGDIALOG_PREVIEW_COPIES_AUTO", QT_TRANSLATE_NOOP("UiText", "Copies When Needed")},
        {"UI_SETTINGDIALOG_PREVIEW_COPIES_ON", QT_TRANSLATE_NOOP("UiText", "Always Copies")},
        {"UI_SETTINGDIALOG_PREVIEW_COPIES_OFF", QT_TRANSLATE_NOOP("UiText", "Never Copies")}};
    for (size_t i = 0; i < previewRows_.size(); ++i)
        previewRows_[i] = radio(page, column, group, localizedText(rows[i].first),
                                UiText::tr(rows[i].second));
    connect(group, &QButtonGroup::buttonToggled, this, &SettingsWindow::changeSettingValue);

    column->addSpacing(8);
    auto* limitRow = new QHBoxLayout;
    auto* limitLabel = new QLabel(localizedText("UI_SETTINGDIALOG_CACHE_LIMIT"), page);
    cacheLimit_ = new QSpinBox(page);
    cacheLimit_->setRange(int(kSmallestPreviewCopyCacheLimit / kGigabyte), int(kLargestPreviewCopyCacheLimit / kGigabyte));
    cacheLimit_->setSuffix(QStringLiteral(" GB"));
    // A number typed outside the range becomes the nearest one allowed.
    cacheLimit_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    cacheLimit_->setAccessibleName(UiText::tr("Cache Size Limit"));
    limitLabel->setBuddy(cacheLimit_);
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(cacheLimit_);
    limitRow->addStretch();
    column->addLayout(limitRow);
    cacheLimitNotice_ = new QLabel(page);
    cacheLimitNotice_->setWordWrap(true);
    cacheLimitNotice_->setAccessibleName(UiText::tr("Cache Size Limit Notice"));
    cacheLimitNotice_->hide();
    column->addWidget(cacheLimitNotice_);
    // Connected after setRange(), so a value forced by the range does not reach
    // changeSettingValue() during construction.
    connect(cacheLimit_, &QSpinBox::valueChanged, this, &SettingsWindow::changeSettingValue);

    auto* cacheRow = new QHBoxLayout;
    cacheSize_ = new QLabel(page);
    cacheSize_->setAccessibleName(UiText::tr("Cache Size"));
    emptyCache_ = new QPushButton(localizedText("UI_SETTINGDIALOG_EMPTY_CACHE"), page);
    emptyCache_->setAccessibleName(UiText::tr("Empty Preview Copy Cache"));
    cacheRow->addWidget(cacheSize_);
    cacheRow->addStretch();
    cacheRow->addWidget(emptyCache_);
    column->addLayout(cacheRow);
    column->addStretch();
    connect(emptyCache_, &QPushButton::clicked, this, [this] {
        // Takes effect at once, without Apply, and Cancel does not undo it. The label and the
        // button are then refreshed from the new size.
        usersettings::emptyPreviewCopyCache();
        showCacheSize();
    });
    return page;
}

void SettingsWindow::showWindow()
{
    // Loaded before each showing, so edits dropped by an earlier Cancel do not reappear.
    loadStored();
    centreOverParent(this);
    exec();
}

void SettingsWindow::loadStored()
{
    old_ = usersettings::load(old_.exportRow);
    // Checking rows here can trigger changeSettingValue() with values only partly loaded; the last
    // line of this method sets Apply right again.
    speedRows_[old_.metric ? 0 : 1]->setChecked(true);
    // exportRow is used as an index without a check, so load() has to return 0 to kExportFormats -
    // 1.
    exportRows_[size_t(old_.exportRow)]->setChecked(true);
    previewRows_[size_t(old_.previewCopies == PreviewCopyMode::On ? 1 : old_.previewCopies == PreviewCopyMode::Off ? 2 : 0)]
        ->setChecked(true);
    // Whole gigabytes; the stored limit is already within the spin box's range.
    cacheLimit_->setValue(int((allowedPreviewCopyCacheLimit(old_.cacheLimitBytes) + kGigabyte / 2) / kGigabyte));
    // The notice quotes the spin box's value, so it comes after setValue(). The half gigabyte
    // added there before the division rounds to the nearest: 2.6 becomes 3.1 and is cut to 3.
    showCacheLimitNotice();
    // What is shown counts as stored (a limit is shown in whole gigabytes).
    old_ = shownValues();
    showCacheSize();
    apply_->setEnabled(false);
}

usersettings::Values SettingsWindow::shownValues() const
{
    usersettings::Values v;
    // Metric unless miles is checked, so it is also true with neither row checked.
    v.metric = !speedRows_[1]->isChecked();
    for (int row = 0; row < usersettings::kExportFormats; ++row) {
        if (exportRows_[size_t(row)]->isChecked())
            v.exportRow = row;
    }
    v.previewCopies = previewRows_[1]->isChecked() ? PreviewCopyMode::On
        : previewRows_[2]->isChecked()             ? PreviewCopyMode::Off
                                                   : PreviewCopyMode::Auto;
    v.cacheLimitBytes = int64_t(cacheLimit_->value()) * kGigabyte;
    return v;
}

void SettingsWindow::jumpToSetting(Page page)
{
    stack_->setCurrentIndex(int(page));
    // Setting the row calls this method again through currentRowChanged; by then the row matches
    // and the calls stop.
    if (pages_->currentRow() != int(page))
        pages_->setCurrentRow(int(page));
}

void SettingsWindow::changeSettingValue()
{
    // Comparing with old_, rather than noting that something changed, disables Apply again when
    // the user goes back to the old values.
    apply_->setEnabled(shownValues() != old_);
}

void SettingsWindow::saveSetting()
{
    old_ = shownValues();
    usersettings::save(old_);
    // Asked again, because the save may have replaced a limit that lay outside the range.
    showCacheLimitNotice();
}

void SettingsWindow::showCacheLimitNotice()
{
    const auto outside = usersettings::cacheLimitOutOfRange();
    if (outside) {
        // Four significant digits keep a stored limit below one gigabyte readable: a quarter of
        // one is not shown as 0.
        const QString stored = QLocale().toString(double(*outside) / double(kGigabyte), 'g', 4);
        cacheLimitNotice_->setText(localizedText("UI_SETTINGDIALOG_CACHE_LIMIT_CLAMPED")
                                       .arg(stored, QLocale().toString(cacheLimit_->value())));
        cacheLimitNotice_->setAccessibleDescription(cacheLimitNotice_->text());
    }
    cacheLimitNotice_->setVisible(bool(outside));
}

void SettingsWindow::showCacheSize()
{
    const double gigabytes = double(usersettings::previewCopyCacheBytes()) / double(kGigabyte);
    // The text has "%@" as its placeholder, which arg() would not fill, hence replace().
    cacheSize_->setText(
        localizedText("UI_SETTINGDIALOG_CACHE_SIZE").replace(QStringLiteral("%@"), QLocale().toString(gigabytes, 'f', 1)));
    // Tested in bytes, since a small cache can read 0.0 in the label and still hold copies.
    emptyCache_->setEnabled(usersettings::previewCopyCacheBytes() > 0);
}

} // namespace orbalo
