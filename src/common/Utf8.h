#pragma once
#include <string>

namespace orbalo {

// The longest beginning of a UTF-8 string with at most maxBytes bytes that ends
// on a whole character (a character's lead byte and all its continuation bytes).
inline std::string utf8Prefix(const std::string& s, size_t maxBytes)
{
    if (maxBytes >= s.size())
        return s;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that
    // would be cut.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

} // namespace orbalo
