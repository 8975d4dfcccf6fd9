#pragma once
// The user's settings for preview copies, kept in the user defaults.
#include <cstdint>
#include <optional>
#include <string>

namespace orbalo {

// "auto": copies when the movies need more decoding than this machine does in real
// time; "on": always; "off": never.
enum class PreviewCopyMode { Auto, On, Off };

inline constexpr const char* kPreviewCopiesKey = "PreviewCopies";
inline constexpr const char* kPreviewCopyCacheLimitKey = "PreviewCopyCacheLimit"; // bytes
inline constexpr int64_t kGigabyte = 1024LL * 1024 * 1024;
inline constexpr int64_t kDefaultPreviewCopyCacheLimit = 20 * kGigabyte;
// The limits the cache's limit may take, in whole gigabytes.
inline constexpr int64_t kSmallestPreviewCopyCacheLimit = 1 * kGigabyte;
inline constexpr int64_t kLargestPreviewCopyCacheLimit = 1000 * kGigabyte;

// The mode a setting's text names; Auto for anything else.
PreviewCopyMode previewCopyModeFromText(const std::string& text);
const char* previewCopyModeText(PreviewCopyMode mode);

PreviewCopyMode previewCopyMode();
void setPreviewCopyMode(PreviewCopyMode mode);
// The stored limit as it stands, in bytes (a number too large for 64 bits
// counts as the largest such number); none when unset or not a number.
std::optional<int64_t> storedPreviewCopyCacheLimit();
// The nearest limit allowed: kSmallestPreviewCopyCacheLimit to kLargestPreviewCopyCacheLimit.
int64_t allowedPreviewCopyCacheLimit(int64_t bytes);
// The most the copies may take together: the stored limit brought to the
// nearest allowed one; the default when unset or not a number.
int64_t previewCopyCacheLimit();

} // namespace orbalo
