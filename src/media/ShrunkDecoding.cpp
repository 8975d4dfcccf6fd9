#include "media/ShrunkDecoding.h"

namespace orbalo {

namespace media {

namespace {

// Shown at this fraction of the stored size or less, the loop filter's work is lost in the scaling.
constexpr double kShrunk = 0.5;
// Key pictures at least this often keep a difference from spreading far.
constexpr int kShortKeyInterval = 15;

} // namespace

LoopFilterSkipping loopFilterSkippingFor(double shrink, std::string_view codec, int longestKeyInterval)
{
    // The decoders that can leave the filter out (the others ignore the setting).
    if (codec != "h264" && codec != "hevc")
        return LoopFilterSkipping::None;
    if (!(shrink > 0) || shrink > kShrunk)
        return LoopFilterSkipping::None;
    if (longestKeyInterval > 0 && longestKeyInterval <= kShortKeyInterval)
        return LoopFilterSkipping::All;
    return LoopFilterSkipping::Unreferenced;
}

const char* loopFilterSkippingName(LoopFilterSkipping skipping)
{
    switch (skipping) {
    case LoopFilterSkipping::Unreferenced: return "unreferenced pictures";
    case LoopFilterSkipping::All: return "all pictures";
    case LoopFilterSkipping::None: break;
    }
    return "none";
}

} // namespace media

} // namespace orbalo
