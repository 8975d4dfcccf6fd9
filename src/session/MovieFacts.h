#pragma once
// What the content model reads of movies opened as one content list, the way
// the opening does it (without sound): playability, size, rate, orientation,
// recording date and zone, and the GPS track of the camera logs beside each;
// a damaged movie (cut short) with the part that can be played.
#include "model/MovieItem.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

struct MovieTrackFacts {
    long long fixes = 0;
    double distanceKm = 0;
    double distanceMiles = 0;
    double maxSpeedKmh = 0;
    double averageSpeedKmh = 0;
    std::optional<long long> firstFixTime; // seconds of day on the movie's clock
    std::optional<long long> lastFixTime;
    std::optional<QDateTime> displayDate;
    // The first fix: degrees, and its instant (UTC) on the movie's clock.
    std::optional<double> firstLatitude, firstLongitude;
    std::optional<QDateTime> firstFixDate;
};

struct MovieFacts {
    std::string path;
    std::optional<std::string> error; // why the file cannot be read
    bool playable = false;
    std::optional<std::string> reason; // why a readable file cannot be played
    bool isProtected = false;
    double duration = 0; // of a damaged movie, the part that can be played
    bool damaged = false; // the file stops before the data its index points to
    double indexedDuration = 0; // what the index promises
    std::optional<long long> width, height;
    std::optional<double> frameRate;
    bool portrait = false;
    std::optional<QDateTime> dateTaken;
    std::optional<long long> timeZoneMinutes;
    bool hasGPSTrackLog = false;
    bool hasGPS = false;
    std::string gpsSource; // "camera log", "embedded", "gpx", "fit"; empty: none
    std::string gpsProblem; // why a track that is there gives no meters
    std::optional<MovieTrackFacts> track; // for a movie with a GPS track
};

// One entry per path, in order, with the track files chosen for movies (by
// index). The host's export-folder file is left for the program.
std::vector<MovieFacts> inspectMovies(const std::vector<std::string>& paths,
                                      const std::map<int64_t, MovieItem::TrackChoice>& tracks = {});

} // namespace orbalo
