#pragma once
// Output settings of an export and the result codes of the export job.
#include "common/Geometry.h"

#include <cstdint>

namespace orbalo {

// Result codes of ExportJob::exportMovie.
enum ExportResultCode : int64_t {
    kExportSucceeded = 0,
    kExportGeneralFailure = 2, // also the starting value and a cancellation
    kExportNotWritable = 3,
    kExportDiskFull = 4,
    kExportSourceMissing = 5,
};

struct ExportOutputSettings {
    Size renderSize{1920, 1080};
    int64_t outBitrate = 14'700'000; // average video bit rate, bits per second
    float frameRate = 2997;          // frames per second x 100
    // A draft: the pictures are read from the movies' preview copies.
    bool draft = false;
    // Every picture decoded in full, also where a movie is shown at half its
    // size or less (for comparing with the pictures decoded with less work).
    bool fullDecode = false;

    // Frames per second (29.97 for 2997).
    double fps() const { return double(frameRate) / 100.0; }
};

// The export setting of a quick draft: 960 x 540 from the preview copies.
inline constexpr int64_t kDraftExportSetting = 3;

// Applies the user's export setting (0 to 3; anything else changes nothing)
// with f, the first movie's nominal frame rate in frames per second (0 without video).
void applyExportSetting(ExportOutputSettings& settings, int64_t setting, float f);

// Bytes the export is expected to need before it starts: the timeline's length
// at 14.7 Mbit/s, whatever the chosen bit rate.
double estimatedExportBytes(double timelineSeconds);

// The writer stops when the output volume's free space falls to this or below.
inline constexpr int64_t kMinimumFreeBytesWhileWriting = 61'249;

} // namespace orbalo
