/*
 * Reads the number at the start of a text and ignores whatever follows it. Both functions share
 * skipToDigits, which steps over blanks and one sign and leaves the index on the first possible
 * digit; the sign is applied at the end.
 */
#include "gps/NMEANumber.h"

#include <charconv>
#include <limits>

namespace orbalo {

namespace nmea {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips blanks and an optional sign; returns whether the number is negative.
bool skipToDigits(std::string_view text, size_t& i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

} // namespace

double leadingDouble(std::string_view text)
{
    size_t i = 0;
    const bool negative = skipToDigits(text, i);
    // Begins after the sign because from_chars does not accept a plus. Exponents are not read:
    // "1e5" gives 1, and "-12.5,N" gives -12.5.
    const size_t begin = i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Catches empty text, a lone sign and a lone point.
    if (digits == 0)
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + begin, text.data() + i, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int64_t leadingInteger(std::string_view text)
{
    size_t i = 0;
    const bool negative = skipToDigits(text, i);
    int64_t value = 0;
    // Leaves room for one more digit: the largest value below the limit, times ten plus nine,
    // still fits in 64 bits. Once the limit is reached, further digits are skipped without being
    // added.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 10;
    while (i < text.size() && isDigit(text[i])) {
        if (value < kLimit)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

} // namespace nmea

} // namespace orbalo
