#pragma once
// The rules for a set of start points (each movie's own time at timeline 0):
// which sets a project accepts, and the start points a typed offset gives.
#include <cstddef>
#include <optional>
#include <vector>

namespace orbalo {

// The shortest common part start points may leave: anything shorter cannot be played.
constexpr double kShortestCommonPart = 1.0;

enum class StartPointRefusal {
    WrongCount,      // not one start point per movie
    NotANumber,      // negative, infinite or not a number
    PastEnd,         // a start point at or past its movie's end
    ShortCommonPart, // the movies would share less than kShortestCommonPart
};

// Why a set of start points cannot be used for movies of these durations; none when it can.
std::optional<StartPointRefusal> refuseStartPoints(const std::vector<double>& startTimes,
                                                   const std::vector<double>& durations);

// The start points when movie index is to start offset seconds later in its
// own time than the first movie (earlier when negative), the others keeping
// their places against the first. The earliest start point is 0.
std::vector<double> startPointsWithOffset(const std::vector<double>& startTimes, size_t index, double offset);

// Movie index's start point against the first movie's: the offset startPointsWithOffset takes.
double offsetFromFirst(const std::vector<double>& startTimes, size_t index);

} // namespace orbalo
