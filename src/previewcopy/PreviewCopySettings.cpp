#include "previewcopy/PreviewCopySettings.h"

#include "common/UserDefaults.h"

PreviewCopyMode previewCopyModeFromText(const std::string& text)
{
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

int64_t previewCopyCacheLimit()
{
    const auto limit = UserDefaults::integerForKey(kPreviewCopyCacheLimitKey);
    return limit && *limit > 0 ? *limit : kDefaultPreviewCopyCacheLimit;
}
