/*
 * Checks that settings written through UserDefaults can be read back, and that the speed unit
 * comes from the stored setting first and from the locale when nothing is stored. The store and
 * the default locale are shared by the whole process, so the fixture points the store at a file in
 * its own temporary folder and resets both afterwards.
 */
#include "common/ORBUtility.h"
#include "common/UserDefaults.h"
#include "TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

class UserDefaultsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a new folder and no
    // stored values.
    void SetUp() override { UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string()); }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        // TearDown runs before dir is destroyed, so the store is turned away from the file while
        // its folder still exists.
        UserDefaults::setStoreFileForTesting({});
    }
    testsupport::TempDir dir;
};

TEST_F(UserDefaultsTest, StoredSpeedSettingWins)
{
    // This locale alone would give false, so the true below can come only from the stored 1.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UserDefaults::setInteger(kSpeedSettingKey, 1);
    EXPECT_TRUE(ORBUtility::getcurrentSpeedSetting());
    UserDefaults::setInteger(kSpeedSettingKey, 0);
    EXPECT_FALSE(ORBUtility::getcurrentSpeedSetting());
    UserDefaults::setInteger(kSpeedSettingKey, 7); // only 1 means metric
    EXPECT_FALSE(ORBUtility::getcurrentSpeedSetting());
}

TEST_F(UserDefaultsTest, ValuesSurviveAReopenedStore)
{
    UserDefaults::setInteger(kExportSettingKey, 2);
    // Comes before the store is set again, so that the value is in the file when it is read back.
    UserDefaults::synchronize();
    UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string());
    EXPECT_EQ(UserDefaults::integerForKey(kExportSettingKey), 2);
    UserDefaults::removeObjectForKey(kExportSettingKey);
    // The result is an optional, which keeps a removed key apart from a stored 0.
    EXPECT_FALSE(UserDefaults::integerForKey(kExportSettingKey).has_value());
}

TEST_F(UserDefaultsTest, AbsentSpeedSettingFollowsTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(ORBUtility::getcurrentSpeedSetting());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(ORBUtility::getcurrentSpeedSetting());
}
