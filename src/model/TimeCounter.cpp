/*
 * Subtracts two gettimeofday readings, so a clock adjustment between them shifts the result.
 */
#include "model/TimeCounter.h"

#include <cstdint>

namespace orbalo {

TimeCounter::TimeCounter()
{
    ResetCounter();
}

void TimeCounter::ResetCounter()
{
    gettimeofday(&m_startTime, nullptr);
}

double TimeCounter::GetElapsedTime() const
{
    timeval now{};
    gettimeofday(&now, nullptr);
    int64_t seconds = static_cast<int64_t>(now.tv_sec) - m_startTime.tv_sec;
    int64_t micros = static_cast<int64_t>(now.tv_usec) - m_startTime.tv_usec;
    // Borrow a second: 5.9 s to 7.1 s gives 2 s and -800000 µs, hence 1 s and 200000 µs, or 1200
    // ms.
    if (micros < 0) {
        --seconds;
        micros += 1000000;
    }
    return static_cast<double>(seconds * 1000 + micros / 1000);
}

} // namespace orbalo
