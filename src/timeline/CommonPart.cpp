/*
 * Takes the smallest of duration minus start point over the paired entries: starts 4 and 1 with
 * durations 10 and 5 leave 6 and 4, so 4.
 */
#include "timeline/CommonPart.h"

#include <algorithm>
#include <limits>

namespace orbalo {

namespace timeline {

double commonPart(const std::vector<double>& startTimes, const std::vector<double>& durations)
{
    const size_t count = std::min(startTimes.size(), durations.size());
    if (count == 0)
        return 0.0;
    double common = std::numeric_limits<double>::max();
    for (size_t i = 0; i < count; ++i)
        common = std::min(common, durations[i] - startTimes[i]);
    return common;
}

} // namespace timeline

} // namespace orbalo
