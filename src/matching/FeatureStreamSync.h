#pragma once
// Runs the synchronisation search over feature streams held in memory, slice
// by slice as the driver feeds them, and stops as soon as every pair is
// settled.
#include <cstdint>
#include <vector>

namespace quavel {

struct FeatureStreamSyncResult {
    int status = 0;              // 0 or the first failing call's code
    std::vector<int32_t> delays; // samples, one per stream after the first
    std::vector<double> scores;  // 0: no match
    int slicesFed = 0;           // rounds of feeding and re-evaluation
    bool settled = false;        // every pair reported done before the data ran out
};

// streams: 2 ... 4 feature streams (16-byte records). searchAreaSamples 0
// searches every delay.
FeatureStreamSyncResult syncFeatureStreams(const std::vector<std::vector<uint8_t>>& streams, int searchAreaSamples);

} // namespace quavel
