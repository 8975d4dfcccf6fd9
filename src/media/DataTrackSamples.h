#pragma once
// The samples of a movie's timed data track (such as a camera's telemetry),
// found by its sample entry's four-character code. Reads only those samples,
// straight from the positions the movie's index gives, so a long movie opens
// without reading its pictures.
#include <cstdint>
#include <functional>
#include <string>

namespace orbalo {

namespace media {

enum class DataTrackResult { Read, NoTrack, Failed };

// Calls sample(time, duration, bytes) for each sample in time order (seconds
// on the movie's clock). Failed with *error when the file cannot be read or
// a sample lies outside it; NoTrack when the movie has no such track.
// Stops with Failed when the samples together pass maxBytes.
DataTrackResult readDataTrackSamples(const std::string& path, const char (&fourCC)[5],
                                     const std::function<void(double, double, std::string&&)>& sample,
                                     std::string* error, uint64_t maxBytes = 256ull * 1024 * 1024);

} // namespace media

} // namespace orbalo
