#pragma once
#include <string_view>

namespace orbalo {

namespace gpstext {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// Equality ignoring ASCII letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace gpstext

} // namespace orbalo
