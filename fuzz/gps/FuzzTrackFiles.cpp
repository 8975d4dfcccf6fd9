// The GPX and FIT readers on the same bytes, and whatever they read placed on
// a movie's clock and moved through by the track state.
#include "gps/FitReader.h"
#include "gps/GpxReader.h"
#include "gps/GPSTrackState.h"
#include "gps/TrackPlacement.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orbalo;

namespace {

void place(const TrackRead& read)
{
    if (read.track.has_value() == !read.error.empty())
        std::abort();
    if (!read.track)
        return;
    TrackPlacement placement;
    placement.duration = 600;
    placement.recordingUtc = read.track->points.front().time;
    const PlacedTrack placed = placeTrack(*read.track, placement, "fuzz");
    if (!placed.track)
        return;
    GPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(placed.track);
    for (const auto& fix : *placed.track)
        state.exportSetCurrentTime(fix->timeInSecond());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    place(FitReader::readBytes(bytes, "fuzz.fit"));
    place(GpxReader::readText(bytes, "fuzz.gpx"));
    return 0;
}
