/*
 * Builds each kind of segment by setting the fields it uses and leaving the others at their
 * defaults.
 */
#include "timeline/Segment.h"

#include <utility>

namespace orbalo {

Segment Segment::speed(Span span, SegmentRate rate)
{
    Segment segment;
    segment.span = span;
    segment.rate = std::move(rate);
    return segment;
}

Segment Segment::reverse(Span span)
{
    Segment segment;
    segment.kind = Kind::Reverse;
    segment.span = span;
    return segment;
}

bool Segment::operator==(const Segment& other) const
{
    if (kind != other.kind || span != other.span)
        return false;
    // Titles count too: 0.5 under two different titles compares unequal.
    return isReverse() ? passes == other.passes : rate == other.rate;
}

} // namespace orbalo
