#pragma once
// How many threads each decoder gets when several movies decode at once.
#include <sched.h>

#include <algorithm>
#include <thread>

namespace orbalo {

namespace media {

// The cores this process may run on (fewer than the machine's when it is
// bound to some of them, as a container or taskset does).
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Frame threads only pay while cores would otherwise stand idle: one thread a
// movie decodes a chain of predicted pictures (a seek from the key frame) about
// a fifth faster than two threads contending for one core, and a four-movie
// export spends a tenth less CPU.
inline int decoderThreadsPerMovie(int movies, int cores = usableCores())
{
    return std::max(1, cores / std::max(1, movies));
}

} // namespace media

} // namespace orbalo
