#pragma once
// The user's settings as one value: the units, the export format, the preview
// copies and the size their cache may take. Read from and written to the user
// defaults under the keys the rest of the program reads.
#include "previewcopy/PreviewCopySettings.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orbalo {

namespace usersettings {

// The rows of the export formats (ORBExportSetting); the last is the draft.
inline constexpr int kExportFormats = 4;
inline constexpr int kDraftFormat = kExportFormats - 1;

struct Values {
    bool metric = true;      // km/h and km, otherwise mph and miles
    int64_t exportRow = 0;   // 0 to 3 (3: the draft)
    PreviewCopyMode previewCopies = PreviewCopyMode::Auto;
    int64_t cacheLimitBytes = kDefaultPreviewCopyCacheLimit;

    bool operator==(const Values& other) const = default;
};

// The stored values. The units default to the locale's; an export value
// outside 0 to 2 is shown as previousExportRow (the rows do not change).
Values load(int64_t previousExportRow = 0);
// The stored cache limit in bytes when it lies outside the limits allowed
// (kSmallestPreviewCopyCacheLimit to kLargestPreviewCopyCacheLimit): load()
// and the preview copies then take the nearest allowed limit. None otherwise.
std::optional<int64_t> cacheLimitOutOfRange();
// Stores every value at once: "ORBSpeedSettingDisplay" 1 or 0, "ORBExportSetting"
// the row, "PreviewCopies" "auto"/"on"/"off", "PreviewCopyCacheLimit" in bytes
// (the nearest allowed limit).
void save(const Values& values);

// Bytes the preview copies take now, and emptying their cache (copies are
// made again when needed).
int64_t previewCopyCacheBytes();
void emptyPreviewCopyCache();

// The export format's title for a row ("MPEG-4 AVC/H.264 1920 x 1080 50p/60p 25Mbps").
QString exportFormatTitle(int row);

} // namespace usersettings

} // namespace orbalo
