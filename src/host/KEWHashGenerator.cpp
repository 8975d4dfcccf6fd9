/*
 * Keeps one loaded tag table per folder in memory and answers tag queries from it. Every lookup
 * goes through tableForDirectory, which first asks the map and reads the folder's table only when
 * no current copy is there. The map is guarded by lock_, which is held for map access but not
 * while a table is loaded.
 */
#include "host/KEWHashGenerator.h"
#include "host/FileAttributes.h"

#include <filesystem>

KEWHashGenerator& KEWHashGenerator::getGenerator()
{
    static KEWHashGenerator* generator = new KEWHashGenerator; // lives as long as the process
    return *generator;
}

std::shared_ptr<KEWHashTableXML> KEWHashGenerator::getHashTableForDir(const std::string& directory)
{
    if (directory.empty())
        return nullptr;
    std::lock_guard lock(lock_);
    auto it = hashFileList_.find(directory);
    if (it == hashFileList_.end())
        return nullptr;
    auto attrs = readFileAttributes(it->second->hashFilePath());
    // Any change of the file's nanosecond time, or a missing file, drops the cached table, so the
    // caller loads it afresh.
    if (attrs && it->second->knownModificationDate() && attrs->modificationNs == it->second->modificationNs())
        return it->second;
    hashFileList_.erase(it);
    return nullptr;
}

std::shared_ptr<KEWHashTableXML> KEWHashGenerator::tableForDirectory(const std::string& directory)
{
    if (auto cached = getHashTableForDir(directory))
        return cached;
    auto table = KEWHashTableXML::getHashTableForDirectory(directory);
    if (table) {
        std::lock_guard lock(lock_);
        hashFileList_[directory] = table;
    }
    return table;
}

std::optional<std::vector<long long>> KEWHashGenerator::getHashTableTagForFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    auto table = tableForDirectory(std::filesystem::path(path).parent_path().string());
    if (!table)
        return std::nullopt;
    return table->getHashTableTagForFile(path);
}

void KEWHashGenerator::addTag(long long tag, const std::string& path)
{
    if (path.empty())
        return;
    auto table = tableForDirectory(std::filesystem::path(path).parent_path().string());
    if (!table || tag == 0)
        return;
    table->addTag(tag, path);
    table->save();
}

bool KEWHashGenerator::tagsHaveGPSTrack(const std::vector<long long>& tags)
{
    // A single tag must carry the GPS bit alone of the three: 0x800 counts, 0x880 does not because
    // the multi-view bit is set too.
    for (long long t : tags)
        if ((t & kTagGPSTrack) && !(t & kTagEditFunction) && !(t & kTagMultiView))
            return true;
    return false;
}
