#pragma once
// What the track readers share: reading a file whole with a size limit, the
// wording of their messages and putting points in time order.
#include "gps/TrackFile.h"

#include <cstdint>
#include <string>

namespace orbalo {

namespace trackfiletext {

// Files above this size are refused as too large to be a track.
constexpr uint64_t kMaxTrackFileBytes = 512ull * 1024 * 1024;

// "The track file "<name>" <what>."
std::string fault(const std::string& name, const std::string& what);

// The whole file into bytes; false with error (naming the file) when it is
// missing, a folder, unreadable or above kMaxTrackFileBytes.
bool readWhole(const std::string& path, std::string& bytes, std::string& error);

// Stable sort by time (files written out of order still give a track in order).
void sortByTime(std::vector<TrackPoint>& points);

} // namespace trackfiletext

} // namespace orbalo
