/*
 * Reads the steady clock as seconds since the WallClock was constructed.
 */
#include "media/PlaybackClock.h"

namespace orbalo {

namespace media {

double WallClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

} // namespace media

} // namespace orbalo
