#pragma once
// One speed segment as a plain value: a span of timeline seconds played at
// another speed (a speed segment) or shown forward, backward and forward again
// (a reverse segment). Copies share nothing, and two segments compare equal
// when they would play the same way. The speed map (SpeedMap.h) answers the
// times of the edited result made from a list of them.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orbalo {

// A speed and the title shown for it ("x1/2", see RateTable.h).
struct SegmentRate {
    float value = 1.0f;
    std::string title = "x1";

    bool operator==(const SegmentRate&) const = default;
};

// A stretch of timeline seconds, from start to end.
struct Span {
    double start = 0.0;
    double end = 0.0;

    double length() const { return end - start; }
    bool operator==(const Span&) const = default;
};

struct Segment {
    enum class Kind { Speed, Reverse };
    enum Pass : size_t { kForwardPass = 0, kBackwardPass = 1, kForwardAgainPass = 2 };

    // A slow or fast segment played once at the rate.
    static Segment speed(Span span, SegmentRate rate);
    // A reverse segment with the passes of a new one: x1, x1/2 backward, x1/2.
    static Segment reverse(Span span);

    bool isReverse() const { return kind == Kind::Reverse; }
    double length() const { return span.length(); }

    // Equal kind and span, and equal rate (speed) or pass rates (reverse); the
    // fields the other kind does not use are not compared.
    bool operator==(const Segment& other) const;

    Kind kind = Kind::Speed;
    Span span;
    SegmentRate rate;                 // a speed segment's rate
    std::array<SegmentRate, 3> passes{// a reverse segment's passes, in playing order
                                      SegmentRate{1.0f, "x1"}, SegmentRate{0.5f, "x1/2"}, SegmentRate{0.5f, "x1/2"}};
};

} // namespace orbalo
