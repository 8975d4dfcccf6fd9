/*
 * Helpers for reading track files: message wording, loading with a size limit, and time order.
 * Each failure in readWhole ends with a complete sentence from fault, ready to be shown.
 */
#include "gps/TrackFileText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace orbalo {

std::string trackfiletext::fault(const std::string& name, const std::string& what)
{
    return "The track file \"" + name + "\" " + what + ".";
}

bool trackfiletext::readWhole(const std::string& path, std::string& bytes, std::string& error)
{
    // The error_code overloads report failures here instead of throwing. Any error of the status
    // query is worded as a missing file.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = fault(path, "does not exist");
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        error = fault(path, "is a folder");
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fault(path, "cannot be read");
        return false;
    }
    // Must come before the resize below, so an oversized file is refused without allocating memory
    // for it.
    if (size > kMaxTrackFileBytes) {
        error = fault(path, "is too large to be a track (" + std::to_string(size / (1024 * 1024)) +
                                " MB; at most " + std::to_string(kMaxTrackFileBytes / (1024 * 1024)) + " MB)");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fault(path, "cannot be opened");
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Fewer bytes than announced, for instance because the file shrank meanwhile, count as a
    // failure. bytes has its full size by then, so callers must not use it after false.
    if (static_cast<uint64_t>(in.gcount()) != size) {
        error = fault(path, "cannot be read");
        return false;
    }
    return true;
}

void trackfiletext::sortByTime(std::vector<TrackPoint>& points)
{
    // Only the times are compared, so points with equal times keep the order they had in the file.
    const auto earlier = [](const TrackPoint& a, const TrackPoint& b) { return a.time < b.time; };
    // Devices write their fixes in time order: most tracks need no sorting.
    if (!std::is_sorted(points.begin(), points.end(), earlier))
        std::stable_sort(points.begin(), points.end(), earlier);
}

} // namespace orbalo
