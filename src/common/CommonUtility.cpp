#include "common/CommonUtility.h"
#include "common/Utf8.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <vector>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

std::mutex gPathMutex;
std::string gSupportBaseOverride;
std::string gTempBaseOverride;
std::string gSupportDirectory; // computed once

void makeFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec); // failures show up in the later file operations
}

// ISO 3166 alpha-2 to alpha-3 for the regions QLocale knows.
std::string alpha3ForTerritory(QLocale::Territory territory)
{
    // QLocale has no alpha-3 table; go through the territory's locale data.
    QLocale probe(QLocale::AnyLanguage, territory);
    const QString bcp = probe.name(); // "en_US"
    const QString alpha2 = bcp.section('_', 1, 1);
    static const struct {
        const char* a2;
        const char* a3;
    } table[] = {
        {"US", "USA"}, {"JP", "JPN"}, {"GB", "GBR"}, {"DE", "DEU"}, {"FR", "FRA"}, {"IT", "ITA"}, {"ES", "ESP"},
        {"CN", "CHN"}, {"TW", "TWN"}, {"HK", "HKG"}, {"KR", "KOR"}, {"CA", "CAN"}, {"AU", "AUS"}, {"NZ", "NZL"},
        {"NL", "NLD"}, {"BE", "BEL"}, {"CH", "CHE"}, {"AT", "AUT"}, {"SE", "SWE"}, {"NO", "NOR"}, {"DK", "DNK"},
        {"FI", "FIN"}, {"PL", "POL"}, {"PT", "PRT"}, {"BR", "BRA"}, {"MX", "MEX"}, {"AR", "ARG"}, {"RU", "RUS"},
        {"IN", "IND"}, {"SG", "SGP"}, {"TH", "THA"}, {"MY", "MYS"}, {"ID", "IDN"}, {"PH", "PHL"}, {"VN", "VNM"},
        {"IE", "IRL"}, {"CZ", "CZE"}, {"HU", "HUN"}, {"GR", "GRC"}, {"TR", "TUR"}, {"IL", "ISR"}, {"ZA", "ZAF"},
    };
    for (const auto& e : table)
        if (alpha2 == QLatin1String(e.a2))
            return e.a3;
    return alpha2.toStdString();
}

} // namespace

void CommonUtility::setBaseDirectoriesForTesting(const std::string& supportBase, const std::string& tempBase)
{
    std::lock_guard lock(gPathMutex);
    gSupportBaseOverride = supportBase;
    gTempBaseOverride = tempBase;
    gSupportDirectory.clear();
}

void CommonUtility::setTemporaryBase(const std::string& tempBase)
{
    std::lock_guard lock(gPathMutex);
    gTempBaseOverride = tempBase;
}

std::string CommonUtility::applicationSupportDirectory()
{
    std::lock_guard lock(gPathMutex);
    if (gSupportDirectory.empty()) {
        std::string base = gSupportBaseOverride;
        if (base.empty())
            base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
        if (base.empty())
            base = QDir::homePath().toStdString() + "/.local/share";
        gSupportDirectory = base + "/TIL Mac";
    }
    makeFolder(gSupportDirectory);
    return gSupportDirectory;
}

std::string CommonUtility::getFoldersMultiViewFilePath()
{
    return applicationSupportDirectory() + "/TILFoldersMultiView.xml";
}

namespace {

// A folder only this user may enter: created with mode 0700 when missing; an
// existing one must be a real folder (not a link) of this user, and is narrowed
// to 0700.
bool ensurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string userName()
{
    // getpwuid_r: exports on several threads ask at once.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    return std::to_string(geteuid());
}

} // namespace

std::string CommonUtility::temporaryDirectory()
{
    std::string base;
    {
        std::lock_guard lock(gPathMutex);
        base = gTempBaseOverride;
    }
    if (!base.empty()) {
        // The base chosen by the program (a run's folder, a test's) may not exist yet.
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        std::string path = base + "/TIL";
        if (!ensurePrivateFolder(path)) {
            path = base + "/TIL-" + std::to_string(geteuid());
            ensurePrivateFolder(path);
        }
        return path;
    }
    // The user's runtime folder when there is one of this user's, else a
    // folder named for the user in the system temp folder (shared between users).
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st { };
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
        const std::string path = std::string(runtime) + "/TIL";
        if (ensurePrivateFolder(path))
            return path;
    }
    const std::string temp = QDir::tempPath().toStdString();
    std::string path = temp + "/TIL-" + userName();
    if (!ensurePrivateFolder(path)) {
        // Someone else holds that name: a folder of this user's own with a random part.
        std::string pattern = temp + "/TIL-" + userName() + "-XXXXXX";
        static std::string fallback;
        std::lock_guard lock(gPathMutex);
        if (fallback.empty() && mkdtemp(pattern.data()))
            fallback = pattern;
        path = fallback.empty() ? path : fallback;
    }
    return path;
}

bool CommonUtility::fileExistsAtPath(const std::string& path)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool CommonUtility::directoryExistsAtPath(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool CommonUtility::entryExistsAtPath(const std::string& path)
{
    struct stat st { };
    // Anything that answers lstat is there: a file, a folder, a link to nowhere.
    // Only a path that certainly names nothing counts as free.
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string CommonUtility::fetchStringWithOriginalString(const std::string& string, size_t byteLength)
{
    return utf8Prefix(string, byteLength);
}

std::string CommonUtility::generateUniqueNameWithSuggestedName(const std::string& name, const std::string& directory)
{
    if (name.empty() || directory.empty())
        return {};
    const fs::path folder(directory);
    const std::string ext =
        fs::path(name).extension().string().empty() ? std::string() : fs::path(name).extension().string().substr(1);
    auto suffixFor = [&](int k) { return " (" + std::to_string(k) + ")." + ext; };

    std::string candidate = name;
    int k = 1;
    int previous = 1; // before the first retry the suffix looked for uses 1
    for (;;) {
        if (!entryExistsAtPath((folder / candidate).string()) && candidate.size() < 256)
            return (folder / candidate).string();
        std::string base = candidate;
        const std::string previousSuffix = suffixFor(previous);
        if (auto at = base.rfind(previousSuffix); at != std::string::npos && at + previousSuffix.size() == base.size())
            base.erase(at);
        else if (auto dot = base.rfind('.'); dot != std::string::npos && dot > 0)
            base.erase(dot);
        const std::string suffix = suffixFor(k);
        if (base.size() + suffix.size() >= 256)
            base = fetchStringWithOriginalString(base, 255 - suffix.size());
        candidate = base + suffix;
        previous = k;
        ++k;
        if (k > 1000000)
            return {}; // a folder cannot hold that many; give up rather than spin
    }
}

std::optional<std::string> CommonUtility::getOSVersion()
{
    return std::nullopt;
}

std::optional<std::string> CommonUtility::getOSLanguage()
{
    const QStringList languages = QLocale().uiLanguages();
    if (languages.isEmpty() || languages.first().isEmpty())
        return std::nullopt;
    return languages.first().toStdString();
}

std::string CommonUtility::currentRegion()
{
    return alpha3ForTerritory(QLocale().territory());
}

} // namespace orbalo
