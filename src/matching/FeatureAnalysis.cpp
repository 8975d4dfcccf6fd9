/*
 * Wraps the pitch detector behind a handle that turns stereo frames into packed lag flags. A
 * handle must be obtained, then initialised, before processing accepts it, and freed at the end;
 * the detector it owns lives exactly as long.
 */
#include "matching/FeatureAnalysis.h"

#include "matching/PitchDetection.h"
#include "matching/MatchingTypes.h"

#include <array>
#include <cstddef>
#include <new>

namespace orbalo {

using namespace soundmatch;

struct FeatureAnalysisHandle {
    PitchDetectionHandle* detector = nullptr;
    // One byte per flag, 256 in all; only the first 128 are packed into a record.
    std::array<uint8_t, kFftSize / 2> flags{};
};

int32_t matchingGetVersion()
{
    constexpr int32_t major = 1, minor = 2, branch = 0;
    return (major << 16) | (minor << 8) | branch;
}

FeatureAnalysisHandle* featureAnalysisGetHandle()
{
    auto* h = new (std::nothrow) FeatureAnalysisHandle;
    if (!h) {
        return nullptr;
    }
    h->detector = pitch_detection_get_handle();
    // A handle never leaves here without a detector, so the other functions check only the handle
    // itself.
    if (!h->detector) {
        delete h;
        return nullptr;
    }
    return h;
}

int featureAnalysisInitHandle(FeatureAnalysisHandle* handle)
{
    if (!handle) {
        return kErrNullHandle;
    }
    return pitch_detection_init(handle->detector);
}

void featureAnalysisFreeHandle(FeatureAnalysisHandle* handle)
{
    if (handle) {
        pitch_detection_free_handle(handle->detector);
        delete handle;
    }
}

namespace {

int answer(FeatureAnalysisHandle* handle, int* out, int value)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!out) {
        return kErrGeneral;
    }
    *out = value;
    return kOk;
}

} // namespace

int featureAnalysisGetFrameSize(FeatureAnalysisHandle* handle, int* frames)
{
    return answer(handle, frames, kFrameSamples);
}

int featureAnalysisGetFrameFeatureSize(FeatureAnalysisHandle* handle, int* bytes)
{
    return answer(handle, bytes, kFeatureBytes);
}

int featureAnalysisGetSamplingRate(FeatureAnalysisHandle* handle, int* rate)
{
    return answer(handle, rate, kSamplingRate);
}

int featureAnalysisProcessing(FeatureAnalysisHandle* handle, int16_t* samples, uint8_t* features)
{
    if (!handle) {
        return kErrNullHandle;
    }
    if (!samples || !features) {
        return kErrNullPointer;
    }
    if (!handle->detector->initialised) {
        return kErrNotInitialised;
    }
    // Mix to mono in place, truncating toward zero.
    for (int i = 0; i < kFrameSamples; ++i) {
        // Writing index i is safe in place because the reads at 2i and 2i + 1 never fall behind
        // it. The 32-bit sum keeps two samples of -32768 from overflowing.
        samples[i] = int16_t((int32_t(samples[2 * i]) + int32_t(samples[2 * i + 1])) / 2);
    }
    pitch_detection(handle->detector, samples, handle->flags.data());
    for (int b = 0; b < kFeatureBytes; ++b) {
        uint8_t byte = 0;
        for (int j = 0; j < 8; ++j) {
            // Relies on flags being 0 or 1. Lag 10 is b = 1, j = 2, so it sets 0x20 in byte 1.
            byte = uint8_t(byte | (handle->flags[std::size_t(8 * b + j)] << (7 - j)));
        }
        features[b] = byte;
    }
    return kOk;
}

} // namespace orbalo
