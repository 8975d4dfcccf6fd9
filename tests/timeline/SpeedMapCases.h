#pragma once
// A table of segment lists on a 10 s timeline with the edited result worked
// out by hand: its pieces, its length and times mapped both ways. The speed
// map's own tests and those of its users (the export's walk, the preview's
// plan) go through the same rows.
#include <vector>

#include "timeline/Segment.h"

namespace orbalo {

namespace speedmapcases {

inline constexpr double kTimeline = 10.0;
inline constexpr double kFrame = 1.0 / 30.0;

inline Segment speed(double start, double end, float rate)
{
    return Segment::speed({start, end}, {rate, ""});
}

inline Segment reverse(double start, double end, float r1 = 1.0f, float r2 = 0.5f, float r3 = 0.5f)
{
    Segment s = Segment::reverse({start, end});
    s.passes = {SegmentRate{r1, ""}, SegmentRate{r2, ""}, SegmentRate{r3, ""}};
    return s;
}

// A piece as the table gives it: source span, rate, backward, and its span of the result.
struct ExpectedPiece {
    double sourceStart, sourceEnd, rate;
    bool backward;
    double resultStart, resultEnd;
};

struct TimeCase {
    double source;
    Segment::Pass pass;
    double result;
};

struct MapCase {
    const char* name;
    std::vector<Segment> segments;
    double resultLength;
    std::vector<ExpectedPiece> pieces;
    std::vector<TimeCase> times; // source -> result (in the pass given), and back for a forward pass
};

inline const Segment::Pass kFwd = Segment::kForwardPass;
inline const Segment::Pass kBack = Segment::kBackwardPass;
inline const Segment::Pass kAgain = Segment::kForwardAgainPass;

inline std::vector<MapCase> mapCases()
{
    return {
        {"none", {}, 10.0, {{0, 10, 1, false, 0, 10}}, {{0, kFwd, 0}, {4, kFwd, 4}, {10, kFwd, 10}}},
        // 2 s at half speed last 4 s.
        {"slow at 0",
         {speed(0, 2, 0.5f)},
         12.0,
         {{0, 2, 0.5, false, 0, 4}, {2, 10, 1, false, 4, 12}},
         {{1, kFwd, 2}, {2, kFwd, 4}, {5, kFwd, 7}, {10, kFwd, 12}}},
        // 2 s at x4 last 0.5 s; the stretch after it is empty.
        {"fast at the end",
         {speed(8, 10, 4.0f)},
         8.5,
         {{0, 8, 1, false, 0, 8}, {8, 10, 4, false, 8, 8.5}, {10, 10, 1, false, 8.5, 8.5}},
         {{4, kFwd, 4}, {9, kFwd, 8.25}, {10, kFwd, 8.5}}},
        // 2 s forward at x1, back at x1/2 (4 s), forward at x1/2 (4 s).
        {"reverse at the end",
         {reverse(8, 10)},
         18.0,
         {{0, 8, 1, false, 0, 8},
          {8, 10, 1, false, 8, 10},
          {8, 10, 0.5, true, 10, 14},
          {8, 10, 0.5, false, 14, 18},
          {10, 10, 1, false, 18, 18}},
         {{9, kFwd, 9}, {9, kBack, 12}, {9, kAgain, 16}, {8, kBack, 14}, {10, kFwd, 10}}},
        // x2 over 2-4 (1 s), x1/4 over 4-5 (4 s), touching.
        {"adjacent segments",
         {speed(2, 4, 2.0f), speed(4, 5, 0.25f)},
         12.0,
         {{0, 2, 1, false, 0, 2}, {2, 4, 2, false, 2, 3}, {4, 5, 0.25, false, 3, 7}, {5, 10, 1, false, 7, 12}},
         {{3, kFwd, 2.5}, {4, kFwd, 3}, {4.5, kFwd, 5}, {6, kFwd, 8}}},
        // One frame at x1/8 lasts eight frames.
        {"one frame long",
         {speed(5, 5 + kFrame, 0.125f)},
         10.0 + 7 * kFrame,
         {{0, 5, 1, false, 0, 5}, {5, 5 + kFrame, 0.125, false, 5, 5 + 8 * kFrame}, {5 + kFrame, 10, 1, false, 5 + 8 * kFrame, 10 + 7 * kFrame}},
         {{5 + kFrame / 2, kFwd, 5 + 4 * kFrame}, {6, kFwd, 6 + 7 * kFrame}}},
    };
}

} // namespace speedmapcases

} // namespace orbalo
