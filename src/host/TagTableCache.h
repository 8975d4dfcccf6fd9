#pragma once
// Process-wide access to the folder tag tables, with a cache by folder.
#include "host/TagTable.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class TagTableCache {
public:
    static TagTableCache& getGenerator();

    // Tag values recorded for the file (in the order edit, multi-view, GPS), or
    // none when there is no valid entry.
    std::optional<std::vector<long long>> getHashTableTagForFile(const std::string& path);
    // Records the tag for the file in its folder's table and saves the table,
    // under the folder's lock (see FolderTableLock) so that exports side by side
    // keep each other's tags. A table that is not a regular file (a link) is
    // left alone: the tag is then skipped and the log says why.
    void addTag(long long tag, const std::string& path);

    // The cached table of a folder while its file is unchanged; none otherwise.
    std::shared_ptr<TagTable> getHashTableForDir(const std::string& directory);

    // True when one of the values marks a GPS track (0x800 without 0x8 or 0x80).
    static bool tagsHaveGPSTrack(const std::vector<long long>& tags);

private:
    std::shared_ptr<TagTable> tableForDirectory(const std::string& directory);
    static void logSkippedTag(const std::string& path, const std::string& reason);

    std::mutex lock_;
    std::map<std::string, std::shared_ptr<TagTable>> hashFileList_;
};

} // namespace orbalo
