#include "host/TagTableCache.h"
#include "host/FileAttributes.h"
#include "host/FolderTableLock.h"
#include "host/ExportLog.h"

#include <QtGlobal>

#include <filesystem>
#include <sys/stat.h>

namespace orbalo {

TagTableCache& TagTableCache::getGenerator()
{
    static TagTableCache* generator = new TagTableCache; // lives as long as the process
    return *generator;
}

std::shared_ptr<TagTable> TagTableCache::getHashTableForDir(const std::string& directory)
{
    if (directory.empty())
        return nullptr;
    std::lock_guard lock(lock_);
    auto it = hashFileList_.find(directory);
    if (it == hashFileList_.end())
        return nullptr;
    auto attrs = readFileAttributes(it->second->hashFilePath());
    if (attrs && it->second->knownModificationDate() && attrs->modificationNs == it->second->modificationNs())
        return it->second;
    hashFileList_.erase(it);
    return nullptr;
}

std::shared_ptr<TagTable> TagTableCache::tableForDirectory(const std::string& directory)
{
    if (auto cached = getHashTableForDir(directory))
        return cached;
    auto table = TagTable::getHashTableForDirectory(directory);
    if (table) {
        std::lock_guard lock(lock_);
        hashFileList_[directory] = table;
    }
    return table;
}

std::optional<std::vector<long long>> TagTableCache::getHashTableTagForFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    // A path relative to the working folder ("RIDE.MP4") has its table there too.
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).string();
    auto table = tableForDirectory(std::filesystem::path(ec ? path : full).parent_path().string());
    if (!table)
        return std::nullopt;
    return table->getHashTableTagForFile(ec ? path : full);
}

void TagTableCache::addTag(long long tag, const std::string& path)
{
    if (path.empty())
        return;
    const std::string directory = std::filesystem::path(path).parent_path().string();
    if (tag == 0) {
        tableForDirectory(directory);
        return;
    }
    std::error_code ec;
    if (directory.empty() || !std::filesystem::is_directory(directory, ec))
        return;
    // The table is only ever a regular file of the movie's own folder: one that
    // is a link (into another folder's table) or anything else is left alone.
    const std::string tablePath = directory + "/" + kHashTableFileName;
    struct stat st { };
    if (lstat(tablePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        logSkippedTag(path, tablePath + " is not a regular file");
        return;
    }
    // Other exports (in this or another process) change the same table: read,
    // change and save it under the folder's lock, from the file as it is now.
    FolderTableLock lock(directory);
    if (!lock.held()) {
        logSkippedTag(path, lock.problem());
        return;
    }
    auto table = TagTable::getHashTableForDirectory(directory);
    if (!table)
        return;
    table->addTag(tag, path);
    if (!table->save()) {
        logSkippedTag(path, "cannot write " + tablePath);
        return;
    }
    std::lock_guard cacheLock(lock_);
    hashFileList_[directory] = table;
}

void TagTableCache::logSkippedTag(const std::string& path, const std::string& reason)
{
    const std::string message = "the folder's tag table was left alone, " + path + " is not tagged: " + reason;
    qWarning("%s", message.c_str());
    ExportLog::getLog().logFunction("-[KEWHashGenerator addTag:forFile:]", __LINE__, message);
}

bool TagTableCache::tagsHaveGPSTrack(const std::vector<long long>& tags)
{
    for (long long t : tags)
        if ((t & kTagGPSTrack) && !(t & kTagEditFunction) && !(t & kTagMultiView))
            return true;
    return false;
}

} // namespace orbalo
