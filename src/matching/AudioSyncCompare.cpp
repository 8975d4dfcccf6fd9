#include "matching/AudioSyncCompare.h"

#include "matching/MatchingTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orbalo {

namespace soundmatch {
namespace {

constexpr double kFrameSeconds = double(kFrameSamples) / kSamplingRate; // 0.008 s
constexpr double kJudgeSeconds = 60.0;
constexpr int64_t kNearlyFedFrames = 64; // a stream this close to its end counts as fed
// Delay indexes need this many window pairs (+3) to take part in the
// 60-second pick-up: trunc(60 / 0.032 / 16).
constexpr int64_t kEligible60 = int64_t(kJudgeSeconds / (kUnitSamples / double(kSamplingRate)) / kBlockUnits);
constexpr int kStrongMinimum = 121; // delay indexes with a clear mean needed for a confidence
constexpr float kStrongMean = 0.01f;
constexpr double kEligibleShare = 0.4;
constexpr int64_t kRunnerUpDistance = 5; // delay indexes closer than this belong to the best peak
constexpr float kPreferWholeMinute = 0.8f;

} // namespace

AudioSyncCompare::AudioSyncCompare(int64_t bytesA, int64_t bytesB, uint32_t cpuFeatures)
    : overlapFn_(blockOverlapFunction(bestOverlapPath(cpuFeatures)))
{
    for (auto [s, bytes] : {std::pair{&a_, bytesA}, std::pair{&b_, bytesB}}) {
        s->frames = bytes / kFeatureBytes;
        s->unitCount = s->frames / kFramesPerUnit;
        s->features.assign(size_t(bytes), 0);
        s->units.assign(size_t(s->unitCount * kFeatureBytes), 0);
        s->bitsBefore.assign(size_t(s->unitCount + 1), 0);
        s->norm.assign(size_t(std::max<int64_t>(0, s->unitCount - (kWindowUnits - 1))), 0.0f);
    }
    const size_t delays = size_t(std::max<int64_t>(0, delayIndexCount()));
    scoreSum_.assign(delays, 0.0f);
    pairCount_.assign(delays, 0);
    for (auto& o : overlap_) {
        o.assign(size_t(b_.unitCount + kBlockUnits - 1), 0);
    }
}

void AudioSyncCompare::setOverlapPath(OverlapPath path)
{
    overlapFn_ = blockOverlapFunction(path);
}

void AudioSyncCompare::setSearchWidth(int64_t samples)
{
    searchWidthUnits_ = samples > 0 ? samples / kUnitSamples : 0;
}

int AudioSyncCompare::checkFeed(Side side, int64_t bytes) const
{
    const Stream& s = stream(side);
    const int64_t frames = bytes / kFeatureBytes;
    if (frames > s.frames - s.fedFrames) {
        return kErrFeedOverrun;
    }
    if (s.fedUnits == 0 && frames / kFramesPerUnit < kWindowUnits) {
        return kErrTooShort;
    }
    return kOk;
}

int AudioSyncCompare::feed(Side side, const uint8_t* data, int64_t bytes)
{
    if (int rc = checkFeed(side, bytes); rc != kOk) {
        return rc;
    }
    Stream& s = stream(side);
    const int64_t frames = bytes / kFeatureBytes;
    std::memcpy(s.features.data() + s.fedFrames * kFeatureBytes, data, size_t(frames * kFeatureBytes));
    s.fedFrames += frames;

    const int64_t units = s.fedFrames / kFramesPerUnit;
    for (int64_t u = s.fedUnits; u < units; ++u) {
        uint8_t* unit = s.units.data() + u * kFeatureBytes;
        const uint8_t* rec = s.features.data() + u * kFramesPerUnit * kFeatureBytes;
        for (int i = 0; i < kFeatureBytes; ++i) {
            unit[i] = uint8_t(rec[i] | rec[i + 16] | rec[i + 32] | rec[i + 48]);
        }
        s.bitsBefore[size_t(u + 1)] = s.bitsBefore[size_t(u)] + unitBitCount(unit);
    }
    s.fedUnits = units;

    // generate_norm_coef_partial: every window now completely within the fed units.
    for (; s.normCount + kWindowUnits <= s.fedUnits; ++s.normCount) {
        const int64_t bits = s.bitsBefore[size_t(s.normCount + kWindowUnits)] - s.bitsBefore[size_t(s.normCount)];
        s.norm[size_t(s.normCount)] = bits > 0 ? 1.0f / std::sqrt(float(bits)) : 0.0f;
    }
    return kOk;
}

// Counts the window pairs (a, b) with a = 16 (j - 3) for blocks j in
// [firstBlock + 3, endBlock) and b in [bLo, bHi], within the search width.
// Block overlaps O_j[x] (A's block j against B's 16 units from x) are kept for
// the last four blocks; a window pair sums O_{j-3}[b] + O_{j-2}[b+16] +
// O_{j-1}[b+32] + O_j[b+48].
void AudioSyncCompare::compareBlocks(int64_t firstBlock, int64_t endBlock, int64_t bLo, int64_t bHi)
{
    if (bLo > bHi) {
        return;
    }
    const int64_t w = searchWidthUnits_;
    const bool limited = w > 0;
    const int64_t base = a_.unitCount - kWindowUnits; // D = b - a + base
    for (int64_t j = firstBlock; j < endBlock; ++j) {
        const int64_t blockStart = j * kBlockUnits;
        int64_t xLo = bLo;
        int64_t xHi = bHi + 3 * kBlockUnits;
        if (limited) {
            // Every window using block j at shift b - a sees B from x = 16 j + (b - a).
            xLo = std::max(xLo, blockStart - w);
            xHi = std::min(xHi, blockStart + w);
        }
        if (xLo <= xHi) {
            overlapFn_(a_.units.data() + blockStart * kFeatureBytes, b_.units.data(), xLo, xHi + 1,
                       overlap_[size_t(j % 4)].data());
        }
        if (j < firstBlock + 3) {
            continue;
        }
        const int64_t a = blockStart - 3 * kBlockUnits;
        const int32_t* o0 = overlap_[size_t((j - 3) % 4)].data();
        const int32_t* o1 = overlap_[size_t((j - 2) % 4)].data() + kBlockUnits;
        const int32_t* o2 = overlap_[size_t((j - 1) % 4)].data() + 2 * kBlockUnits;
        const int32_t* o3 = overlap_[size_t(j % 4)].data() + 3 * kBlockUnits;
        int64_t lo = bLo;
        int64_t hi = bHi;
        if (limited) {
            lo = std::max(lo, a - w);
            hi = std::min(hi, a + w);
        }
        const float normA = a_.norm[size_t(a)];
        const float* normB = b_.norm.data();
        float* sums = scoreSum_.data() + (base - a);
        int32_t* counts = pairCount_.data() + (base - a);
        for (int64_t b = lo; b <= hi; ++b) {
            ++counts[b];
            // A unit pair at shift +w lies outside the width: its window counts, with no overlap.
            const int32_t overlap = (limited && b - a == w) ? 0 : o0[b] + o1[b] + o2[b] + o3[b];
            if (overlap > 0) {
                sums[b] += float(overlap) * normA * normB[b];
            }
        }
    }
}

int AudioSyncCompare::findBestPathPartial()
{
    if (a_.fedFrames < kWindowUnits * kFramesPerUnit || b_.fedFrames < kWindowUnits * kFramesPerUnit) {
        return kErrTooShort;
    }
    const int64_t targetA = a_.fedUnits / kBlockUnits * kBlockUnits;
    const int64_t targetB = b_.fedUnits;
    if (comparedUnitsA_ > targetA || comparedUnitsB_ > targetB) {
        return kErrRange;
    }
    // New windows of B against every counted window of A.
    if (targetB > comparedUnitsB_ && comparedUnitsA_ >= kWindowUnits) {
        compareBlocks(0, comparedUnitsA_ / kBlockUnits, std::max<int64_t>(0, comparedUnitsB_ - (kWindowUnits - 1)),
                      targetB - kWindowUnits);
    }
    comparedUnitsB_ = targetB;
    // New windows of A against every window of B; the three blocks before the
    // new ones are counted again to complete the first new windows.
    if (targetA > comparedUnitsA_ && targetA >= kWindowUnits) {
        const int64_t firstWindow = std::max<int64_t>(0, comparedUnitsA_ - (kWindowUnits - kBlockUnits));
        compareBlocks(firstWindow / kBlockUnits, targetA / kBlockUnits, 0, targetB - kWindowUnits);
        comparedUnitsA_ = targetA;
    }
    pickUpResultPartial();
    return kOk;
}

void AudioSyncCompare::pickUpResultPartial()
{
    const int64_t lastIndex = a_.unitCount + b_.unitCount - 2 * kWindowUnits;
    if (lastIndex < 0) {
        delay_ = int32_t(kUnitSamples * (a_.unitCount - kWindowUnits));
        confidence_ = 0.0f;
        return;
    }
    int64_t most = 0;
    for (int64_t d = 0; d <= lastIndex; ++d) {
        most = std::max<int64_t>(most, pairCount_[size_t(d)]);
    }
    const double eligibleCount = kEligibleShare * double(most + 3);
    auto mean = [&](int64_t d) { return scoreSum_[size_t(d)] / float(pairCount_[size_t(d)]); };
    auto eligible = [&](int64_t d) { return double(pairCount_[size_t(d)] + 3) >= eligibleCount; };
    auto eligible60 = [&](int64_t d) { return pairCount_[size_t(d)] + 3 >= kEligible60; };

    struct Peak {
        int64_t index = 0;
        float value = 0.0f;
        bool found = false;
    };
    // The first index with the largest mean among the candidates.
    auto bestOf = [&](auto candidate) {
        Peak p;
        for (int64_t d = 0; d <= lastIndex; ++d) {
            if (pairCount_[size_t(d)] > 0 && candidate(d)) {
                const float m = mean(d);
                if (!p.found || m > p.value) {
                    p = {d, m, true};
                }
            }
        }
        return p;
    };
    // The largest mean away from the best peak.
    auto runnerUp = [&](auto candidate, int64_t bestIndex) {
        float value = 0.0f;
        for (int64_t d = 0; d <= lastIndex; ++d) {
            if (pairCount_[size_t(d)] >= 4 && candidate(d) && std::llabs(d - bestIndex) > kRunnerUpDistance) {
                value = std::max(value, mean(d));
            }
        }
        return value;
    };

    const Peak best = bestOf(eligible);
    int strong = 0;
    for (int64_t d = 0; d <= lastIndex; ++d) {
        if (pairCount_[size_t(d)] > 0 && eligible(d) && mean(d) > kStrongMean) {
            ++strong;
        }
    }
    const float second = runnerUp(eligible, best.index);
    const Peak best60 = bestOf(eligible60);
    const float second60 = runnerUp(eligible60, best60.index);

    int64_t chosen = best.index;
    float value = best.value;
    float runner = second;
    if (second != 0.0f && second60 != 0.0f && kPreferWholeMinute * (best60.value / second60) > best.value / second) {
        chosen = best60.index;
        value = best60.value * kPreferWholeMinute;
        runner = second60;
    }
    delay_ = int32_t(kUnitSamples * (a_.unitCount - kWindowUnits - chosen));
    if (strong >= kStrongMinimum) {
        confidence_ = runner != 0.0f ? value / runner : 0.0f;
        bestMean_ = value;
        bestIndex_ = chosen;
    } else {
        confidence_ = 0.0f;
    }
}

bool AudioSyncCompare::readyToJudge() const
{
    auto settled = [](const Stream& s) {
        return s.fedFrames + kNearlyFedFrames > s.frames || double(s.fedFrames) * kFrameSeconds > kJudgeSeconds;
    };
    return settled(a_) && settled(b_);
}

} // namespace soundmatch

} // namespace orbalo
