#pragma once
// Numbers in the messages the user reads: at most six significant digits, so
// that a value such as 1e300 reads "1e+300" and never fills a line with digits,
// while 12.5 stays "12.5" and 1.5 stays "1.5".
#include <cstdio>
#include <string>

namespace orbalo {

inline std::string messageNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace orbalo
