#pragma once
// A track as a reader finds it, before it is placed on a movie's clock: points
// in degrees with their times, and the speed where the source records one.
// TrackPlacement turns it into the GPSPositionList every meter works on.
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

// A track file chosen for a movie and the seconds added to its times.
struct TrackFileChoice {
    std::string file;
    double offset = 0;
    bool operator==(const TrackFileChoice& o) const { return file == o.file && offset == o.offset; }
    bool operator!=(const TrackFileChoice& o) const { return !(*this == o); }
};

struct TrackPoint {
    // Seconds: UTC since 1970 for a track file; on the movie's clock for a
    // movie's own telemetry (see TrackFile::onMovieClock).
    double time = 0;
    double latitude = 0; // degrees, north positive
    double longitude = 0; // degrees, east positive
    std::optional<double> speed; // metres a second, as the source records it
};

struct TrackFile {
    std::string source; // "embedded", "gpx" or "fit"
    bool onMovieClock = false;
    // For a track on the movie's clock: the UTC instant (seconds since 1970)
    // of the movie's time 0, when the source gives one.
    std::optional<double> utcAtMovieStart;
    std::vector<TrackPoint> points; // in time order
};

// A reader's answer: the track, or a message naming the file and its fault.
struct TrackRead {
    std::optional<TrackFile> track;
    std::string error;

    static TrackRead failed(std::string message)
    {
        TrackRead r;
        r.error = std::move(message);
        return r;
    }
};

} // namespace orbalo
