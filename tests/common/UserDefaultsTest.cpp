/*
 * Checks the process-wide settings store against real files, together with the speed setting that
 * Utility derives from it. The fixture points the store at a file in a temporary folder before
 * each of its tests and lets go of it afterwards. The last test runs outside the fixture because
 * it needs the default file: it plants two settings files first, then selects the default store
 * and checks how they were merged.
 */
#include "common/Utility.h"
#include "common/UserDefaults.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string()); }
    // The store is shared by the whole process, so it must stop naming a file in dir before dir is
    // destroyed with the fixture object.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        UserDefaults::setStoreFileForTesting({});
    }
    testsupport::TempDir dir;
};

TEST_F(UserDefaultsTest, StoredSpeedSettingWins)
{
    // With nothing stored this locale gives false, so the true after storing 1 can come only from
    // the stored value.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UserDefaults::setInteger(kSpeedSettingKey, 1);
    EXPECT_TRUE(Utility::getcurrentSpeedSetting());
    UserDefaults::setInteger(kSpeedSettingKey, 0);
    EXPECT_FALSE(Utility::getcurrentSpeedSetting());
    UserDefaults::setInteger(kSpeedSettingKey, 7); // only 1 means metric
    EXPECT_FALSE(Utility::getcurrentSpeedSetting());
}

TEST_F(UserDefaultsTest, ValuesSurviveAReopenedStore)
{
    UserDefaults::setInteger(kExportSettingKey, 2);
    // Written out before the store is pointed at the same path again, so the value can be read
    // back from the file.
    UserDefaults::synchronize();
    UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string());
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 2);
    UserDefaults::removeObjectForKey(kExportSettingKey);
    // A removed key reads as an empty optional, which callers can tell from a stored 0.
    EXPECT_FALSE(UserDefaults::integerForKey(kExportSettingKey).has_value());
}

TEST_F(UserDefaultsTest, AbsentSpeedSettingFollowsTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(Utility::getcurrentSpeedSetting());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(Utility::getcurrentSpeedSetting());
}

// Every setting lives in one file, the one QSettings() names for the
// application; the settings earlier versions kept in "Orbalo.ini" move into it.
TEST(UserDefaultsStore, OneFileForEverySettingAndTheEarlierFileMovedIntoIt)
{
    // The test program's own config home (see TestSupport.h).
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(configHome);
    const fs::path folder = fs::path(configHome) / "Orbalo";
    {
        // What the window kept (place, movie sets) and what the settings window kept.
        QSettings window(QString::fromStdString((folder / "Orbalo.conf").string()), QSettings::IniFormat);
        window.setValue("MainWindow/geometry", QByteArray("place"));
        window.setValue("PreviewCopies", "on"); // never read by earlier versions
        QSettings earlier(QString::fromStdString((folder / "Orbalo.ini").string()), QSettings::IniFormat);
        earlier.setValue(kExportSettingKey, 2);
        earlier.setValue("PreviewCopies", "off");
    }
    // Both QSettings objects wrote their pending changes when the block ended, so the two files
    // are on disk before the default store is selected.
    UserDefaults::setStoreFileForTesting({});
    EXPECT_EQ(UserDefaults::storeFile(), (folder / "Orbalo.conf").string());
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 2);
    // On a clash the value from "Orbalo.ini" wins: "off" replaces "on". Keys found in just one of
    // the files, such as the geometry, are kept.
    EXPECT_EQ(UserDefaults::stringForKey("PreviewCopies"), "off");
    EXPECT_EQ(UserDefaults::valueForKey("MainWindow/geometry").toByteArray(), QByteArray("place"));
    EXPECT_FALSE(fs::exists(folder / "Orbalo.ini"));

    // The application's own QSettings() is the same file.
    const QString organization = QCoreApplication::organizationName(), application = QCoreApplication::applicationName();
    // QSettings() builds its path from these two global names, so they are set for the comparison
    // and put back afterwards.
    QCoreApplication::setOrganizationName("Orbalo");
    QCoreApplication::setApplicationName("Orbalo");
    EXPECT_EQ(QSettings().fileName().toStdString(), UserDefaults::storeFile());
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);

    // Stored values are in that file for the next run.
    UserDefaults::setInteger(kSpeedSettingKey, 0);
    UserDefaults::synchronize();
    EXPECT_EQ(QSettings(QString::fromStdString((folder / "Orbalo.conf").string()), QSettings::IniFormat)
                  .value(kSpeedSettingKey)
                  .toInt(),
              0);
    EXPECT_FALSE(fs::exists(folder / "Orbalo.ini"));
    // This file outlasts the test, so its keys are removed to keep them from later tests that use
    // the default store.
    for (const char* key : {kSpeedSettingKey, kExportSettingKey, "PreviewCopies", "MainWindow/geometry"})
        UserDefaults::removeObjectForKey(key);
    UserDefaults::synchronize();
}
