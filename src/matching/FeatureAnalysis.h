#pragma once
// The sound-feature analysis: turns 8000 Hz stereo 16-bit PCM, 64 sample
// frames (8 ms) at a time, into one 16-byte feature record per frame. Each
// record is a map of the time lags 0 ... 127 at which the sound's short-time
// autocorrelation, combined over five bands, has a clear peak.
//
// A handle is initialised once and fed the frames of one file in order. Every
// call answers 0 or a code of MatchingTypes.h.
#include <cstdint>

namespace orbalo {

struct FeatureAnalysisHandle;

// The library version, (major << 16) | (minor << 8) | branch: 0x10200.
int32_t matchingGetVersion();

FeatureAnalysisHandle* featureAnalysisGetHandle();
int featureAnalysisInitHandle(FeatureAnalysisHandle* handle);
void featureAnalysisFreeHandle(FeatureAnalysisHandle* handle);

int featureAnalysisGetFrameSize(FeatureAnalysisHandle* handle, int* frames);       // 64
int featureAnalysisGetFrameFeatureSize(FeatureAnalysisHandle* handle, int* bytes); // 16
int featureAnalysisGetSamplingRate(FeatureAnalysisHandle* handle, int* rate);      // 8000

// samples: 64 interleaved stereo frames (128 values; overwritten). features
// receives 16 bytes, lag flag 8b + j in bit 7 - j of byte b.
int featureAnalysisProcessing(FeatureAnalysisHandle* handle, int16_t* samples, uint8_t* features);

} // namespace orbalo
