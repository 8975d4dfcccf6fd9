/*
 * Keeps typed values in one QSettings object shared by the whole process. Every public call takes
 * gMutex first; those that read or write then ask settingsLocked for the object, which is opened
 * on first use. Values are converted on reading, so a missing or unsuitable entry comes back as
 * none.
 */
#include "common/UserDefaults.h"

#include <QSettings>

#include <memory>
#include <mutex>

namespace {

std::mutex gMutex;
std::string gStoreFile;
std::unique_ptr<QSettings> gSettings;

// Needs gMutex held by the caller, since it may create gSettings and hands out a bare reference to
// it. The mutex is not recursive, so it must not be taken here again.
QSettings& settingsLocked()
{
    if (!gSettings) {
        if (!gStoreFile.empty())
            gSettings = std::make_unique<QSettings>(QString::fromStdString(gStoreFile), QSettings::IniFormat);
        else
            gSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Orbalo", "Orbalo");
    }
    return *gSettings;
}

} // namespace

std::optional<long long> UserDefaults::integerForKey(const std::string& key)
{
    std::lock_guard lock(gMutex);
    QSettings& s = settingsLocked();
    const QVariant v = s.value(QString::fromStdString(key));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    // Text such as "abc" is present but no number, so it counts as missing; "12" gives 12.
    if (!ok)
        return std::nullopt;
    return n;
}

void UserDefaults::setInteger(const std::string& key, long long value)
{
    std::lock_guard lock(gMutex);
    settingsLocked().setValue(QString::fromStdString(key), value);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key)
{
    std::lock_guard lock(gMutex);
    const QVariant v = settingsLocked().value(QString::fromStdString(key));
    if (!v.isValid())
        return std::nullopt;
    return v.toString().toStdString();
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    std::lock_guard lock(gMutex);
    settingsLocked().setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(gMutex);
    settingsLocked().remove(QString::fromStdString(key));
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(gMutex);
    settingsLocked().sync();
}

void UserDefaults::setStoreFileForTesting(const std::string& path)
{
    std::lock_guard lock(gMutex);
    // Dropping the open object makes the next call open the store anew, with the path set below.
    gSettings.reset();
    gStoreFile = path;
}
