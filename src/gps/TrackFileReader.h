#pragma once
// A track file the user adds, read by what its bytes say it is (GPX or FIT).
#include "gps/TrackFile.h"

#include <string>

namespace orbalo {

namespace TrackFileReader {

TrackRead readFile(const std::string& path);

} // namespace TrackFileReader

} // namespace orbalo
