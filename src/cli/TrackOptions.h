#pragma once
// --track INDEX:FILE and --track-offset INDEX:SECONDS, shared by export,
// still and inspect: a GPX or FIT file for a movie and the seconds added to
// its times.
#include "model/MovieItem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orbalo {

struct TrackOptions {
    std::map<int64_t, std::string> files;
    std::map<int64_t, double> offsets;

    static bool isTrackOption(const std::string& name) { return name == "--track" || name == "--track-offset"; }
    // Takes one option's value; an error text when it is not INDEX:FILE or INDEX:SECONDS.
    std::optional<std::string> add(const std::string& name, const std::string& value);
    // An error text when an index names no movie or an offset has no track.
    std::optional<std::string> check(size_t movies) const;
    // The choices by movie index.
    std::map<int64_t, MovieItem::TrackChoice> choices() const;
    // An error text naming the first track file that cannot be read as a track.
    std::optional<std::string> unreadableFile() const;
};

} // namespace orbalo
