#pragma once
// How many threads each decoder gets when several movies decode at once, and
// how many the encoder gets.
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
// export spends a tenth less CPU. Beyond eight, a 2160p movie decodes no
// faster, while each thread holds pictures of its own: sixteen threads take
// twice the memory of eight, and the first picture comes twice as late.
inline constexpr int kMostDecoderThreads = 8;

inline int decoderThreadsPerMovie(int movies, int cores = usableCores())
{
    return std::clamp(cores / std::max(1, movies), 1, kMostDecoderThreads);
}

// The encoder's own choice, one and a half threads a core, up to eight: more
// frame threads only add pictures in flight. On fifteen cores (22 threads
// by its choice) eight export a 1080p movie a fifth faster and with 300 MB
// less memory, as every thread's pictures are new memory to be filled.
inline constexpr int kMostEncoderThreads = 8;

inline int encoderThreads(int cores = usableCores())
{
    return std::clamp(cores * 3 / 2, 1, kMostEncoderThreads);
}

} // namespace media

} // namespace orbalo
