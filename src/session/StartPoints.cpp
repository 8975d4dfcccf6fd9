/*
 * Checks a set of start points against the movies' durations, and rebuilds such a set around one
 * typed offset.
 */
#include "session/StartPoints.h"

#include "timeline/CommonPart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalo {

std::optional<StartPointRefusal> refuseStartPoints(const std::vector<double>& startTimes,
                                                   const std::vector<double>& durations)
{
    if (startTimes.size() != durations.size())
        return StartPointRefusal::WrongCount;
    for (size_t i = 0; i < startTimes.size(); ++i) {
        // NaN compares false with everything, so without isfinite it would pass both this test and
        // the one against the duration.
        if (!std::isfinite(startTimes[i]) || startTimes[i] < 0)
            return StartPointRefusal::NotANumber;
        if (startTimes[i] >= durations[i])
            return StartPointRefusal::PastEnd;
    }
    if (timeline::commonPart(startTimes, durations) < kShortestCommonPart)
        return StartPointRefusal::ShortCommonPart;
    return std::nullopt;
}

std::vector<double> startPointsWithOffset(const std::vector<double>& startTimes, size_t index, double offset)
{
    if (startTimes.empty() || index >= startTimes.size())
        return startTimes;
    std::vector<double> relative(startTimes.size());
    for (size_t i = 0; i < startTimes.size(); ++i)
        relative[i] = startTimes[i] - startTimes[0];
    // Starts 2, 5, 4 with index 1 and offset -3 become 0, -3, 2, and taking away the earliest
    // gives 3, 0, 5.
    relative[index] = offset;
    const double earliest = *std::min_element(relative.begin(), relative.end());
    for (double& s : relative)
        s -= earliest;
    return relative;
}

double offsetFromFirst(const std::vector<double>& startTimes, size_t index)
{
    // With an empty list no index passes the test, so startTimes[0] is not read.
    return index < startTimes.size() ? startTimes[index] - startTimes[0] : 0.0;
}

} // namespace orbalo
