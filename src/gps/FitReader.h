#pragma once
// FIT activity files: the record messages' timestamp, position (semicircles),
// speed and altitude. Checks the header and the file's CRC, follows
// definition messages (both byte orders), compressed-timestamp headers and
// skips developer fields. Chained files are read one after another.
#include "gps/TrackFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orbalo {

namespace FitReader {

TrackRead readBytes(std::string_view bytes, const std::string& name);

// The FIT CRC-16 of bytes, continuing from crc.
uint16_t crc16(std::string_view bytes, uint16_t crc = 0);

} // namespace FitReader

} // namespace orbalo
