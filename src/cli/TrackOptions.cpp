/*
 * Gathers track files and time offsets by movie index, then joins them into one choice per movie.
 * add parses each value into one of two maps, where a later value for the same index replaces the
 * earlier one. The two options may come in either order, since check compares the maps only
 * afterwards. From add, check and unreadableFile an empty result means no error.
 */
#include "cli/TrackOptions.h"

#include "gps/TrackFileReader.h"

#include <cmath>

namespace orbalo {

namespace {

std::optional<int64_t> movieIndex(const std::string& text)
{
    // At most two digits, so 0 to 99: "07" gives 7, while "-1" and "100" give none.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

std::optional<std::string> TrackOptions::add(const std::string& name, const std::string& value)
{
    // Only the first colon splits, so "0:a:b.gpx" is movie 0 with the file "a:b.gpx".
    const auto colon = value.find(':');
    const auto index = colon == std::string::npos ? std::nullopt : movieIndex(value.substr(0, colon));
    const std::string rest = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    if (name == "--track") {
        if (!index || rest.empty())
            return std::string("--track takes INDEX:FILE (a GPX or FIT file for movie INDEX)");
        files[*index] = rest;
        return std::nullopt;
    }
    try {
        size_t used = 0;
        const double seconds = index ? std::stod(rest, &used) : 0.0;
        // stod stops at the first character it cannot use, so "1.5s" fails on used (3 of 4); "inf"
        // parses whole and is turned away by isfinite.
        if (index && used == rest.size() && std::isfinite(seconds)) {
            offsets[*index] = seconds;
            return std::nullopt;
        }
    } catch (...) {
    }
    return std::string("--track-offset takes INDEX:SECONDS (seconds added to the track's times)");
}

std::optional<std::string> TrackOptions::check(size_t movies) const
{
    for (const auto& [index, file] : files)
        if (size_t(index) >= movies)
            return "--track " + std::to_string(index) + " names no movie";
    for (const auto& [index, seconds] : offsets)
        if (!files.count(index))
            return "--track-offset " + std::to_string(index) + " needs --track " + std::to_string(index) + ":FILE";
    return std::nullopt;
}

std::map<int64_t, MovieItem::TrackChoice> TrackOptions::choices() const
{
    std::map<int64_t, MovieItem::TrackChoice> result;
    for (const auto& [index, file] : files) {
        const auto offset = offsets.find(index);
        result[index] = {file, offset == offsets.end() ? 0.0 : offset->second};
    }
    return result;
}

std::optional<std::string> TrackOptions::unreadableFile() const
{
    for (const auto& [index, file] : files) {
        const TrackRead read = TrackFileReader::readFile(file);
        if (!read.track)
            return read.error;
    }
    return std::nullopt;
}

} // namespace orbalo
