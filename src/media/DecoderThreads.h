#pragma once
// How many threads each decoder gets when several movies decode at once.
#include <algorithm>
#include <thread>

namespace orbalo {

namespace media {

// Frame threads only pay while cores would otherwise stand idle: one thread a
// movie decodes a chain of predicted pictures (a seek from the key frame) about
// a fifth faster than two threads contending for one core, and a four-movie
// export spends a tenth less CPU.
inline int decoderThreadsPerMovie(int movies, int cores = int(std::max(1u, std::thread::hardware_concurrency())))
{
    return std::max(1, cores / std::max(1, movies));
}

} // namespace media

} // namespace orbalo
