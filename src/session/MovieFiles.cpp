/*
 * Sorts paths by suffix and picks the regular files to open from a list, up to the limit.
 */
#include "session/MovieFiles.h"

#include "session/ProjectFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace orbalo {

namespace moviefiles {

namespace {

// Includes the dot: "a.MP4" gives ".mp4". A name without a suffix gives an empty string.
std::string lowerSuffix(const std::string& path)
{
    std::string suffix = std::filesystem::path(path).extension().string();
    // Taken as unsigned char because tolower is undefined for negative values, which bytes of
    // non-ASCII names can be.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix;
}

} // namespace

bool hasMovieSuffix(const std::string& path)
{
    const std::string suffix = lowerSuffix(path);
    return suffix == ".mp4" || suffix == ".mov";
}

bool hasProjectSuffix(const std::string& path)
{
    return lowerSuffix(path) == projectfile::kSuffix;
}

bool hasTrackSuffix(const std::string& path)
{
    const std::string suffix = lowerSuffix(path);
    return suffix == ".gpx" || suffix == ".fit";
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

Selection moviesToOpen(const std::vector<std::string>& paths)
{
    Selection s;
    for (const auto& p : paths) {
        if (!isRegularFile(p))
            continue;
        // Tested before adding, so four files fit and a fifth regular file sets tooMany. Skipped
        // paths do not count towards the limit.
        if (s.movies.size() == kMostMovies) {
            s.tooMany = true;
            break;
        }
        s.movies.push_back(p);
    }
    return s;
}

} // namespace moviefiles

} // namespace orbalo
