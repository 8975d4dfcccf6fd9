#pragma once
// Puts a read track on a movie's clock: the same GPSPositionList the
// camera logs give (times in whole seconds since midnight UTC of the
// recording day, minutes of arc, knots), limited to the played part.
// Dense tracks are brought to one fix a second, its speed the mean of the
// second's speeds, so that the meters move as smoothly as with the logs.
#include "gps/GPSPosition.h"
#include "gps/TrackFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbalo {

struct TrackPlacement {
    double startTime = 0; // where the played part starts in the movie (s)
    double duration = 0; // the played part's length (s)
    int64_t secondOfDay = 0; // of the recording start, UTC
    std::optional<double> recordingUtc; // the recording start, UTC seconds since 1970
    double offset = 0; // seconds added to a track file's times
};

struct PlacedTrack {
    std::optional<GPSPositionList> track; // none with problem when nothing overlaps
    std::string problem;
    std::optional<double> firstFixUtc; // of the first fix kept, UTC seconds since 1970
};

PlacedTrack placeTrack(const TrackFile& file, const TrackPlacement& placement, const std::string& name);

// "2027-01-04 10:00:00 to 10:30:00 UTC" for UTC seconds since 1970.
std::string utcSpanText(double from, double to);

} // namespace orbalo
