#pragma once
// A time as hours, minutes, seconds and frames at 30 frames per second, as the
// in-point and out-point fields show it, and the check of a part typed into
// one of those fields.
#include <optional>
#include <string>

namespace orbalo {

struct Timecode {
    int hour = 0;
    int minutes = 0; // 0 ... 59
    int second = 0;  // 0 ... 59
    int frame = 0;   // 0 ... 29, thirtieths of a second

    bool operator==(const Timecode&) const = default;
};

namespace timecode {

inline constexpr int kFramesPerSecond = 30;

// The four parts of a timecode, in the order they are shown.
enum class Part { Hour = 0, Minutes = 1, Second = 2, Frame = 3 };

// The timecode of a time in seconds (negative times are 0). The frame is the
// fraction of a second in thirtieths, rounded to the nearest frame (at most 29),
// so that a typed time shows its own frame again.
Timecode fromSeconds(double seconds);
// hours × 3600 + minutes × 60 + seconds + frames / 30.
double toSeconds(const Timecode& code);

// A part's text: two digits at least, "00" for 0 and below.
std::string partText(int value);
// The value of one part.
int partOf(const Timecode& code, Part part);

// The check of a part typed over the timecode shown: the number at the start
// of the text ("12x" counts as 12), at most two characters, a value from 0 up
// to below the part's limit (24 hours, 60 minutes, 60 seconds, 30 frames) that
// differs from the part shown. Answers the new timecode, or none when the
// entry is refused (the field then shows `shown` again).
std::optional<Timecode> entered(const Timecode& shown, Part part, const std::string& text);

} // namespace timecode

} // namespace orbalo
