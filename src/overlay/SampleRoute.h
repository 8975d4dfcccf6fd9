#pragma once
// A made-up route for review pictures and benchmarks: a winding loop of fixes
// one second apart with a varying speed, starting at a given second of day.
#include "gps/GPSPosition.h"

namespace orbalo {

GPSPositionList sampleRoute(int fixCount, int64_t firstSecond = 36000);

} // namespace orbalo
