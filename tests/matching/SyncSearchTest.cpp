// The synchronisation search on feature streams made directly (no analysis):
// its score table, overlap paths, errors and the combining of pair results.
#include "SyntheticScene.h"

#include "matching/AudioSyncCompare.h"
#include "matching/BlockOverlap.h"
#include "matching/CpuFeatures.h"
#include "matching/PairPathCombiner.h"
#include "matching/SyncSearch.h"
#include "matching/MatchingTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace orbalo;

using namespace soundmatch;

namespace {

using HandlePtr = std::unique_ptr<SyncSearchHandle, void (*)(SyncSearchHandle*)>;
// Gives a handle with nothing configured. The stream count has to be set before the sizes, and
// sizes and mode before the initialisation.
HandlePtr makeHandle()
{
    return HandlePtr(syncSearchGetHandle(), syncSearchFreeHandle);
}

} // namespace

// The score table after slice-by-slice feeding equals a direct count of every
// window pair, with and without a search width.
TEST(SyncSearch, IncrementalTableCountsEveryWindowPairOnce)
{
    const size_t framesA = 2560 + 64 * 3, framesB = 1920 + 64;
    const auto a = scene::randomRecords(framesA, 6);
    const auto b = scene::randomRecords(framesB, 7);
    // Joins each four consecutive records into one 16-byte unit by OR, so a flag is set if it
    // occurs in one or more of them. Records left over are dropped: 9 records give 2 units.
    auto units = [](const std::vector<uint8_t>& s) {
        std::vector<uint8_t> u(s.size() / 4 / kFeatureBytes * kFeatureBytes);
        for (size_t i = 0; i < u.size(); ++i) {
            const size_t unit = i / kFeatureBytes, byte = i % kFeatureBytes;
            for (size_t f = 0; f < 4; ++f) {
                u[i] |= s[(unit * 4 + f) * kFeatureBytes + byte];
            }
        }
        return u;
    };
    const auto ua = units(a), ub = units(b);
    const int64_t unitsA = int64_t(ua.size() / 16), unitsB = int64_t(ub.size() / 16);
    auto bits = [](const std::vector<uint8_t>& u, int64_t from, int64_t to) {
        int n = 0;
        for (int64_t i = from * 16; i < to * 16; ++i) {
            n += __builtin_popcount(u[size_t(i)]);
        }
        return n;
    };
    for (int64_t widthUnits : {int64_t(0), int64_t(40)}) {
        SCOPED_TRACE(widthUnits);
        AudioSyncCompare c(int64_t(a.size()), int64_t(b.size()), get_feature_flags_quavel());
        // A unit covers four records of 64 samples each, so 40 units are passed as 10240 samples.
        // A width of 0 leaves the search unlimited.
        c.setSearchWidth(widthUnits * 256);
        // Uneven slices, B ahead of A for a while, then A ahead.
        const int64_t steps[][2] = {{4096, 8192}, {2048, 1024}, {4096, 0}, {1024 * 20, 3072}, {20000, 20000}};
        int64_t fedA = 0, fedB = 0;
        for (const auto& st : steps) {
            // Caps each slice at what is left. The last step asks for 20000 bytes of each stream
            // but feeds 13312 of A and 19456 of B, which completes both.
            const int64_t addA = std::min<int64_t>(st[0], int64_t(a.size()) - fedA);
            const int64_t addB = std::min<int64_t>(st[1], int64_t(b.size()) - fedB);
            if (addA > 0) {
                ASSERT_EQ(c.feed(AudioSyncCompare::Side::A, a.data() + fedA, addA), 0);
                fedA += addA;
            }
            if (addB > 0) {
                ASSERT_EQ(c.feed(AudioSyncCompare::Side::B, b.data() + fedB, addB), 0);
                fedB += addB;
            }
            // Processing after each step makes the table grow across slice borders, where a window
            // pair could be missed or counted twice.
            ASSERT_EQ(c.findBestPathPartial(), 0);
        }
        ASSERT_EQ(fedA, int64_t(a.size()));
        ASSERT_EQ(fedB, int64_t(b.size()));
        std::vector<double> sum(size_t(c.delayIndexCount()), 0.0);
        std::vector<int> count(size_t(c.delayIndexCount()), 0);
        // A's windows start at multiples of 16 units and B's at each unit; both are 64 units long.
        // With 688 units in A and 496 in B that gives 40 starts in A, 0 to 624, and 433 in B, 0 to
        // 432.
        const int64_t lastA = unitsA / 16 * 16;
        for (int64_t wa = 0; wa + 64 <= lastA; wa += 16) {
            for (int64_t wb = 0; wb + 64 <= unitsB; ++wb) {
                if (widthUnits && std::llabs(wb - wa) > widthUnits) {
                    continue;
                }
                // Shifts the delay so that the smallest one gets index 0: wa = 624 and wb = 0 give
                // 0 - 624 + 688 - 64 = 0. Equal starts land on index 624.
                const int64_t d = wb - wa + unitsA - 64;
                ++count[size_t(d)];
                // At a delay of exactly +40 the pair is counted but its score is left out, so the
                // count must be raised before this test. At -40 the pair gives both.
                if (widthUnits && wb - wa == widthUnits) {
                    continue;
                }
                int p = 0;
                for (int m = 0; m < 64; ++m) {
                    for (int k = 0; k < 16; ++k) {
                        p += __builtin_popcount(ua[size_t((wa + m) * 16 + k)] & ub[size_t((wb + m) * 16 + k)]);
                    }
                }
                const int ba = bits(ua, wa, wa + 64), bb = bits(ub, wb, wb + 64);
                // A common bit means both windows have bits, so neither divisor is zero. The score
                // is the overlap over the geometric mean of the bit counts: 50 common bits with
                // 100 and 400 give 50 / 10 / 20 = 0.25.
                if (p > 0) {
                    sum[size_t(d)] += p / std::sqrt(double(ba)) / std::sqrt(double(bb));
                }
            }
        }
        for (int64_t d = 0; d < c.delayIndexCount(); ++d) {
            ASSERT_EQ(c.pairCount(d), count[size_t(d)]) << "delay index " << d;
            ASSERT_NEAR(c.scoreSum(d), sum[size_t(d)], 1e-4 * (1.0 + sum[size_t(d)])) << "delay index " << d;
        }
    }
}

TEST(SyncSearch, OverlapPathsCountTheSameBits)
{
    std::mt19937 rng(8);
    std::vector<uint8_t> block(256), units(16 * 300);
    for (auto& v : block) {
        v = uint8_t(rng());
    }
    for (auto& v : units) {
        v = uint8_t(rng());
    }
    const uint32_t cpu = get_feature_flags_quavel();
    std::vector<int32_t> expected(300, -1);
    // The portable path serves as the reference. It writes one count for each start from 3 up to
    // but not including 285, and start 284 reads units 284 to 299, the last ones in the buffer.
    blockOverlapFunction(OverlapPath::Portable)(block.data(), units.data(), 3, 285, expected.data());
    // Counts start 7 by hand, so that the reference itself is checked and not only the agreement
    // between paths.
    int direct = 0;
    for (int i = 0; i < 256; ++i) {
        direct += __builtin_popcount(block[size_t(i)] & units[size_t(16 * 7 + i)]);
    }
    EXPECT_EQ(expected[7], direct);
    EXPECT_EQ(expected[2], -1); // outside the range: untouched
    EXPECT_EQ(expected[285], -1);
    for (OverlapPath p : {OverlapPath::Popcnt, OverlapPath::Avx2}) {
        if (!overlapPathAvailable(p, cpu)) {
            continue;
        }
        SCOPED_TRACE(overlapPathName(p));
        std::vector<int32_t> got(300, -1);
        blockOverlapFunction(p)(block.data(), units.data(), 3, 285, got.data());
        // The whole vectors are compared, so a path that writes outside its range is caught by the
        // -1 values there.
        EXPECT_EQ(got, expected);
    }
}

TEST(SyncSearch, ConfigurationErrors)
{
    EXPECT_EQ(syncSearchSetNumStream(nullptr, 2), kErrNullHandle);
    auto h = makeHandle();
    ASSERT_TRUE(h);
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 0, 20000), kErrCountNotSet);
    EXPECT_EQ(syncSearchSetNumStream(h.get(), 1), kErrStreamCount);
    EXPECT_EQ(syncSearchSetNumStream(h.get(), 5), kErrStreamCount);
    EXPECT_EQ(syncSearchSetNumStream(h.get(), 2), 0);
    EXPECT_EQ(syncSearchSetSyncMode(h.get(), 2), kErrSyncMode);
    // Both sizes and mode are missing here, and the sizes are reported first; the mode turns up
    // below once the sizes are set.
    EXPECT_EQ(syncSearchInitHandle(h.get()), kErrSizeNotSet);
    // 10240 bytes is the least a stream may have. A negative size gets a different error from a
    // short one.
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 0, 10239), kErrTooShort);
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 0, -16), kErrFeedSize);
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 2, 20000), kErrStreamIndex);
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 0, 10240), 0);
    EXPECT_EQ(syncSearchSetInputSize(h.get(), 1, 20480), 0);
    EXPECT_EQ(syncSearchInitHandle(h.get()), kErrSyncMode); // mode never set
    EXPECT_EQ(syncSearchSetSyncMode(h.get(), 0), 0);
    EXPECT_EQ(syncSearchSetSearchArea(h.get(), 0), kErrNullPointer);
    EXPECT_EQ(syncSearchInitHandle(h.get()), 0);
    int n = 0;
    EXPECT_EQ(syncSearchGetFeedSize(h.get(), &n), 0);
    EXPECT_EQ(n, 16384);
    EXPECT_EQ(syncSearchGetFeedUnitSize(h.get(), &n), 0);
    EXPECT_EQ(n, 64);
    EXPECT_EQ(syncSearchGetMaxNumResult(h.get(), &n), 0);
    EXPECT_EQ(n, 20);
    EXPECT_EQ(syncSearchGetNumPair(h.get(), nullptr), kErrNullPointer);
}

TEST(SyncSearch, FeedingErrors)
{
    auto h = makeHandle();
    ASSERT_EQ(syncSearchSetNumStream(h.get(), 3), 0);
    ASSERT_EQ(syncSearchSetSyncMode(h.get(), 0), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(syncSearchSetInputSize(h.get(), i, 10240), 0);
    }
    std::vector<uint8_t> data(20480, 0x11);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 4096), kErrSizeNotSet); // not initialised
    ASSERT_EQ(syncSearchInitHandle(h.get()), 0);
    int pairs = 0;
    EXPECT_EQ(syncSearchGetNumPair(h.get(), &pairs), 0);
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 100), kErrFeedSize);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 0), kErrFeedSize);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 3, data.data(), 64), kErrStreamIndex);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, nullptr, 64), kErrNullPointer);
    // A first slice of 1024 bytes is too short although it is a whole number of 64-byte units;
    // 4096 bytes are accepted below.
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 1024), kErrTooShort); // 16 units first
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 10304), kErrFeedOverrun);
    EXPECT_EQ(syncSearchPartialProcessingPair(h.get(), 0), kErrTooShort); // nothing fed yet
    // The refused calls above must have taken nothing in: 4096 + 6144 = 10240 fills the stream
    // exactly, and one more unit is an overrun.
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 4096), 0);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 6144), 0);
    EXPECT_EQ(syncSearchFeedInputData(h.get(), 0, data.data(), 64), kErrFeedOverrun);
    EXPECT_EQ(syncSearchPartialProcessingPair(h.get(), 3), kErrPairIndex);
    EXPECT_EQ(syncSearchPartialProcessingPair(h.get(), 0), kErrTooShort); // stream 1 not fed
    int done = -1;
    EXPECT_EQ(syncSearchGetProcessingStatus(h.get(), &done), 0);
    EXPECT_EQ(done, 0);
    int32_t delays[2];
    double scores[2], conf[2];
    // 21 is above the largest result count of 20 and must be refused before anything is written,
    // as the arrays hold two.
    EXPECT_EQ(syncSearchGetResultMulti(h.get(), 21, delays, scores, conf), kErrNullPointer);
    // Results can be asked for before a pair has been processed; a confidence of -1 and a score of
    // 0 then stand in them.
    EXPECT_EQ(syncSearchGetResultMulti(h.get(), 2, delays, scores, conf), 0);
    EXPECT_EQ(conf[0], -1.0);
    EXPECT_EQ(scores[1], 0.0);
}

// One combination to try: pairs follows the order given above the instantiation, and expected has
// one entry for each stream after the first.
struct CombineCase {
    const char* name;
    int streams;
    std::vector<PairResult> pairs;
    std::vector<StreamResult> expected;
};

class PairCombination : public testing::TestWithParam<CombineCase> { };

// A path through another stream adds or subtracts delays and is as strong as its weaker link. In
// three_via_one stream 2 gets 100 + 200 = 300 and min(2.0, 1.5) = 1.5; in three_cap_shared stream
// 1 gets 280 - 200 = 80 and min(3.0, 2.5) = 2.5. With no path at all, three_none expects delay 0
// and score 0, while two_unmatched keeps its delay of 500.
TEST_P(PairCombination, PrefersStrongerPaths)
{
    const auto& c = GetParam();
    const auto got = combinePairResults(c.streams, c.pairs);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].delay, c.expected[i].delay) << "stream " << i + 1;
        EXPECT_FLOAT_EQ(float(got[i].score), float(c.expected[i].score)) << "stream " << i + 1;
    }
}

// Pairs: 3 streams (0,1) (0,2) (1,2); 4 streams (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
INSTANTIATE_TEST_SUITE_P(
    SyncSearch, PairCombination,
    testing::Values(CombineCase{"two", 2, {{500, 1.5f}}, {{500, 1.5}}},
                    CombineCase{"two_unmatched", 2, {{500, 0.0f}}, {{500, 0.0}}},
                    CombineCase{"three_direct", 3, {{100, 2.0f}, {300, 1.8f}, {200, 1.2f}}, {{100, 2.0}, {300, 1.8}}},
                    // s(0,2) = 0: stream 2 goes through stream 1.
                    CombineCase{"three_via_one", 3, {{100, 2.0f}, {999, 0.0f}, {200, 1.5f}}, {{100, 2.0}, {300, 1.5}}},
                    // Stream 2's direct score is capped by stream 1's (k0), so the path via 1 wins.
                    CombineCase{
                        "three_cap_shared", 3, {{100, 1.2f}, {280, 3.0f}, {200, 2.5f}}, {{80, 2.5}, {280, 1.2}}},
                    CombineCase{"three_none", 3, {{100, 0.0f}, {300, 0.0f}, {200, 1.5f}}, {{0, 0.0}, {0, 0.0}}},
                    CombineCase{"four_direct",
                                4,
                                {{100, 3.0f}, {200, 3.0f}, {300, 3.0f}, {100, 1.2f}, {200, 1.2f}, {100, 1.2f}},
                                {{100, 3.0}, {200, 3.0}, {300, 3.0}}},
                    CombineCase{"four_indirect",
                                4,
                                {{100, 0.0f}, {200, 2.0f}, {300, 1.5f}, {100, 2.5f}, {200, 1.9f}, {100, 1.7f}},
                                // stream 1: via 2 = 200 - 100 (min 2.0); via 3 = 300 - 200 (min 1.5) not higher.
                                {{100, 2.0}, {200, 2.0}, {300, 1.5}}}),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });
