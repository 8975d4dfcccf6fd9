/*
 * Looks speeds up in one static table, built on the first call and handed out by reference.
 */
#include "timeline/RateTable.h"

namespace orbalo {

namespace speedrates {

const std::array<SpeedRate, 8>& table()
{
    static const std::array<SpeedRate, 8> rates{{
        {16.0f, "x16", "x 16"},
        {8.0f, "x8", "x 8"},
        {4.0f, "x4", "x 4"},
        {2.0f, "x2", "x 2"},
        {1.0f, "x1", "x 1"},
        {0.5f, "x1/2", "x 1/2"},
        {0.25f, "x1/4", "x 1/4"},
        {0.125f, "x1/8", "x 1/8"},
    }};
    return rates;
}

// Lists its rates apart from the table, so a new fast rate has to be added in both places.
bool isFast(float rate)
{
    return rate == 2.0f || rate == 8.0f || rate == 16.0f || rate == 4.0f;
}

bool isNormal(float rate)
{
    return rate == 1.0f && !isFast(rate);
}

std::optional<SpeedRate> forLabel(std::string_view label)
{
    for (const SpeedRate& r : table())
        if (label == r.label)
            return r;
    return std::nullopt;
}

std::optional<SpeedRate> forRate(float rate)
{
    // Exact comparison works because the rates are powers of two: 0.125 is found, 0.3 gives none.
    for (const SpeedRate& r : table())
        if (rate == r.rate)
            return r;
    return std::nullopt;
}

} // namespace speedrates

} // namespace orbalo
