#pragma once
// The length of the timeline: the part of the movies that all of them have
// from their start points on. Every place that needs the timeline's length
// asks this one function, in double seconds.
#include <vector>

namespace orbalo {

namespace timeline {

// The shortest remaining part, duration - start point, over the movies; 0 for
// no movies. Negative when a start point lies past its movie's end. Entries
// beyond the shorter of the two lists are not looked at.
double commonPart(const std::vector<double>& startTimes, const std::vector<double>& durations);

} // namespace timeline

} // namespace orbalo
