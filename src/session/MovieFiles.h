#pragma once
// Which files are movies and how many may be opened at once: one rule for the
// launch arguments, the open dialog, dropped files and the command line;
// and which dropped files are tracks.
#include <string>
#include <vector>

namespace orbalo {

namespace moviefiles {

constexpr size_t kMostMovies = 4;

// ".mp4" or ".mov", in any letter case.
bool hasMovieSuffix(const std::string& path);
// ".orbalo" (a project file), in any letter case.
bool hasProjectSuffix(const std::string& path);
// ".gpx" or ".fit" (a track file), in any letter case.
bool hasTrackSuffix(const std::string& path);
// A path naming a regular file (a link to one counts).
bool isRegularFile(const std::string& path);

struct Selection {
    std::vector<std::string> movies; // the regular files among the paths, at most kMostMovies
    bool tooMany = false;            // there were more: the first ones are kept
};
// The movies to open of a list of paths, in their order.
Selection moviesToOpen(const std::vector<std::string>& paths);

} // namespace moviefiles

} // namespace orbalo
