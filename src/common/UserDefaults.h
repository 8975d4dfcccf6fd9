#pragma once
// The per-user key-value store (QSettings under the XDG config home).
#include <optional>
#include <string>

// Keys and the notification of the two user settings.
inline constexpr const char* kSpeedSettingKey = "ORBSpeedSettingDisplay"; // 1 metric, 0 imperial
inline constexpr const char* kExportSettingKey = "ORBExportSetting";      // 0, 1 or 2
inline constexpr const char* kApplySettingNotification = "ORBApplySetting";

class UserDefaults {
public:
    static std::optional<long long> integerForKey(const std::string& key);
    static void setInteger(const std::string& key, long long value);
    static std::optional<std::string> stringForKey(const std::string& key);
    static void setString(const std::string& key, const std::string& value);
    static void removeObjectForKey(const std::string& key);
    // Writes pending changes to the store at once.
    static void synchronize();

    // Test hook: keep the store in this file instead of the user's config folder.
    static void setStoreFileForTesting(const std::string& path);
};
