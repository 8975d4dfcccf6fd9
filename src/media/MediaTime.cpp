/*
 * Makes, rescales, compares and adds times held as integer fractions. Conversions and range ends
 * answer unusable input with an invalid time, which callers can test for, and comparing stays in
 * integers.
 */
#include "media/MediaTime.h"

#include <cmath>

namespace orbalo {

namespace media {

MediaTime MediaTime::withSeconds(double seconds, int32_t timescale)
{
    // Rejects NaN and infinity before llround, whose result for them is unspecified.
    if (timescale <= 0 || !std::isfinite(seconds))
        return invalid();
    return MediaTime(static_cast<int64_t>(std::llround(seconds * timescale)), timescale);
}

MediaTime MediaTime::convertScale(int32_t newScale) const
{
    if (!isValid() || newScale <= 0)
        return invalid();
    if (newScale == timescale)
        return *this;
    __int128 num = static_cast<__int128>(value) * newScale;
    __int128 half = timescale / 2;
    // Division truncates toward zero, so negatives are rounded by magnitude: 3/2 on scale 1 gives
    // 2, and -3/2 gives -2.
    __int128 q = num >= 0 ? (num + half) / timescale : -((-num + half) / timescale);
    return MediaTime(static_cast<int64_t>(q), newScale);
}

int compare(const MediaTime& a, const MediaTime& b)
{
    // Two invalid times compare equal.
    if (!a.isValid() || !b.isValid())
        return (a.isValid() ? 1 : 0) - (b.isValid() ? 1 : 0);
    // Cross-multiplied in 128 bits, which cannot overflow: 1/2 and 2/4 both give 4.
    __int128 l = static_cast<__int128>(a.value) * b.timescale;
    __int128 r = static_cast<__int128>(b.value) * a.timescale;
    return l < r ? -1 : (l > r ? 1 : 0);
}

MediaTime MediaTimeRange::end() const
{
    if (!start.isValid() || !duration.isValid())
        return MediaTime::invalid();
    if (start.timescale == duration.timescale)
        return MediaTime(start.value + duration.value, start.timescale);
    // Exact on the product of the scales when it fits, else on the finer of the two.
    int64_t scale = static_cast<int64_t>(start.timescale) * duration.timescale;
    if (scale <= INT32_MAX)
        return MediaTime(start.value * duration.timescale + duration.value * start.timescale,
                         static_cast<int32_t>(scale));
    // Scales 90000 and 48000 multiply beyond INT32_MAX, so 90000 is used and only the 48000 time
    // is rounded.
    int32_t fine = start.timescale > duration.timescale ? start.timescale : duration.timescale;
    MediaTime s = start.convertScale(fine), d = duration.convertScale(fine);
    return MediaTime(s.value + d.value, fine);
}

} // namespace media

} // namespace orbalo
