/*
 * Lays out the timeline as plain calculations from a frame, which is the view's size and the
 * length in seconds. A time becomes an x through pos, the rectangles are built on that, and
 * hitTest asks the same rectangles which element a point lies on. lookOf then turns the hits of
 * hover and press into shades for painting. No state is kept between calls, so painting and
 * pressing agree as long as both pass the same frame, segments and marker.
 */
#include "app/timeline/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace orbalo {

namespace timelinegeometry {

namespace {

constexpr double kInset = 15;     // width − 15 is the length of the timeline in points
constexpr double kRulerPress = 5; // a press on the ruler at x stands for pos (x − 5)
constexpr double kBandHeight = 7;
constexpr double kMarkerWidth = 9;

// The right and top edges are left out, so rectangles that share an edge never both take a point:
// from x 8 with width 8, 15.9 is inside and 16 is not.
bool contains(const Rect& r, Point p)
{
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// pos multiplies by this value and timeForDistance divides by it. Both need the same float
// rounding, or a time would not come back from its own x.
double span(const Frame& f)
{
    return static_cast<double>(static_cast<float>(f.width - kInset));
}

} // namespace

// Width must exceed 15 because span would otherwise be zero or negative and timeForDistance
// divides by it. The height needs 23 + 14 = 37.
bool Frame::drawable() const
{
    return std::isfinite(length) && length > 0 && width > kInset && height >= kBarHeight + kRulerHeight;
}

// With width 615 and length 60 the span is 600, so 15 s lies at 150. Times outside the timeline
// are not clamped and give an x outside it.
double pos(const Frame& f, double time)
{
    if (!f.drawable() || !std::isfinite(time))
        return 0;
    return time / f.length * span(f);
}

// The inverse of pos for distances: with width 615 and length 60, 30 points are 3 s. A move to the
// left gives a negative time.
double timeForDistance(const Frame& f, double dx)
{
    return f.drawable() ? dx * f.length / span(f) : 0.0;
}

// With width 615 and length 60, x 155 gives 15 s; x 5 and less give 0, x 605 and more give 60.
double rulerTime(const Frame& f, double x)
{
    return f.drawable() ? std::clamp(timeForDistance(f, x - kRulerPress), 0.0, f.length) : 0.0;
}

Rect rulerRect(const Frame& f)
{
    return {kShift, f.height - 15, std::max(f.width - kInset, 0.0), kRulerHeight};
}

Rect playedRect(const Frame& f, double marker)
{
    return {kShift, f.height - 15, pos(f, marker), kRulerHeight};
}

Rect unplayedRect(const Frame& f, double marker)
{
    const double x = pos(f, marker);
    return {x + kShift, f.height - 15, std::max(f.width - x - kInset, 0.0), kRulerHeight};
}

Rect markerRect(const Frame& f, double marker)
{
    return {pos(f, marker) + kShift - kMarkerWidth / 2, f.height - 15, kMarkerWidth, kRulerHeight + 1};
}

// Wider than the picture, to be easier to grab: it runs from pos − 4 to pos + 16, the picture from
// pos + 3.5 to pos + 12.5.
Rect markerHitRect(const Frame& f, double marker)
{
    return {pos(f, marker) - 4, f.height - 15, 20, 17};
}

Rect markerLineRect(const Frame& f, double marker)
{
    return {pos(f, marker) + kShift - 0.5, barBottom(f), 1, kBarHeight};
}

// At height 44 the bar runs from 6 to 29, which is where the ruler starts (44 − 15).
double barBottom(const Frame& f)
{
    return f.height - 38;
}

Rect bodyRect(const Frame& f, const Span& s)
{
    const double x = pos(f, s.start);
    const double w = pos(f, s.end) - x;
    return {x + kShift, barBottom(f), w < 1 ? 1.0 : w, kBarHeight};
}

// Not shifted by kShift: the bar is 8 wide as well, so it ends exactly where the body begins.
Rect startBarRect(const Frame& f, const Span& s)
{
    return {pos(f, s.start), barBottom(f), kDragBarWidth, kBarHeight};
}

Rect endBarRect(const Frame& f, const Span& s)
{
    return {pos(f, s.end) + kShift, barBottom(f), kDragBarWidth, kBarHeight};
}

// Pass 0 lies 16 above the bar's bottom, pass 1 lies 8 above and pass 2 on it; 7 high leaves a gap
// of 1.
Rect bandRect(const Frame& f, const Span& s, Segment::Pass pass)
{
    Rect r = bodyRect(f, s);
    r.y = barBottom(f) + 8.0 * double(2 - size_t(pass));
    r.height = kBandHeight;
    return r;
}

Rect passLabelRect(const Frame& f, const Span& s, Segment::Pass pass)
{
    Rect r = bandRect(f, s, pass);
    r.width /= 3.0;
    r.x += r.width * double(size_t(pass));
    return r;
}

// The two lower bands are 8 high to cover the gaps and the top one 23 − 16 = 7, so together they
// fill the body.
Rect bandHitRect(const Frame& f, const Span& s, Segment::Pass pass)
{
    Rect r = bodyRect(f, s);
    r.y = barBottom(f) + 8.0 * double(2 - size_t(pass));
    r.height = pass == Segment::kForwardPass ? kBarHeight - 16 : 8;
    return r;
}

// The order decides where areas overlap: a drag bar may lie over a neighbour's body, and the
// marker's area lies over the ruler. Among overlapping bodies the lowest index wins.
Hit hitTest(const Frame& f, const std::vector<Segment>& segments, std::optional<size_t> current, double marker, Point p)
{
    if (!f.drawable())
        return {};
    if (current && *current < segments.size()) {
        const Span& s = segments[*current].span;
        if (contains(startBarRect(f, s), p))
            return {Hit::Kind::StartBar, current};
        if (contains(endBarRect(f, s), p))
            return {Hit::Kind::EndBar, current};
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        if (!contains(bodyRect(f, segment.span), p))
            continue;
        if (!segment.isReverse())
            return {Hit::Kind::Body, i};
        for (Segment::Pass pass : {Segment::kForwardPass, Segment::kBackwardPass, Segment::kForwardAgainPass})
            if (contains(bandHitRect(f, segment.span, pass), p))
                return {Hit::Kind::Band, i, pass};
        return {Hit::Kind::Body, i};
    }
    if (contains(markerHitRect(f, marker), p))
        return {Hit::Kind::Marker, std::nullopt};
    if (p.y >= f.height - 15 && p.y < f.height && p.x >= kRulerPress && p.x < f.width - 6)
        return {Hit::Kind::Ruler, std::nullopt};
    return {};
}

std::string toolTipFor(const Hit& hit, const std::vector<Segment>& segments)
{
    // A kept hit may be older than the list, so its index is checked before use.
    if (!hit.index || *hit.index >= segments.size())
        return {};
    const Segment& s = segments[*hit.index];
    if (hit.kind == Hit::Kind::Band)
        return s.passes[hit.pass].title;
    if (hit.kind == Hit::Kind::Body)
        return s.isReverse() ? std::string() : s.rate.title;
    return {};
}

SegmentLook lookOf(const std::vector<Segment>& segments, size_t index, std::optional<size_t> current,
                   Segment::Pass chosenPass, const Hit& hover, const Hit& press)
{
    SegmentLook look;
    const bool reverse = index < segments.size() && segments[index].isReverse();
    // Reads look.selected when currentOnly is set, so that field must be filled before the press
    // is applied.
    auto shade = [&](const Hit& hit, Shade s, bool currentOnly) {
        if (hit.index != index || (currentOnly && !look.selected))
            return;
        switch (hit.kind) {
        case Hit::Kind::StartBar: look.startBar = s; break;
        case Hit::Kind::EndBar: look.endBar = s; break;
        case Hit::Kind::Body: look.body = s; break;
        case Hit::Kind::Band:
            if (reverse)
                look.bands[hit.pass] = s;
            else
                look.body = s;
            break;
        default: break;
        }
    };
    look.selected = current == index;
    shade(hover, Shade::Hover, false);
    // Applied after the hover, so a pressed element under the pointer looks pressed; the chosen
    // pass below overrides both.
    shade(press, Shade::Press, true);
    if (look.selected && reverse)
        look.bands[chosenPass] = Shade::Press;
    return look;
}

} // namespace timelinegeometry

} // namespace orbalo
