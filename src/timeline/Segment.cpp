#include "timeline/Segment.h"

#include <utility>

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
    return isReverse() ? passes == other.passes : rate == other.rate;
}

Segment segmentFrom(const ORBSlowObject& slow)
{
    const Span span{slow.startSlowTime, slow.endSlowTime};
    if (!slow.isReverseSegment())
        return Segment::speed(span, {slow.rate, slow.rateStr});
    Segment segment = Segment::reverse(span);
    const ORBSlowList& passes = slow.slowAndReverseList();
    for (size_t i = 0; i < segment.passes.size(); ++i)
        segment.passes[i] =
            i < passes.size() && passes[i] ? SegmentRate{passes[i]->rate, passes[i]->rateStr} : SegmentRate{1.0f, "x1"};
    return segment;
}

std::vector<Segment> segmentsFrom(const ORBSlowList& list)
{
    std::vector<Segment> segments;
    segments.reserve(list.size());
    for (const ORBSlowObjectPtr& slow : list)
        if (slow)
            segments.push_back(segmentFrom(*slow));
    return segments;
}

ORBSlowObjectPtr slowObjectFrom(const Segment& segment)
{
    const Span& span = segment.span;
    if (!segment.isReverse())
        return ORBSlowObject::initSlowWithTime(span.start, span.end, segment.rate.value, segment.rate.title);
    ORBSlowObjectPtr reverse = ORBSlowObject::initReverseWithTime(span.start, span.end);
    ORBSlowList& passes = reverse->slowAndReverseList();
    for (size_t i = 0; i < segment.passes.size(); ++i)
        passes[i]->updateValue(segment.passes[i].value, segment.passes[i].title);
    return reverse;
}

ORBSlowListPtr slowListFrom(const std::vector<Segment>& segments)
{
    auto list = std::make_shared<ORBSlowList>();
    list->reserve(segments.size());
    for (const Segment& segment : segments)
        list->push_back(slowObjectFrom(segment));
    return list;
}
