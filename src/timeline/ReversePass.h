#pragma once
// Which pass of a reverse segment a player is in.
#include <cstdint>

namespace orbalo {

enum ReversePass : int64_t {
    kReversePlaybackNone = 0,     // no reverse pass running
    kReversePlaybackFirst = 1,    // first pass, forward
    kReversePlaybackBackward = 2, // second pass, backward
    kReversePlaybackThird = 3,    // third pass, forward again
};

} // namespace orbalo
