#pragma once
// One camera GPS log file read into memory: its blocks keyed by recording start.
//
// A block starts at a header line "@Vixogps/<f1>/<f2>/<YYYYMMDDhhmmss...>" and
// runs to the next accepted header. Its key is "YYYY:MM:DD hh:mm:ss".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orbalo {

class GPSLog {
public:
    // None when nothing exists at the path or it is a folder. A file that
    // cannot be opened or read gives a log without blocks.
    static std::shared_ptr<GPSLog> logWithGPSLogFile(const std::string& path);

    // Reads a log from text already in memory (the lines of a file).
    static std::shared_ptr<GPSLog> logWithText(const std::string& path, std::string_view text);

    // Key of a header line, or none when the line has fewer than four "/"
    // fields or its fourth field is shorter than 14 characters.
    static std::optional<std::string> parseHeaderString(std::string_view line);

    const std::string& logPath() const { return logPath_; }
    // Key -> block text (header line first, lines joined with "\n").
    const std::map<std::string, std::string>& gpsDataList() const { return gpsDataList_; }

    // The block under exactly this key, or none.
    std::optional<std::string> blockForKey(const std::string& key) const;
    // True when a key equal to the given one ignoring letter case exists.
    bool hasKeyIgnoringCase(const std::string& key) const;

private:
    std::string logPath_;
    std::map<std::string, std::string> gpsDataList_;
};

} // namespace orbalo
