#pragma once
// The settings window: a page list on the left (the export format, the speed
// unit, the preview), the page on the right, and Apply, Cancel and OK. Apply
// and OK store the settings and announce them ("ORBApplySetting"); the open
// windows follow at once. Cancel closes without storing.
#include "session/UserSettings.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace orbalo {

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    // Shows the stored settings and runs the window modally; returns when it closes.
    void showWindow();
    // The stored settings into the controls, Apply disabled (showWindow's first step).
    void loadStored();
    // The values the controls show.
    usersettings::Values shownValues() const;

    // Page identifiers, in the list's order.
    enum Page { ExportPage = 0, SpeedPage = 1, PreviewPage = 2 };
    void jumpToSetting(Page page);

    QListWidget* pageList() const { return pages_; }
    QRadioButton* speedRow(int row) const { return speedRows_[size_t(row)]; }
    QRadioButton* exportRow(int row) const { return exportRows_[size_t(row)]; }
    QRadioButton* previewCopiesRow(int row) const { return previewRows_[size_t(row)]; }
    QSpinBox* cacheLimit() const { return cacheLimit_; }
    QPushButton* emptyCacheButton() const { return emptyCache_; }
    QLabel* cacheSizeText() const { return cacheSize_; }
    // Says that the stored limit lay outside the range and which limit is used;
    // hidden otherwise.
    QLabel* cacheLimitNotice() const { return cacheLimitNotice_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QWidget* makeExportPage();
    QWidget* makeSpeedPage();
    QWidget* makePreviewPage();
    void changeSettingValue();
    void saveSetting();
    void showCacheSize();
    void showCacheLimitNotice();

    QListWidget* pages_;
    QStackedWidget* stack_;
    std::array<QRadioButton*, 2> speedRows_{};
    std::array<QRadioButton*, usersettings::kExportFormats> exportRows_{};
    std::array<QRadioButton*, 3> previewRows_{};
    QSpinBox* cacheLimit_ = nullptr;
    QLabel* cacheSize_ = nullptr;
    QLabel* cacheLimitNotice_ = nullptr;
    QPushButton* emptyCache_ = nullptr;
    QPushButton* apply_;
    QPushButton* ok_;
    QPushButton* cancel_;
    usersettings::Values old_; // last stored or loaded
};

} // namespace orbalo
