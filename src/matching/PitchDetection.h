#pragma once
// The per-frame analysis behind the sound features: a map of the time lags
// (1 ... 254 samples) at which the short-time autocorrelation of the sound,
// combined over five frequency bands, has a clear peak.
#include "matching/MatchingTypes.h"

#include "audio/RealFFT.h"

#include <array>
#include <cstdint>

namespace orbalo {

namespace soundmatch {

struct PitchDetectionHandle {
    bool initialised = false;
    int32_t emphasisState = 0;                      // last raw sample seen by the pre-emphasis
    std::array<int32_t, kAnalysisWindow> history{}; // pre-emphasised samples of earlier frames (448 used)
    int32_t frameCount = 0;
    // FFT tables, made at initialisation.
    std::array<float, kFftSize / 2> cosTable{};
    std::array<float, kFftSize / 2> sinTable{};
    FftSseTable sseTable;
    int stages = 0;
    int fftSize = 0;
    uint32_t cpuFeatures = 0;
    bool vectorised = false;
    int frameSamples = kFrameSamples;

    // Working buffers (nothing is allocated per frame).
    std::array<int32_t, kAnalysisWindow> window{};
    std::array<float, kFftSize> spectrum{};
    std::array<float, kFftSize / 2 + 1> power{};
    std::array<float, kFftSize> band{};
    std::array<float, kFftSize> accumulated{};
    std::array<float, kFftSize / 2> average{};
};

// A zero-filled handle, or null.
PitchDetectionHandle* pitch_detection_get_handle();
void pitch_detection_free_handle(PitchDetectionHandle* handle);

// Clears the state, queries the processor and builds the FFT tables.
// 0 or kErrGeneral when the tables cannot be made.
int pitch_detection_init(PitchDetectionHandle* handle);

// Analyses 64 mono samples; flags receives 256 entries of 0 or 1.
void pitch_detection(PitchDetectionHandle* handle, const int16_t* mono, uint8_t* flags);

} // namespace soundmatch

} // namespace orbalo
