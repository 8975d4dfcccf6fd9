#pragma once
// Where the timeline draws its parts and what a point on it hits, as plain
// functions in the bottom-left convention (y grows upward); the timeline view
// converts once at its edge.
//
// The view: at the top a ruler 14 high with the marker, under it the segment
// bar 23 high. A time t lies at pos(t) = t / length × (width − 15); drawn
// elements are shifted 8 to the right of it, the drag bars of the current
// segment are 8 wide on either side of its body, and a reverse segment's body
// is three bands, its first pass at the top.
#include "common/Geometry.h"
#include "timeline/Segment.h"

#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace timelinegeometry {

// The view's height.
inline constexpr double kHeight = 44;
inline constexpr double kShift = 8; // drawn elements start this far right of pos(t)
inline constexpr double kDragBarWidth = 8;
inline constexpr double kBarHeight = 23;
inline constexpr double kRulerHeight = 14;

// The view's size and the timeline's length in seconds.
struct Frame {
    double width = 0;
    double height = kHeight;
    double length = 0;

    // A timeline that can be drawn: a positive, finite length and room for it.
    bool drawable() const;
};

// x of a time (0 for a timeline that cannot be drawn).
double pos(const Frame& f, double time);
// The time a horizontal distance stands for.
double timeForDistance(const Frame& f, double dx);
// The time a press on the ruler at x stands for, within the timeline.
double rulerTime(const Frame& f, double x);

// The ruler, and its parts before and after the marker.
Rect rulerRect(const Frame& f);
Rect playedRect(const Frame& f, double marker);
Rect unplayedRect(const Frame& f, double marker);
// The marker's picture (9 wide, over the ruler) and the area that takes a press on it.
Rect markerRect(const Frame& f, double marker);
Rect markerHitRect(const Frame& f, double marker);
// The line of the marker through the segment bar.
Rect markerLineRect(const Frame& f, double marker);

// The bottom of the segment bar.
double barBottom(const Frame& f);
// A segment's body (at least 1 wide), its drag bars, and a reverse segment's bands.
Rect bodyRect(const Frame& f, const Span& span);
Rect startBarRect(const Frame& f, const Span& span);
Rect endBarRect(const Frame& f, const Span& span);
// The band of a pass as drawn (7 high, 1 apart) and as pressed (the body split in three).
Rect bandRect(const Frame& f, const Span& span, Segment::Pass pass);
// Where a pass's label goes in its band: the band's first, middle or last
// third by pass, so that the three labels of a replay stand side by side.
Rect passLabelRect(const Frame& f, const Span& s, Segment::Pass pass);
Rect bandHitRect(const Frame& f, const Span& span, Segment::Pass pass);

// What a point hits.
struct Hit {
    enum class Kind { None, Marker, Ruler, StartBar, EndBar, Body, Band };
    Kind kind = Kind::None;
    std::optional<size_t> index;                // the segment, for StartBar ... Band
    Segment::Pass pass = Segment::kForwardPass; // for Band

    bool onSegment() const { return index.has_value(); }
    bool operator==(const Hit&) const = default;
};
// The drag bars belong to the current segment only; they are tested first,
// then each segment's body (a reverse segment's bands), then the marker and
// the ruler.
Hit hitTest(const Frame& f, const std::vector<Segment>& segments, std::optional<size_t> current, double marker,
            Point p);

// The tool tip over a hit: the rate of the segment or of the pass under the
// pointer; empty elsewhere.
std::string toolTipFor(const Hit& hit, const std::vector<Segment>& segments);

// How an element of a segment is shown.
enum class Shade { Normal, Hover, Press };
struct SegmentLook {
    bool selected = false; // the current segment
    Shade body = Shade::Normal;
    Shade bands[3] = {Shade::Normal, Shade::Normal, Shade::Normal};
    Shade startBar = Shade::Normal;
    Shade endBar = Shade::Normal;
};
// The look of the segment at `index`: hover follows the pointer, a press stays
// until the next press, and a reverse current segment shows its chosen pass pressed.
SegmentLook lookOf(const std::vector<Segment>& segments, size_t index, std::optional<size_t> current,
                   Segment::Pass chosenPass, const Hit& hover, const Hit& press);

} // namespace timelinegeometry

} // namespace orbalo
