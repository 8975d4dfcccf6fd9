#pragma once
// Lenient number reading of sentence fields: the longest leading decimal
// number (leading blanks skipped, optional sign and decimal point); 0 when
// the text holds none.
#include <cstdint>
#include <string_view>

namespace orbalo {

namespace nmea {

double leadingDouble(std::string_view text);
int64_t leadingInteger(std::string_view text);

} // namespace nmea

} // namespace orbalo
