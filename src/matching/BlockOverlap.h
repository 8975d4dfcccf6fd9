#pragma once
// The overlap count at the heart of the synchronisation search: the number of
// bits two runs of 16 units (16 x 16 bytes) have in common, for one block of
// the first stream against every start unit of the second stream in a range.
//
// Three implementations count exactly the same bits: a portable one, one with
// the processor's population-count instruction and one with 256-bit vectors.
#include <cstdint>

namespace orbalo {

namespace soundmatch {

// out[x] = popcount(block[0 .. 255] AND units[16x .. 16x + 255]) for every x in
// [xFirst, xEnd). block holds 16 units, units the second stream's units; out is
// indexed by x.
using BlockOverlapFunction = void (*)(const uint8_t* block, const uint8_t* units, int64_t xFirst, int64_t xEnd,
                                      int32_t* out);

enum class OverlapPath { Portable, Popcnt, Avx2 };

// The implementation of one path. Paths the processor does not offer must not
// be called (see overlapPathAvailable).
BlockOverlapFunction blockOverlapFunction(OverlapPath path);

// True when this processor can run the path (from get_feature_flags_quavel bits).
bool overlapPathAvailable(OverlapPath path, uint32_t cpuFeatures);

// The fastest path the feature flags allow.
OverlapPath bestOverlapPath(uint32_t cpuFeatures);

const char* overlapPathName(OverlapPath path);

// Population count of a 16-byte unit.
int unitBitCount(const uint8_t* unit);

} // namespace soundmatch

} // namespace orbalo
