#pragma once
// Utilities shared with the host application's common code: folders, file
// tests, unique file names and a few system queries.
#include <optional>
#include <string>

namespace orbalo {

class CommonUtility {
public:
    // The host's per-user support folder ("TIL Mac" in the XDG data home),
    // created when missing. Computed once per process.
    static std::string applicationSupportDirectory();
    // "TILFoldersMultiView.xml" in the host support folder (not created here).
    static std::string getFoldersMultiViewFilePath();
    // The application's temporary folder, private to the user (mode 0700),
    // created when missing: "TIL" in $XDG_RUNTIME_DIR when the user has one,
    // else "TIL-<user>" in the system temporary folder; "TIL" in the base
    // folder given by setTemporaryBase.
    static std::string temporaryDirectory();

    // True only for an existing entry that is not a folder.
    static bool fileExistsAtPath(const std::string& path);
    // True only for an existing folder.
    static bool directoryExistsAtPath(const std::string& path);
    // True when the path names any directory entry (file, folder, symbolic link,
    // even one that points nowhere), looked at without following links; also
    // true when that cannot be told (no permission to look).
    static bool entryExistsAtPath(const std::string& path);

    // A full path in the folder where no directory entry is (see
    // entryExistsAtPath): name, then "name (1).ext", "name (2).ext" ... with
    // every file name under 256 bytes.
    static std::string generateUniqueNameWithSuggestedName(const std::string& name, const std::string& directory);
    // The longest beginning of the UTF-8 string with at most byteLength bytes
    // that ends on a whole character.
    static std::string fetchStringWithOriginalString(const std::string& string, size_t byteLength);

    // The operating system's version text. Always none here: callers behave as
    // on the newest platform.
    static std::optional<std::string> getOSVersion();
    // The user's first preferred interface language ("en", "ja", "es-419"), or none.
    static std::optional<std::string> getOSLanguage();
    // Three-letter country code of the current locale ("USA", "JPN").
    static std::string currentRegion();

    // Test hook: use this folder instead of the XDG data home / system temp folder.
    static void setBaseDirectoriesForTesting(const std::string& supportBase, const std::string& tempBase);
    // Use this folder instead of the system temp folder for the working folders
    // (empty: the system temp folder again). Command-line runs give each process
    // its own, so that runs side by side do not clear each other's files.
    static void setTemporaryBase(const std::string& tempBase);
};

} // namespace orbalo
