// The settings window: Apply stores and is followed at once, Cancel stores
// nothing, OK stores and closes; the keys and values stored.
#include "ShellFixture.h"

#include "app/mainwindow/MainMenus.h"
#include "app/settings/SettingsWindow.h"
#include "common/Localization.h"
#include "common/NotificationCenter.h"
#include "common/UserDefaults.h"
#include "previewcopy/PreviewCopySettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <limits>
#include <string>

using namespace orbalo;

class SettingsWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        UserDefaults::setStoreFileForTesting((store.path() / "defaults.ini").string());
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        applied = NotificationCenter::defaultCenter().addObserver(kApplySettingNotification,
                                                                  [this](const Notification&) { ++appliedCount; });
    }
    void TearDown() override
    {
        applied.reset();
        ShellTest::TearDown();
        UserDefaults::setStoreFileForTesting("");
    }
    SettingsWindow* window() const { return controller->settingsWindow(); }
    // A click where the user would click: on the button as laid out on its page.
    void click(QAbstractButton* button)
    {
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(button->isVisible());
        // A radio button takes clicks on its circle and caption, not beside them.
        const QPoint at = qobject_cast<QRadioButton*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }

    testsupport::TempDir store;
    NotificationCenter::Observation applied;
    int appliedCount = 0;
};

TEST_F(SettingsWindowTest, ApplyIsFollowedAtOnceCancelStoresNothingOkStores)
{
    UserDefaults::setInteger(kSpeedSettingKey, 1);
    const auto movies = twoMoviesWithTracks();
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    ASSERT_TRUE(session.metric());
    session.setTitle("Ride"); // an edit made before the units change
    EXPECT_TRUE(controller->menus().settings->isEnabled());

    window()->loadStored();
    window()->show();
    EXPECT_EQ(window()->pageList()->count(), 3);
    EXPECT_EQ(window()->pageList()->item(0)->text(), localizedText("UI_SETTINGDIALOG_SAVEFORMAT"));
    EXPECT_TRUE(window()->speedRow(0)->isChecked());
    EXPECT_TRUE(window()->exportRow(0)->isChecked());
    EXPECT_FALSE(window()->applyButton()->isEnabled());

    // A change and its undoing: Apply follows.
    window()->jumpToSetting(SettingsWindow::SpeedPage);
    click(window()->speedRow(1));
    EXPECT_TRUE(window()->applyButton()->isEnabled());
    click(window()->speedRow(0));
    EXPECT_FALSE(window()->applyButton()->isEnabled());

    // Apply: stored, announced once, followed by the open window, the window stays.
    click(window()->speedRow(1));
    click(window()->applyButton());
    EXPECT_EQ(UserDefaults::integerForKey(kSpeedSettingKey), 0);
    EXPECT_EQ(appliedCount, 1);
    EXPECT_FALSE(window()->applyButton()->isEnabled());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(session.metric());
    EXPECT_FALSE(session.overlayState().metric);
    // Not an edit of the project: undoing the title keeps the units.
    session.undoStack()->undo();
    EXPECT_EQ(session.title(), "");
    EXPECT_FALSE(session.metric());

    // Cancel after a change: nothing stored, nothing announced.
    click(window()->speedRow(0));
    window()->jumpToSetting(SettingsWindow::ExportPage);
    click(window()->exportRow(2));
    click(window()->cancelButton());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(UserDefaults::integerForKey(kSpeedSettingKey), 0);
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 0);
    EXPECT_EQ(appliedCount, 1);
    EXPECT_FALSE(session.metric());

    // Shown again: the stored values. OK stores every key and closes.
    window()->loadStored();
    window()->show();
    EXPECT_TRUE(window()->speedRow(1)->isChecked());
    EXPECT_TRUE(window()->exportRow(0)->isChecked());
    click(window()->exportRow(2));
    window()->jumpToSetting(SettingsWindow::SpeedPage);
    click(window()->speedRow(0));
    // The page list takes the user to the preview page.
    window()->pageList()->setCurrentRow(SettingsWindow::PreviewPage);
    click(window()->previewCopiesRow(2));
    window()->cacheLimit()->setValue(5);
    click(window()->okButton());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(appliedCount, 2);
    EXPECT_EQ(UserDefaults::integerForKey(kSpeedSettingKey), 1);
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 2);
    EXPECT_EQ(UserDefaults::stringForKey(kPreviewCopiesKey), "off");
    EXPECT_EQ(UserDefaults::integerForKey(kPreviewCopyCacheLimitKey), 5LL * 1024 * 1024 * 1024);
    EXPECT_TRUE(session.metric());
    EXPECT_EQ(session.exportSetting(), 2);
}

TEST_F(SettingsWindowTest, StoredValuesAreShownAndOkWithoutChangesStoresThemAgain)
{
    struct Case {
        long long stored;
        int shownRow;
    };
    // An export value outside the rows leaves the rows as they were.
    for (const Case c : {Case{2, 2}, Case{1, 1}, Case{7, 1}}) {
        SCOPED_TRACE(c.stored);
        UserDefaults::setInteger(kExportSettingKey, c.stored);
        window()->loadStored();
        EXPECT_TRUE(window()->exportRow(c.shownRow)->isChecked());
    }
    UserDefaults::setInteger(kExportSettingKey, 2);
    window()->loadStored();
    window()->show();
    click(window()->okButton());
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 2);
    EXPECT_EQ(appliedCount, 1);
}

// A stored cache limit outside the spin box's range is shown as the nearest
// allowed one, the window says so, and OK stores what it shows.
TEST_F(SettingsWindowTest, ACacheLimitOutsideTheRangeIsShownAsTheNearestAndSaid)
{
    constexpr long long GB = kGigabyte;
    struct Case {
        const char* what;
        std::string stored;
        int shownGB;
        bool said;
    };
    const Case cases[] = {
        {"two terabytes", std::to_string(2000 * GB), 1000, true},
        {"the largest 64-bit number", std::to_string(std::numeric_limits<int64_t>::max()), 1000, true},
        {"nothing", "0", 1, true},
        {"within", std::to_string(5 * GB), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::setString(kPreviewCopyCacheLimitKey, c.stored);
        window()->loadStored();
        window()->show();
        window()->jumpToSetting(SettingsWindow::PreviewPage);
        EXPECT_EQ(window()->cacheLimit()->value(), c.shownGB);
        EXPECT_EQ(window()->cacheLimitNotice()->isVisibleTo(window()), c.said);
        if (c.said) {
            EXPECT_TRUE(window()->cacheLimitNotice()->text().contains(QStringLiteral("%1 GB").arg(c.shownGB)))
                << window()->cacheLimitNotice()->text().toStdString();
            EXPECT_FALSE(window()->cacheLimitNotice()->accessibleDescription().isEmpty());
        }
        click(window()->okButton());
        EXPECT_EQ(UserDefaults::integerForKey(kPreviewCopyCacheLimitKey), c.shownGB * GB);
        window()->loadStored();
        EXPECT_FALSE(window()->cacheLimitNotice()->isVisibleTo(window()));
    }
    // Typed beyond the range, it becomes the nearest allowed value.
    window()->loadStored();
    window()->show();
    window()->jumpToSetting(SettingsWindow::PreviewPage);
    QSpinBox* limit = window()->cacheLimit();
    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, QStringLiteral("0"));
    limit->interpretText(); // as when the field is left
    EXPECT_EQ(limit->value(), 1);
    click(window()->cancelButton());
}

TEST_F(SettingsWindowTest, EveryControlIsNamed)
{
    window()->loadStored();
    window()->show();
    for (int page : {SettingsWindow::ExportPage, SettingsWindow::SpeedPage, SettingsWindow::PreviewPage}) {
        window()->jumpToSetting(SettingsWindow::Page(page));
        for (QWidget* w : window()->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QListWidget*>(w);
            if (control && w->isVisibleTo(window())) {
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
            }
        }
    }
    EXPECT_TRUE(window()->cacheSizeText()->text().contains(QStringLiteral("GB")));
    click(window()->cancelButton());
}

TEST_F(SettingsWindowTest, NumbersAreWrittenTheLocalesWay)
{
    struct Case {
        QLocale locale;
        const char* stored;
    };
    const Case cases[] = {{QLocale(QLocale::German, QLocale::Germany), "0,5 GB"},
                          {QLocale(QLocale::English, QLocale::UnitedStates), "0.5 GB"}};
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QLocale::setDefault(c.locale);
        UserDefaults::setString(kPreviewCopyCacheLimitKey, std::to_string(kGigabyte / 2));
        window()->loadStored();
        window()->show();
        window()->jumpToSetting(SettingsWindow::PreviewPage);
        EXPECT_TRUE(window()->cacheLimitNotice()->text().contains(QString::fromLatin1(c.stored)))
            << window()->cacheLimitNotice()->text().toStdString();
        click(window()->cancelButton());
    }
    QLocale::setDefault(before);
}
