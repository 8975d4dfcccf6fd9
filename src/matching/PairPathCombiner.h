#pragma once
// Combines the pair results of the synchronisation search into one delay per
// stream after the first, preferring an indirect path through other streams
// when its score is higher than the direct pair's.
#include <cstdint>
#include <vector>

namespace orbalo {

namespace soundmatch {

struct PairResult {
    int32_t delay = 0;  // samples, d(i, j): positive when the sound comes later in stream i
    float score = 0.0f; // the pair's confidence, 0 when it has none
};

struct StreamResult {
    int32_t delay = 0;
    double score = 0.0;
};

// pairs holds every pair (i < j) of streams in the order (0,1), (0,2), ...,
// (1,2), ... as made for mode 0 with streamCount streams (2 ... 4).
std::vector<StreamResult> combinePairResults(int streamCount, const std::vector<PairResult>& pairs);

} // namespace soundmatch

} // namespace orbalo
