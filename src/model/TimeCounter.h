#pragma once
// Wall-clock stopwatch with millisecond resolution.
#include <sys/time.h>

namespace orbalo {

class TimeCounter {
public:
    TimeCounter();
    virtual ~TimeCounter() = default;

    // Stores the current time as the start.
    void ResetCounter();
    // Whole milliseconds since the start (rounded toward zero).
    double GetElapsedTime() const;

protected:
    timeval m_startTime{};
};

} // namespace orbalo
