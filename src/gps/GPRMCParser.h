#pragma once
// Reads the recommended-minimum (RMC) field layout:
// tag, hhmmss[.ss], status, lat, N/S, lon, E/W, speed in knots, course, ...
#include "gps/GPSDataParser.h"

namespace orbalo {

class GPRMCParser : public GPSDataParser {
public:
    using GPSDataParser::GPSDataParser;

    // None for fewer than 9 fields, a time field shorter than six characters,
    // a void sentence (status "V") or an empty latitude or longitude field:
    // receivers write those before they have a position.
    GPSPositionPtr getPosition() const override;
};

} // namespace orbalo
