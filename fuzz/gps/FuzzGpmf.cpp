// GPMF telemetry payloads: the input cut into up to four payloads at the
// positions its first bytes give, read and placed on a movie's clock.
#include "gps/GpmfReader.h"
#include "gps/TrackPlacement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orbalo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    std::vector<GpmfPayload> payloads;
    size_t at = 4;
    for (size_t i = 0; i < 4 && at <= size; ++i) {
        const size_t length = std::min<size_t>(size - at, static_cast<size_t>(data[i]) * 4 + 8);
        payloads.push_back({static_cast<double>(i), 1.0, std::string(reinterpret_cast<const char*>(data + at), length)});
        at += length;
    }
    const TrackRead read = GpmfReader::readPayloads(payloads, "fuzz.mp4");
    if (read.track.has_value() == !read.error.empty())
        std::abort();
    if (read.track) {
        TrackPlacement placement;
        placement.duration = 10;
        placeTrack(*read.track, placement, "fuzz.mp4");
    }
    return 0;
}
