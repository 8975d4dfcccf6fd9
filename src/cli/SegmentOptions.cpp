/*
 * Turns the text of --slow and --reverse options into a checked, ordered list of segments. Each
 * option is parsed into a GivenSegment that also keeps its own wording, and add collects these in
 * the order given. Problems within one option are reported at once by parse; those that need the
 * other options or the timeline's length wait for build. build converts the collected options, has
 * the segment rules examine the list and sorts it last, because the reported positions refer to
 * the order given.
 */
#include "cli/SegmentOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "timeline/RateTable.h"
#include "timeline/SegmentRules.h"

namespace orbalo {

namespace {

const char* const kSlowOption = "--slow";
const char* const kReverseOption = "--reverse";
// Used in the error message only; parseRate decides by the rate table, so the two have to be kept
// in step by hand.
const char* const kSlowRates = "x2, x4, x8, x16, x1/2, x1/4, x1/8";

// A whole string as a non-negative finite number.
std::optional<double> parseNumber(const std::string& text)
{
    // The first character must be a digit or a dot because strtod itself would also accept leading
    // spaces, a sign, "inf" and "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // errno catches values out of range, and the end pointer catches trailing text: "12.5s" stops
    // at the s and is refused.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0)
        return std::nullopt;
    return v;
}

// A whole string of decimal digits.
std::optional<long> parseDigits(const std::string& text)
{
    // Nine digits at most keep the value at or below 999999999, which fits even a 32-bit long, so
    // strtol needs no overflow check.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 10);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline yields no last empty part after a closing separator. Adding it makes "12:" two
    // parts, so that parseTime refuses the missing seconds instead of reading 12 seconds. An empty
    // text gives no parts.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

std::string formatSeconds(double seconds)
{
    std::ostringstream out;
    // The stream's default format keeps six significant digits and drops trailing zeros: 12.5
    // stays "12.5" and 3723.456 becomes "3723.46".
    out << seconds;
    return out.str();
}

// Splits "START-END" into its two times.
bool parseSpan(const std::string& span, GivenSegment& segment, std::string& error)
{
    // Times carry no sign, so the first dash is the separator. In "-1-3" the start is therefore
    // empty and is refused as unreadable.
    size_t dash = span.find('-');
    if (dash == std::string::npos) {
        error = segment.text + ": expected START-END";
        return false;
    }
    std::string startText = span.substr(0, dash);
    std::string endText = span.substr(dash + 1);
    std::optional<double> start = SegmentOptions::parseTime(startText);
    std::optional<double> end = SegmentOptions::parseTime(endText);
    if (!start || !end) {
        error = segment.text + ": unreadable time \"" + (!start ? startText : endText) + "\" (seconds or hh:mm:ss.ff)";
        return false;
    }
    // A span of no length is refused too. The segment's times are set only after this test.
    if (*end <= *start) {
        error = segment.text + ": the end must lie after the start";
        return false;
    }
    segment.start = *start;
    segment.end = *end;
    return true;
}

bool parseSlow(const std::string& value, GivenSegment& segment, std::string& error)
{
    // Times may contain colons themselves, so the last one separates the rate: "0:02-0:04:x1/2"
    // splits into "0:02-0:04" and "x1/2".
    size_t colon = value.rfind(':');
    if (colon == std::string::npos) {
        error = segment.text + ": expected START-END:RATE";
        return false;
    }
    std::string rateText = value.substr(colon + 1);
    std::optional<float> rate = SegmentOptions::parseRate(rateText);
    // Rate 1 would change nothing and is refused here, although parseReverse accepts it for a
    // pass.
    if (!rate || *rate == 1.0f) {
        error = segment.text + ": unknown rate \"" + rateText + "\" (use " + kSlowRates + ")";
        return false;
    }
    segment.rate = *rate;
    // The lookup is dereferenced untested because parseRate gives only rates taken from the table.
    // The table's label is stored, not the text typed, so "0.5" and "x1/2" end up alike.
    segment.rateStr = speedrates::forRate(*rate)->label;
    return parseSpan(value.substr(0, colon), segment, error);
}

bool parseReverse(const std::string& value, GivenSegment& segment, std::string& error)
{
    std::string span = value;
    size_t colon = value.rfind(':');
    // A colon starts the pass rates only if a comma follows it, since times have colons but no
    // commas. "0:02-0:04" is thus all span and keeps the default rates, while "2-4:1,0.5,0.5" is
    // cut after the 4.
    if (colon != std::string::npos && value.find(',', colon) != std::string::npos) {
        std::vector<std::string> rates = split(value.substr(colon + 1), ',');
        if (rates.size() != 3) {
            error = segment.text + ": expected three pass rates R1,R2,R3";
            return false;
        }
        for (size_t i = 0; i < 3; ++i) {
            std::optional<float> rate = SegmentOptions::parseRate(rates[i]);
            if (!rate) {
                error =
                    segment.text + ": unknown pass rate \"" + rates[i] + "\" (use x16 ... x1 ... x1/8 or 16 ... 0.125)";
                return false;
            }
            segment.passRates[i] = *rate;
        }
        span = value.substr(0, colon);
    }
    return parseSpan(span, segment, error);
}

} // namespace

Segment GivenSegment::makeSegment() const
{
    if (!isReverse)
        return Segment::speed({start, end}, {rate, rateStr});
    Segment segment = Segment::reverse({start, end});
    // Each pass rate must be one from the rate table, as the lookup's result is used untested;
    // parseReverse and the defaults have to keep to that.
    for (size_t i = 0; i < segment.passes.size(); ++i)
        segment.passes[i] = {passRates[i], speedrates::forRate(passRates[i])->label};
    return segment;
}

bool SegmentOptions::isSegmentOption(const std::string& name)
{
    return name == kSlowOption || name == kReverseOption;
}

std::optional<double> SegmentOptions::parseTime(const std::string& text)
{
    std::vector<std::string> parts = split(text, ':');
    if (parts.empty() || parts.size() > 3)
        return std::nullopt;
    std::optional<double> seconds = parseNumber(parts.back());
    if (!seconds)
        return std::nullopt;
    if (parts.size() == 1)
        return seconds;
    // With minutes present the seconds must stay below 60; on their own they have no such limit,
    // so "90" is valid and "1:90" is not.
    if (*seconds >= 60.0)
        return std::nullopt;
    std::optional<long> minutes = parseDigits(parts[parts.size() - 2]);
    // Minutes are limited only when hours are given: "90:00" is 5400 s, but "1:90:00" is refused.
    if (!minutes || (parts.size() == 3 && *minutes >= 60))
        return std::nullopt;
    long hours = 0;
    if (parts.size() == 3) {
        std::optional<long> h = parseDigits(parts[0]);
        if (!h)
            return std::nullopt;
        hours = *h;
    }
    // For example, "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5 s.
    return static_cast<double>(hours) * 3600.0 + static_cast<double>(*minutes) * 60.0 + *seconds;
}

std::optional<float> SegmentOptions::parseRate(const std::string& text)
{
    if (std::optional<SpeedRate> byLabel = speedrates::forLabel(text))
        return byLabel->rate;
    std::optional<double> number = parseNumber(text);
    if (!number)
        return std::nullopt;
    // The table's own value is returned, not the number typed, so that later lookups by rate find
    // the same entry.
    if (std::optional<SpeedRate> byValue = speedrates::forRate(static_cast<float>(*number)))
        return byValue->rate;
    return std::nullopt;
}

std::optional<GivenSegment> SegmentOptions::parse(const std::string& name, const std::string& value, std::string& error)
{
    GivenSegment segment;
    // Set before parsing, because the helpers begin their error messages with it.
    segment.text = name + " " + value;
    bool ok = false;
    if (name == kSlowOption) {
        ok = parseSlow(value, segment, error);
    } else if (name == kReverseOption) {
        segment.isReverse = true;
        ok = parseReverse(value, segment, error);
    } else {
        error = "unknown segment option " + name;
    }
    if (!ok)
        return std::nullopt;
    return segment;
}

bool SegmentOptions::add(const std::string& name, const std::string& value, std::string& error)
{
    // An unreadable option leaves the options kept so far unchanged.
    std::optional<GivenSegment> segment = parse(name, value, error);
    if (!segment)
        return false;
    given_.push_back(std::move(*segment));
    return true;
}

std::optional<std::vector<Segment>> SegmentOptions::build(double timelineDuration, std::string& error) const
{
    // The rules of the segment list, with the options in the order given.
    std::vector<Segment> list;
    for (const GivenSegment& option : given_)
        list.push_back(option.makeSegment());
    using Kind = segmentrules::ListProblem::Kind;
    // The list still runs parallel to given_, so the index and the other position of a problem
    // lead straight to the wording of the options involved. Sorting before this point would make
    // the message name the wrong ones.
    if (const auto problem = segmentrules::listProblem(list, timelineDuration)) {
        const std::string& text = given_[problem->index].text;
        switch (problem->kind) {
        case Kind::Overlaps: error = text + " overlaps " + given_[problem->other].text; break;
        case Kind::TooShort: error = text + " is shorter than 1/30 s"; break;
        default: error = text + " lies outside the timeline (0-" + formatSeconds(timelineDuration) + " s)"; break;
        }
        return std::nullopt;
    }
    segmentrules::sortByStart(list);
    return list;
}

} // namespace orbalo
