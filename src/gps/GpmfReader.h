#pragma once
// The GPS of a movie's own telemetry in GPMF: nested KLV records (four
// characters of key, a type byte, a structure size and a repeat count, all
// padded to 32 bits) with DEVC -> STRM -> GPS5 or GPS9, scaled by the
// stream's SCAL, with GPSU (UTC of the payload), GPSF (fix) and GPSP
// (precision). Payloads without a fix are skipped; the samples of a payload
// are spread evenly over its time in the movie.
#include "gps/TrackFile.h"

#include <string>
#include <vector>

namespace orbalo {

struct GpmfPayload {
    double time = 0; // seconds on the movie's clock
    double duration = 0;
    std::string bytes;
};

namespace GpmfReader {

// Reads the payloads of the movie's telemetry track; name is the movie's for messages.
TrackRead readPayloads(const std::vector<GpmfPayload>& payloads, const std::string& name);

} // namespace GpmfReader

} // namespace orbalo
