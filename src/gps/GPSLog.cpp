/*
 * Loads a camera log and cuts it into blocks, each stored under a key made from the recording
 * start in its header line. Reading from disk and splitting are separate steps, so text already in
 * memory takes the same path as a file. Lookups then work on the finished map, either by exact key
 * or ignoring letter case.
 */
#include "gps/GPSLog.h"

#include "gps/TextUtf8.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <vector>

namespace orbalo {

namespace {

constexpr std::string_view kHeaderTag = "@Vixogps/";

std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

// The tag itself is field 0, so "@Vixogps/a/b/20240131123456" has its stamp in field 3 and gives
// "2024:01:31 12:34:56". Characters after the fourteenth are ignored.
std::optional<std::string> GPSLog::parseHeaderString(std::string_view line)
{
    const auto fields = splitAt(line, '/');
    if (fields.size() < 4 || fields[3].size() < 14)
        return std::nullopt;
    const std::string_view f = fields[3];
    std::string key;
    key.reserve(19);
    key.append(f.substr(0, 4)).append(":").append(f.substr(4, 2)).append(":").append(f.substr(6, 2));
    key.append(" ").append(f.substr(8, 2)).append(":").append(f.substr(10, 2)).append(":").append(f.substr(12, 2));
    return key;
}

std::shared_ptr<GPSLog> GPSLog::logWithGPSLogFile(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return nullptr;

    // The whole file in one read; a file that cannot be read gives no blocks.
    std::string text;
    // Opened at the end so that tellg gives the size, and in binary so that this size matches the
    // bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    bool readable = in.is_open();
    if (readable) {
        const std::streamoff size = in.tellg();
        readable = size >= 0;
        if (readable) {
            text.resize(static_cast<size_t>(size));
            in.seekg(0);
            in.read(text.data(), size);
            readable = !in.bad();
            // Cut to the bytes really delivered; a shorter read would otherwise leave zero bytes
            // at the end of the text.
            text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        }
    }
    if (!readable) {
        auto log = std::make_shared<GPSLog>();
        log->logPath_ = path;
        return log;
    }
    return logWithText(path, text);
}

std::shared_ptr<GPSLog> GPSLog::logWithText(const std::string& path, std::string_view text)
{
    auto log = std::make_shared<GPSLog>();
    log->logPath_ = path;
    // Points at a value inside the map. Inserting into a std::map does not move its other
    // elements, so the pointer stays good as blocks are added.
    std::string* current = nullptr;
    // Consecutive lines that join the current block are copied as one span:
    // in the text they are already separated by line feeds.
    size_t runStart = std::string_view::npos;
    size_t runEnd = 0;
    // Appends the pending span to the current block and forgets it. This has to run before current
    // changes, or the lines would land in the wrong block.
    const auto flush = [&] {
        if (current && runStart != std::string_view::npos) {
            current->push_back('\n');
            current->append(text.substr(runStart, runEnd - runStart));
        }
        runStart = std::string_view::npos;
    };
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const size_t lineEnd = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, lineEnd - start);
        if (!gpstext::isValidUtf8(line)) {
            // Ending the span here leaves the invalid line out; the next good line starts a new
            // span in the same block.
            flush();
        } else if (line.starts_with(kHeaderTag)) {
            flush();
            // With a header that gives no key, current stays as it is, so the lines after it go on
            // joining the previous block.
            if (auto key = parseHeaderString(line)) {
                std::string& block = log->gpsDataList_[*key];
                // A repeated key replaces the earlier block's text instead of adding to it.
                block.assign(line);
                current = &block;
            }
        } else if (current) {
            if (runStart == std::string_view::npos)
                runStart = start;
            runEnd = lineEnd;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The last block has no header after it to trigger the flush.
    flush();
    return log;
}

std::optional<std::string> GPSLog::blockForKey(const std::string& key) const
{
    const auto it = gpsDataList_.find(key);
    if (it == gpsDataList_.end())
        return std::nullopt;
    return it->second;
}

bool GPSLog::hasKeyIgnoringCase(const std::string& key) const
{
    if (gpsDataList_.count(key))
        return true;
    for (const auto& entry : gpsDataList_)
        if (gpstext::equalsIgnoringCase(entry.first, key))
            return true;
    return false;
}

} // namespace orbalo
