#pragma once
// Speed segments given on the command line:
//   --slow START-END:RATE            RATE one of x2, x4, x8, x16, x1/2, x1/4, x1/8
//   --reverse START-END[:R1,R2,R3]   the rates of the forward, backward and second
//                                    forward pass (default 1,0.5,0.5); each a label
//                                    such as x1/2 or a number such as 0.5
// START and END are timeline seconds ("12.5") or h:mm:ss.ff ("00:01:02.50", the
// part after the dot being a fraction of a second; "mm:ss.ff" is accepted too).
//
// Usage in a subcommand:
//   SegmentOptions segments;
//   while (!args.atEnd()) {
//       if (SegmentOptions::isSegmentOption(args.peek())) {
//           std::string name = args.next();
//           auto value = args.value(name);          // reports a missing value itself
//           if (!value) return cli::kExitUsage;
//           if (!segments.add(name, *value, error)) return cli::usageError(error);
//       } ...
//   }
//   std::optional<std::vector<Segment>> list = segments.build(timelineDuration, error);
//   if (!list) return cli::usageError(error);
//
// Every error message names the offending option as it was given, for example
// "--slow 3-5:x1/2 overlaps --reverse 4-6".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "timeline/Segment.h"

namespace orbalo {

// One parsed --slow or --reverse option.
struct GivenSegment {
    bool isReverse = false;
    double start = 0.0;
    double end = 0.0;
    float rate = 1.0f;                                // --slow: the segment's rate
    std::string rateStr = "x1";                       // --slow: its label
    std::array<float, 3> passRates{1.0f, 0.5f, 0.5f}; // --reverse: the three passes
    std::string text;                                 // the option as given: "--slow 2-4:x1/2"

    // The segment this option describes (a reverse one with its three passes).
    Segment makeSegment() const;
};

class SegmentOptions {
public:
    // True for "--slow" and "--reverse".
    static bool isSegmentOption(const std::string& name);

    // Parses one option value ("2-4:x1/2" for --slow, "2-4" or "2-4:1,0.5,0.5"
    // for --reverse). Returns none and sets error when the value is unreadable.
    static std::optional<GivenSegment> parse(const std::string& name, const std::string& value, std::string& error);

    // Parses and keeps one option; false (with error set) when it is unreadable.
    bool add(const std::string& name, const std::string& value, std::string& error);

    const std::vector<GivenSegment>& given() const { return given_; }
    bool empty() const { return given_.empty(); }

    // The segment list, ordered by start time, for a timeline of the given
    // length in seconds. None, with error naming the option, when a segment
    // overlaps another, ends beyond the timeline or is shorter than 1/30 s.
    std::optional<std::vector<Segment>> build(double timelineDuration, std::string& error) const;

    // Parses a time: seconds or [h:]mm:ss[.ff]. None when unreadable or negative.
    static std::optional<double> parseTime(const std::string& text);

    // Parses a rate: a label of the rate table ("x1/2") or a number ("0.5", "2").
    // None unless it is one of the table's rates.
    static std::optional<float> parseRate(const std::string& text);

private:
    std::vector<GivenSegment> given_;
};

} // namespace orbalo
