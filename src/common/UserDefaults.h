#pragma once
// The per-user key-value store: one file, "Orbalo/Orbalo.conf" in the XDG
// config home (~/.config), for every setting of both programs (the settings
// window's, the main window's place, the movie sets opened lately). It is the
// file QSettings() names for the application. Settings that earlier versions
// kept in "Orbalo.ini" beside it are moved into it the first time it is read.
#include <optional>
#include <string>

class QVariant;

namespace orbalo {

// Keys and the notification of the two user settings.
inline constexpr const char* kSpeedSettingKey = "ORBSpeedSettingDisplay"; // 1 metric, 0 imperial
inline constexpr const char* kExportSettingKey = "ORBExportSetting";      // 0 to 3 (3: a draft)
inline constexpr const char* kApplySettingNotification = "ORBApplySetting";

class UserDefaults {
public:
    static std::optional<long long> integerForKey(const std::string& key);
    static void setInteger(const std::string& key, long long value);
    static std::optional<std::string> stringForKey(const std::string& key);
    static void setString(const std::string& key, const std::string& value);
    static void removeObjectForKey(const std::string& key);
    // Any value (lists, bytes) for the window's own keys; invalid when absent.
    static QVariant valueForKey(const std::string& key);
    static void setValue(const std::string& key, const QVariant& value);
    // Writes pending changes to the store at once.
    static void synchronize();

    // The file the store is kept in.
    static std::string storeFile();

    // Test hook: keep the store in this file instead of the user's config
    // folder; empty: the user's store, opened again.
    static void setStoreFileForTesting(const std::string& path);
};

} // namespace orbalo
