#pragma once
// The five band-pass weightings of the power spectrum used by the feature
// analysis: g_a_bpf[b][k] weights bin k (15.625 Hz wide at 8000 Hz, 512-point
// transform) for k < 256; the rest of each row is 0.
//
// Each row is a smooth bell in frequency peaking near 1.0; its weight is at
// least 0.5 exactly on these bins:
//   band 0:   8 ...  13   (125 ...  203 Hz)
//   band 1:  16 ...  27   (250 ...  422 Hz)
//   band 2:  32 ...  58   (500 ...  906 Hz)
//   band 3:  62 ... 120   (969 ... 1875 Hz)
//   band 4: 124 ... 242   (1938 ... 3781 Hz)
#include "matching/MatchingTypes.h"

#include <array>

namespace orbalo {

namespace soundmatch {

using BandWeightTable = std::array<std::array<float, kFftSize>, kBandCount>;

// The table, made on first use.
const BandWeightTable& g_a_bpf();

// First and last bin with weight >= 0.5 of band b.
int bandFirstBin(int band);
int bandLastBin(int band);

} // namespace soundmatch

} // namespace orbalo
