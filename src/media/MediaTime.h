#pragma once
// Times as a value over a time scale (a frame at k x 100 / 2997 s is {k * 100, 2997}),
// and ranges of a start and a duration.
#include <cstdint>

namespace orbalo {

namespace media {

struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 0; // 0 marks an invalid time

    constexpr MediaTime() = default;
    constexpr MediaTime(int64_t v, int32_t scale) : value(v), timescale(scale) { }

    constexpr bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0.0; }

    // Nearest time on the given scale (rounded, not truncated).
    static MediaTime withSeconds(double seconds, int32_t timescale);
    static constexpr MediaTime zero() { return MediaTime(0, 1); }
    static constexpr MediaTime invalid() { return MediaTime(); }

    // The same instant on another scale, rounded to the nearest unit.
    MediaTime convertScale(int32_t newScale) const;

    // Exact comparison across time scales; invalid times compare below every valid one.
    friend int compare(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return compare(a, b) == 0; }
    friend bool operator<(const MediaTime& a, const MediaTime& b) { return compare(a, b) < 0; }
    friend bool operator<=(const MediaTime& a, const MediaTime& b) { return compare(a, b) <= 0; }
    friend bool operator>(const MediaTime& a, const MediaTime& b) { return compare(a, b) > 0; }
    friend bool operator>=(const MediaTime& a, const MediaTime& b) { return compare(a, b) >= 0; }
};

int compare(const MediaTime& a, const MediaTime& b);

struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    MediaTime end() const;
    bool isValid() const { return start.isValid() && duration.isValid() && duration.value >= 0; }
    bool containsTime(const MediaTime& t) const { return t >= start && t < end(); }
};

} // namespace media

} // namespace orbalo
