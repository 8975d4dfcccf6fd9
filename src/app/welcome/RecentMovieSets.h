#pragma once
// The movie sets the user opened lately, newest first, kept in the user's
// settings so that the empty window can offer them again.
#include <string>
#include <vector>

namespace orbalo {

namespace recentmoviesets {

using MovieSet = std::vector<std::string>;

inline constexpr size_t kMostSets = 5;

// A set opened again moves to the front (the same movies in any order, by any
// name of their files, count as the same set: each movie is kept by its
// absolute path with links followed); the list keeps at most kMostSets.
std::vector<MovieSet> withOpened(std::vector<MovieSet> sets, const MovieSet& opened);
// The sets whose movies are all still there.
std::vector<MovieSet> stillThere(const std::vector<MovieSet>& sets);

// Read from and written to the user's settings ("RecentMovieSets"); a set
// read twice is listed once.
std::vector<MovieSet> load();
void remember(const MovieSet& opened);

} // namespace recentmoviesets

} // namespace orbalo
