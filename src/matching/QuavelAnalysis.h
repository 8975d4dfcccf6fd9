#pragma once
// The sound-feature analysis: turns 8000 Hz stereo 16-bit PCM, 64 sample
// frames (8 ms) at a time, into one 16-byte feature record per frame. Each
// record is a map of the time lags 0 ... 127 at which the sound's short-time
// autocorrelation, combined over five bands, has a clear peak.
//
// A handle is initialised once and fed the frames of one file in order. Every
// call answers 0 or a code of QuavelTypes.h.
#include <cstdint>

struct QuavelAnaHandle;

// The library version, (major << 16) | (minor << 8) | branch: 0x10200.
int32_t QUAVEL_get_version();

QuavelAnaHandle* QUAVEL_ana_get_handle();
int QUAVEL_ana_init_handle(QuavelAnaHandle* handle);
void QUAVEL_ana_free_handle(QuavelAnaHandle* handle);

int QUAVEL_ana_get_frame_size(QuavelAnaHandle* handle, int* frames);        // 64
int QUAVEL_ana_get_frame_feature_size(QuavelAnaHandle* handle, int* bytes); // 16
int QUAVEL_ana_get_sampling_rate(QuavelAnaHandle* handle, int* rate);       // 8000

// samples: 64 interleaved stereo frames (128 values; overwritten). features
// receives 16 bytes, lag flag 8b + j in bit 7 - j of byte b.
int QUAVEL_ana_processing(QuavelAnaHandle* handle, int16_t* samples, uint8_t* features);
