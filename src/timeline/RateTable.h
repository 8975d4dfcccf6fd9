#pragma once
// The speeds a segment can have, with the label stored on the segment and the
// caption shown in the rate choice list.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orbalo {

struct SpeedRate {
    float rate;
    const char* label;   // "x1/2": stored as the segment's rateStr
    const char* caption; // "x 1/2": shown in the rate choice list
};

namespace speedrates {

// The eight rates, fastest first: 16, 8, 4, 2, 1, 0.5, 0.25, 0.125.
const std::array<SpeedRate, 8>& table();

// True exactly for 2, 4, 8 and 16 (compared as 32-bit floats).
bool isFast(float rate);

// True exactly for 1.
bool isNormal(float rate);

// The table entry with this label ("x16" ... "x1/8"), or none.
std::optional<SpeedRate> forLabel(std::string_view label);

// The table entry with exactly this rate, or none.
std::optional<SpeedRate> forRate(float rate);

} // namespace speedrates

} // namespace orbalo
