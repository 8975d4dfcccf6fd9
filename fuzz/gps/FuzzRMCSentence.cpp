/*
 * Parses the input as one log line three times, bare and behind two sentence prefixes. Any
 * position that results goes through a range check on its time, then its description and both
 * distance calculations.
 */
#include "gps/GPSDataParser.h"
#include "gps/GPSUnits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orbalo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    // With the prefixes supplied here, the input need not spell a sentence's start itself.
    for (const std::string& candidate : {line, "$GPRMC," + line, "#SMC," + line}) {
        auto parser = GPSDataParser::getDataParserFromLog(candidate);
        if (!parser)
            continue;
        auto fix = parser->getPosition();
        if (!fix)
            continue;
        // Hours, minutes and seconds are two characters each.
        if (fix->timeInSecond() < -99 * 3600 - 99 * 60 - 99 || fix->timeInSecond() > 99 * 3600 + 99 * 60 + 99)
            std::abort();
        fix->description();
        GPSUnits::getDistanceFromLatLonAtMinutesInKm(0, 0, fix->latitude(), fix->longtitude());
        GPSUnits::getDistanceFromLatLonAtMinutesInMiles(0, 0, fix->latitude(), fix->longtitude());
    }
    return 0;
}
