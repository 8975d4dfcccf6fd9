/*
 * Reads and writes settings through one QSettings object that all callers share. Each method takes
 * gMutex and then calls settingsLocked, which opens the store on first use: the test file when one
 * is set, else the user's store, into which an earlier file is merged.
 */
#include "common/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>
#include <mutex>

namespace orbalo {

namespace {

// Guards the two variables below. It is not recursive, so code holding it must not call a
// UserDefaults method.
std::mutex gMutex;
// Empty selects the user's store.
std::string gStoreFile;
std::unique_ptr<QSettings> gSettings;

// Earlier versions kept the settings window's values in "Orbalo.ini" beside
// the store. They are what the program followed, so they win over the same
// keys in the store; the old file goes once the store holds them.
void takeOverEarlierFile(QSettings& store)
{
    const QString earlier = QFileInfo(store.fileName()).absolutePath() + QStringLiteral("/Orbalo.ini");
    if (!QFileInfo(earlier).isFile())
        return;
    {
        // The inner block ends the old settings object before its file may be deleted.
        const QSettings old(earlier, QSettings::IniFormat);
        for (const QString& key : old.allKeys())
            store.setValue(key, old.value(key));
    }
    // sync writes at once, so that status reflects the result. After an error the old file stays
    // and is taken over again at the next opening.
    store.sync();
    if (store.status() == QSettings::NoError)
        QFile::remove(earlier);
}

// The caller must hold gMutex and use the reference only while holding it, since
// setStoreFileForTesting destroys the object.
QSettings& settingsLocked()
{
    if (!gSettings) {
        if (!gStoreFile.empty()) {
            gSettings = std::make_unique<QSettings>(QString::fromStdString(gStoreFile), QSettings::IniFormat);
        } else {
            // The names the application gives itself, so that QSettings() is this store too.
            gSettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                    QStringLiteral("Orbalo"), QStringLiteral("Orbalo"));
            takeOverEarlierFile(*gSettings);
        }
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
    // toLongLong answers 0 on failure; ok tells that from a stored 0. A text "12" reads as 12,
    // while "abc" gives nullopt.
    bool ok = false;
    const long long n = v.toLongLong(&ok);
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
    // Only an absent key is invalid; a stored empty text comes back as an empty string, not
    // nullopt.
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
    // QSettings also removes the keys below this one: removing "a" takes "a/b" with it.
    settingsLocked().remove(QString::fromStdString(key));
}

QVariant UserDefaults::valueForKey(const std::string& key)
{
    std::lock_guard lock(gMutex);
    return settingsLocked().value(QString::fromStdString(key));
}

void UserDefaults::setValue(const std::string& key, const QVariant& value)
{
    std::lock_guard lock(gMutex);
    settingsLocked().setValue(QString::fromStdString(key), value);
}

std::string UserDefaults::storeFile()
{
    std::lock_guard lock(gMutex);
    return settingsLocked().fileName().toStdString();
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(gMutex);
    settingsLocked().sync();
}

void UserDefaults::setStoreFileForTesting(const std::string& path)
{
    std::lock_guard lock(gMutex);
    // Destroying the object writes its pending changes to the old file; the next access opens the
    // newly chosen one.
    gSettings.reset();
    gStoreFile = path;
}

} // namespace orbalo
