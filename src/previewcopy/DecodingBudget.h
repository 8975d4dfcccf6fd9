#pragma once
// Whether the movies of a project need preview copies: when playing them all at
// once needs more decoding than this machine does in real time.
//
//   const auto speed = machineDecodingSpeed(movies.front());   // kept between runs
//   if (needsPreviewCopies(demands, speed, previewCopyMode())) ... make copies ...
#include "previewcopy/PreviewCopySettings.h"

#include <QSize>

#include <string>
#include <vector>

namespace orbalo {

// One movie as the preview plays it.
struct MovieDemand {
    QSize size;           // stored picture size
    double frameRate = 0; // pictures per second
};

struct DecodingSpeed {
    double pixelsPerCpuSecond = 0; // 0: not known (a typical figure is assumed)
    int cores = 1;
};

// Where the measured figure is kept, with the decoder version it was measured with.
inline constexpr const char* kDecodingSpeedKey = "DecodingPixelsPerCpuSecond";
inline constexpr const char* kDecodingSpeedVersionKey = "DecodingSpeedDecoderVersion";

// What a full-HD H.264 picture costs on a typical two-core machine (about 16 ms).
inline constexpr double kTypicalPixelsPerCpuSecond = 1920.0 * 1080.0 / 0.016;

// Auto: whether the movies need more decoding than the cores give in real time, with
// room left for drawing and sound. Up to about one 1080p30 movie per core never needs
// copies, two or more per core always do; in between the measured speed decides.
bool needsPreviewCopies(const std::vector<MovieDemand>& movies, const DecodingSpeed& measured,
                        PreviewCopyMode mode = PreviewCopyMode::Auto);

// This machine's speed: the figure kept in the user defaults for this decoder version,
// else measured on about a second of the movie (and kept). Cores: the hardware's.
DecodingSpeed machineDecodingSpeed(const std::string& sampleMovie);

} // namespace orbalo
