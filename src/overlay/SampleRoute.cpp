/*
 * Builds a deterministic GPS track from sums of sines, so that equal arguments give the same
 * fixes.
 */
#include "overlay/SampleRoute.h"

#include <cmath>

namespace orbalo {

GPSPositionList sampleRoute(int fixCount, int64_t firstSecond)
{
    GPSPositionList track;
    track.reserve(fixCount > 0 ? fixCount : 0);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < fixCount; ++i) {
        // Runs from 0 to 1 over the track; a single fix would divide by zero and takes 0 instead.
        const double t = fixCount > 1 ? double(i) / (fixCount - 1) : 0.0;
        const double a = 2 * pi * t * 0.92;
        // A lopsided loop with a wiggle, about 2 by 1.4 minutes of arc (a few km).
        const double lon = 8340.0 + 1.0 * std::cos(a) + 0.25 * std::cos(3 * a + 0.6) + 0.35 * t;
        const double lat = 2850.0 + 0.7 * std::sin(a) + 0.12 * std::sin(5 * a);
        auto fix = std::make_shared<GPSPosition>();
        fix->setLongtitude(lon);
        fix->setLatitude(lat);
        fix->setTimeInSecond(firstSecond + i);
        // The sines can bring the sum down to 14 - 11 - 4 = -1, so it is cut at zero.
        fix->setMeterKnot(std::max(0.0, 14.0 + 11.0 * std::sin(7 * a) + 4.0 * std::sin(19 * a)));
        track.push_back(fix);
    }
    return track;
}

} // namespace orbalo
