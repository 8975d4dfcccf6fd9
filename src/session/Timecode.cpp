/*
 * Converts between seconds and timecode parts by way of a whole number of frames, and checks a
 * part typed into a field. An accepted entry comes back as a changed copy, so the timecode shown
 * stays as it was.
 */
#include "session/Timecode.h"

#include "common/Utility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orbalo {

namespace timecode {

Timecode fromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return {};
    // The nearest frame, carried into the seconds: thirty steps of 1/30 s add up
    // to a hair under a second and show as the next second's frame 0.
    const auto frames = static_cast<long long>(std::llround(seconds * kFramesPerSecond));
    // 3725.5 s is 111765 frames: s is 3725, which splits into 1 h, 2 min and 5 s, and the
    // remainder of the division by 30 is frame 15.
    const long long s = frames / kFramesPerSecond;
    Timecode code;
    code.hour = static_cast<int>(s / 3600);
    code.minutes = static_cast<int>((s - 3600LL * code.hour) / 60);
    code.second = static_cast<int>(s - 3600LL * code.hour - 60LL * code.minutes);
    code.frame = static_cast<int>(frames % kFramesPerSecond);
    return code;
}

double toSeconds(const Timecode& code)
{
    return code.hour * 3600.0 + code.minutes * 60.0 + code.second + code.frame / double(kFramesPerSecond);
}

std::string partText(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", std::max(value, 0));
    return text;
}

int partOf(const Timecode& code, Part part)
{
    switch (part) {
    case Part::Hour: return code.hour;
    case Part::Minutes: return code.minutes;
    case Part::Second: return code.second;
    case Part::Frame: return code.frame;
    }
    return 0;
}

std::optional<Timecode> entered(const Timecode& shown, Part part, const std::string& text)
{
    const std::string number = Utility::numericStringFromString(text);
    // The length is checked before the conversion, so strtol sees two characters at most and
    // cannot overflow.
    if (number.empty() || number.size() > 2)
        return std::nullopt;
    const long value = std::strtol(number.c_str(), nullptr, 10);
    // Indexed by the value of Part, so the order must stay that of the enumerators.
    static const int limits[] = {24, 60, 60, kFramesPerSecond};
    // An unchanged value is refused too, so a caller gets a timecode only when something has
    // really changed.
    if (value < 0 || value >= limits[int(part)] || value == partOf(shown, part))
        return std::nullopt;
    Timecode code = shown;
    const int v = static_cast<int>(value);
    switch (part) {
    case Part::Hour: code.hour = v; break;
    case Part::Minutes: code.minutes = v; break;
    case Part::Second: code.second = v; break;
    case Part::Frame: code.frame = v; break;
    }
    return code;
}

} // namespace timecode

} // namespace orbalo
