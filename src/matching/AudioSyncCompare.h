#pragma once
// One pair comparison of the synchronisation search: the feature streams of
// two movies (A, the first of the pair, and B), reduced to units of 4 records,
// slid against each other. For every delay index it accumulates the
// similarity of 64-unit windows and picks the best delay with its confidence.
//
// Windows of A start at every 16th unit (a block), windows of B at every
// unit. The delay index of the window pair (a, b) is D = (b - a) + U_A - 64;
// the delay in samples is 256 * (U_A - 64 - D), positive when the common sound
// comes later in A than in B.
//
// The comparison is incremental: the streams are fed slice by slice and each
// evaluation only adds the window pairs the new data completes, so every
// window pair is counted exactly once.
#include "matching/BlockOverlap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbalo {

namespace soundmatch {

class AudioSyncCompare {
public:
    enum class Side { A, B };

    // Sizes are the streams' total input sizes in bytes (records of 16 bytes).
    // Throws std::bad_alloc when the buffers cannot be allocated.
    AudioSyncCompare(int64_t bytesA, int64_t bytesB, uint32_t cpuFeatures);

    // 0, or kErrFeedOverrun / kErrTooShort when feed(side, bytes) would fail.
    int checkFeed(Side side, int64_t bytes) const;
    // Appends records (bytes a multiple of 64, checked by checkFeed) and forms
    // the new units and window coefficients.
    int feed(Side side, const uint8_t* data, int64_t bytes);

    // Search width in samples; 0 means every delay.
    void setSearchWidth(int64_t samples);

    // Brings the score table up to date with the data fed and picks up the
    // best delay (audio_sync_find_best_path_partial + pick_up_result_partial).
    int findBestPathPartial();

    int32_t delaySamples() const { return delay_; }
    float confidence() const { return confidence_; }
    // The value and delay index of the last confident pick-up.
    float bestMean() const { return bestMean_; }
    int64_t bestIndex() const { return bestIndex_; }

    // True when each stream is either fed (nearly) completely or has more
    // than 60 s fed: the pair's result may then be judged final.
    bool readyToJudge() const;

    int64_t fedFrames(Side side) const { return stream(side).fedFrames; }
    int64_t totalFrames(Side side) const { return stream(side).frames; }
    int64_t totalUnits(Side side) const { return stream(side).unitCount; }
    // Entries of the score table: U_A + U_B - 1.
    int64_t delayIndexCount() const { return a_.unitCount + b_.unitCount - 1; }
    // Sum of similarities and number of window pairs of a delay index.
    float scoreSum(int64_t d) const { return scoreSum_[size_t(d)]; }
    int32_t pairCount(int64_t d) const { return pairCount_[size_t(d)]; }

    // Chooses the overlap implementation (tests and benchmarks compare them).
    void setOverlapPath(OverlapPath path);

private:
    struct Stream {
        std::vector<uint8_t> features;   // the records as fed
        std::vector<uint8_t> units;      // 4 records OR-ed
        std::vector<int64_t> bitsBefore; // bitsBefore[u]: set bits in units 0 .. u-1
        std::vector<float> norm;         // window coefficients 1/sqrt(bits), 0 for none
        int64_t frames = 0;              // total records
        int64_t unitCount = 0;           // total units
        int64_t fedFrames = 0;
        int64_t fedUnits = 0;
        int64_t normCount = 0; // coefficients computed so far
    };

    Stream& stream(Side side) { return side == Side::A ? a_ : b_; }
    const Stream& stream(Side side) const { return side == Side::A ? a_ : b_; }
    void compareBlocks(int64_t firstBlock, int64_t endBlock, int64_t bLo, int64_t bHi);
    void pickUpResultPartial();

    Stream a_;
    Stream b_;

    std::vector<float> scoreSum_;
    std::vector<int32_t> pairCount_;
    int64_t searchWidthUnits_ = 0;                // 0: unlimited
    std::array<std::vector<int32_t>, 4> overlap_; // rotating block overlaps, indexed by B start unit
    int64_t comparedUnitsA_ = 0;                  // whole blocks of A whose windows are counted
    int64_t comparedUnitsB_ = 0;

    float bestMean_ = 0.0f;
    int64_t bestIndex_ = 0;
    float confidence_ = 0.0f;
    int32_t delay_ = 0;

    BlockOverlapFunction overlapFn_;
};

} // namespace soundmatch

} // namespace orbalo
