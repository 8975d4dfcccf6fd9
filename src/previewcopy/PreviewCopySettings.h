#pragma once
// The user's settings for preview copies, kept in the user defaults.
#include <cstdint>
#include <string>

// "auto": copies when the movies need more decoding than this machine does in real
// time; "on": always; "off": never.
enum class PreviewCopyMode { Auto, On, Off };

inline constexpr const char* kPreviewCopiesKey = "PreviewCopies";
inline constexpr const char* kPreviewCopyCacheLimitKey = "PreviewCopyCacheLimit"; // bytes
inline constexpr int64_t kDefaultPreviewCopyCacheLimit = 20LL * 1024 * 1024 * 1024;

// The mode a setting's text names; Auto for anything else.
PreviewCopyMode previewCopyModeFromText(const std::string& text);
const char* previewCopyModeText(PreviewCopyMode mode);

PreviewCopyMode previewCopyMode();
void setPreviewCopyMode(PreviewCopyMode mode);
// The most the copies may take together; the default when unset or not a positive number.
int64_t previewCopyCacheLimit();
