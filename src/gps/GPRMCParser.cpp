/*
 * Turns one comma-separated receiver sentence into a GPS fix, or into none when the sentence
 * carries no usable position. The line is cut into fields by position, checked, and handed as
 * numbers and hemisphere letters to GPSPosition, which converts them to signed minutes of arc. The
 * range check comes last because it needs those converted values.
 */
#include "gps/GPRMCParser.h"

#include "gps/NMEANumber.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace orbalo {

namespace {

// The globe's limits in minutes of arc: latitude 90 degrees, longitude 180.
constexpr double kMaxLatitudeMinutes = 90.0 * 60.0;
constexpr double kMaxLongitudeMinutes = 180.0 * 60.0;

// Empty fields are kept, so "a,,b" gives three entries and later fields hold their index. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

GPSPositionPtr GPRMCParser::getPosition() const
{
    const auto fields = splitFields(logString());
    if (fields.size() < 9)
        return nullptr;

    const std::string_view time = fields[1];
    if (time.size() < 6)
        return nullptr;
    if (fields[2] == "V")
        return nullptr;
    if (fields[3].empty() || fields[5].empty())
        return nullptr;

    const int64_t hours = nmea::leadingInteger(time.substr(0, 2));
    const int64_t minutes = nmea::leadingInteger(time.substr(2, 2));
    const int64_t seconds = nmea::leadingInteger(time.substr(4, 2));
    // Seconds since midnight: "123519" gives 43200 + 2100 + 19 = 45319. A fraction after the sixth
    // character is not read.
    const int64_t timeInSecond = hours * 3600 + minutes * 60 + seconds;

    auto fix = GPSPosition::positionFromLatitude(nmea::leadingDouble(fields[3]), nmea::leadingDouble(fields[5]),
                                                 std::string(fields[4]), std::string(fields[6]), timeInSecond,
                                                 nmea::leadingDouble(fields[7]));
    // A position off the globe is as good as none: skipped like a void fix.
    if (!(std::abs(fix->latitude()) <= kMaxLatitudeMinutes) || !(std::abs(fix->longtitude()) <= kMaxLongitudeMinutes))
        return nullptr;
    return fix;
}

} // namespace orbalo
