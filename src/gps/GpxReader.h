#pragma once
// GPX 1.0 and 1.1 track files: every trk/trkseg/trkpt with its lat, lon and
// time (and the speed GPX 1.0 may carry), in the file's order.
#include "gps/TrackFile.h"

#include <string>
#include <string_view>

namespace orbalo {

namespace GpxReader {

// name is how messages call the file (TrackFileReader reads files).
TrackRead readText(std::string_view text, const std::string& name);

} // namespace GpxReader

} // namespace orbalo
