/*
 * Reads the preview copy settings from the user defaults, stores the mode, and turns whatever is
 * stored into a usable value. Unknown or absent mode text becomes Auto. The cache limit is parsed
 * first and brought into the allowed range afterwards, so storedPreviewCopyCacheLimit() can still
 * answer a number outside it.
 */
#include "previewcopy/PreviewCopySettings.h"

#include "common/UserDefaults.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalo {

PreviewCopyMode previewCopyModeFromText(const std::string& text)
{
    // The match is exact, so "On" gives Auto.
    if (text == "on")
        return PreviewCopyMode::On;
    if (text == "off")
        return PreviewCopyMode::Off;
    return PreviewCopyMode::Auto;
}

const char* previewCopyModeText(PreviewCopyMode mode)
{
    switch (mode) {
    case PreviewCopyMode::On: return "on";
    case PreviewCopyMode::Off: return "off";
    default: return "auto";
    }
}

PreviewCopyMode previewCopyMode()
{
    return previewCopyModeFromText(UserDefaults::stringForKey(kPreviewCopiesKey).value_or("auto"));
}

void setPreviewCopyMode(PreviewCopyMode mode)
{
    UserDefaults::setString(kPreviewCopiesKey, previewCopyModeText(mode));
}

std::optional<int64_t> storedPreviewCopyCacheLimit()
{
    if (auto limit = UserDefaults::integerForKey(kPreviewCopyCacheLimitKey))
        return *limit;
    // A number written out of the 64-bit range ("1e30", thirty digits).
    const auto text = UserDefaults::stringForKey(kPreviewCopyCacheLimitKey);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(*text).trimmed().toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    // Converting a double beyond the 64-bit range is undefined, so both ends are cut off a little
    // inside 2^63, about 9.22e18.
    if (number >= 9.0e18)
        return std::numeric_limits<int64_t>::max();
    if (number <= -9.0e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(number);
}

int64_t allowedPreviewCopyCacheLimit(int64_t bytes)
{
    return std::clamp(bytes, kSmallestPreviewCopyCacheLimit, kLargestPreviewCopyCacheLimit);
}

int64_t previewCopyCacheLimit()
{
    const auto limit = storedPreviewCopyCacheLimit();
    // A stored 0 gives 1 gigabyte, while an unset limit gives 20.
    return limit ? allowedPreviewCopyCacheLimit(*limit) : kDefaultPreviewCopyCacheLimit;
}

} // namespace orbalo
