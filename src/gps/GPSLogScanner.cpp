/*
 * Collects the logs of one movie folder and finds the log that holds a given recording. A scan
 * replaces the earlier list, and lookups search whatever the last scan loaded.
 */
#include "gps/GPSLogScanner.h"

#include "gps/TextUtf8.h"

#include <algorithm>
#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

GPSLogScanner& GPSLogScanner::getParser()
{
    static GPSLogScanner parser;
    return parser;
}

bool GPSLogScanner::beginFindGPSLogFromDirectories(const std::vector<std::string>& directories)
{
    // Cleared before anything can fail, so a failed scan leaves no logs of a previous folder.
    gpsLogList_.clear();
    std::string folder;
    for (const auto& candidate : directories) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) {
            folder = candidate;
            // The first existing folder decides, even if it turns out to hold no logs.
            break;
        }
    }
    if (folder.empty())
        return false;

    std::vector<fs::path> logs;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path& entry = it->path();
        const std::string extension = entry.extension().string();
        if (gpstext::equalsIgnoringCase(extension, ".log"))
            logs.push_back(entry);
    }
    // Directory order is unspecified. Sorting makes the lookup's choice repeatable when two logs
    // hold the same key.
    std::sort(logs.begin(), logs.end());
    for (const auto& path : logs)
        if (auto log = GPSLog::logWithGPSLogFile(path.string()))
            gpsLogList_.push_back(std::move(log));
    return !gpsLogList_.empty();
}

std::shared_ptr<GPSLog> GPSLogScanner::getGpsLogForContentWithDateTaken(const std::string& key) const
{
    for (const auto& log : gpsLogList_)
        if (log->hasKeyIgnoringCase(key))
            return log;
    return nullptr;
}

} // namespace orbalo
