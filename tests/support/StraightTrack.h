#pragma once
// A GPS track for overlay and export tests (header only: include it where the
// GPS library is linked).
#include "gps/GPSPosition.h"

#include <cstdint>
#include <memory>

namespace orbalo {

namespace testsupport {

// 11 fixes, 10 s apart from firstSecond (second of day), along the equator
// every 0.1 minute of longitude, at 10, 11, ... 20 knots.
inline GPSPositionList straightTrack(int64_t firstSecond)
{
    GPSPositionList track;
    for (int i = 0; i <= 10; ++i) {
        auto fix = std::make_shared<GPSPosition>();
        fix->setLatitude(0);
        fix->setLongtitude(i * 0.1);
        fix->setTimeInSecond(firstSecond + i * 10);
        fix->setMeterKnot(10 + i);
        track.push_back(fix);
    }
    return track;
}

} // namespace testsupport

} // namespace orbalo
