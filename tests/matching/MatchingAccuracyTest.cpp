// Offsets found between synthetic recordings of one scene: analysis and search
// together, as the driver runs them on extracted sound.
#include "SyntheticScene.h"

#include "matching/FeatureStreamSync.h"
#include "matching/QuavelTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scene;

namespace {

// 256 samples at 8000 Hz, or four 64-sample feature records; it also serves as the tolerance for
// the offsets found.
constexpr double kUnitSeconds = 0.032; // one unit of the search

// Four microphones of one 95-second scene, offsets against the first between
// -20 s and +20 s, different gains and lengths, one behind a low-pass.
std::vector<Microphone> microphones(double snrDb)
{
    // Each window must end before the scene does at 95 s (the latest ends at 37 + 55 = 92 s) and
    // must share sound with the others: microphones 2 and 3 overlap least, from 37 s to 49 s.
    // Different noise seeds keep the added noise from matching between recordings.
    return {
        {20.0, 52.0, 1.0, false, snrDb, 11},
        {5.0, 46.0, 0.35, false, snrDb, 12}, // -15 s
        {37.0, 55.0, 1.8, true, snrDb, 13},  // +17 s, low-passed
        {0.0, 49.0, 0.6, false, snrDb, 14},  // -20 s
    };
}

// features[i] is the analysis of mics[i], so one index serves both.
struct Recorded {
    std::vector<Microphone> mics;
    std::vector<std::vector<uint8_t>> features;
};

// Synthesis and analysis run once per noise level and are then shared by the tests. Comparing
// doubles exactly works because callers pass the same literals. A new level may reallocate the
// cache, so a returned reference holds only until then; each test asks once.
const Recorded& recorded(double snrDb)
{
    static std::vector<std::pair<double, Recorded>> cache;
    for (const auto& [snr, r] : cache) {
        if (snr == snrDb) {
            return r;
        }
    }
    // One scene serves both noise levels, so the 10 dB and 20 dB recordings differ only in how
    // strong the noise is.
    static const std::vector<float> sound = makeSceneSound(95.0, 42);
    Recorded r;
    r.mics = microphones(snrDb);
    for (const auto& m : r.mics) {
        r.features.push_back(analyse(record(sound, m)));
    }
    cache.emplace_back(snrDb, std::move(r));
    return cache.back().second;
}

struct Case {
    const char* name;
    double snrDb;
    std::vector<int> streams; // which microphones, the first is the reference
    int searchSeconds;        // 0: every delay
};

class MatchingAccuracy : public testing::TestWithParam<Case> { };

} // namespace

// The reference has no delay of its own, so stream k is found at index k - 1. For streams {0, 1}
// the expected offset is 5 - 20 = -15 s, and reversing them gives +15 s.
TEST_P(MatchingAccuracy, OffsetsWithinOneUnit)
{
    const Case& c = GetParam();
    const Recorded& r = recorded(c.snrDb);
    std::vector<std::vector<uint8_t>> streams;
    for (int i : c.streams) {
        streams.push_back(r.features[size_t(i)]);
    }
    const auto result = quavel::syncFeatureStreams(streams, c.searchSeconds * quavel::kSamplingRate);
    ASSERT_EQ(result.status, 0);
    for (size_t k = 1; k < c.streams.size(); ++k) {
        const double expected = expectedOffset(r.mics[size_t(c.streams[0])], r.mics[size_t(c.streams[k])]);
        const double found = result.delays[k - 1] / double(quavel::kSamplingRate);
        // A score of 0 means no match, so a delay that happened to be right would not be enough.
        EXPECT_NE(result.scores[k - 1], 0.0) << "stream " << k;
        RecordProperty("score" + std::to_string(k), std::to_string(result.scores[k - 1]));
        EXPECT_LE(std::abs(found - expected), kUnitSeconds)
            << "stream " << k << ": found " << found << " s, expected " << expected << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Synthetic, MatchingAccuracy,
    testing::Values(Case{"two_20dB", 20.0, {0, 1}, 0}, Case{"two_reversed_20dB", 20.0, {1, 0}, 0},
                    Case{"two_lowpass_20dB", 20.0, {0, 2}, 0}, Case{"two_range60_20dB", 20.0, {3, 0}, 60},
                    Case{"two_range25_20dB", 20.0, {0, 3}, 25}, Case{"three_20dB", 20.0, {0, 1, 2}, 0},
                    Case{"three_range300_20dB", 20.0, {1, 3, 0}, 300}, Case{"four_20dB", 20.0, {0, 1, 2, 3}, 0},
                    Case{"four_range60_20dB", 20.0, {0, 3, 2, 1}, 60}, Case{"two_10dB", 10.0, {0, 3}, 0},
                    Case{"three_10dB", 10.0, {0, 2, 1}, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Silence is tried as reference and as second stream. The call must still succeed, with the
// missing match shown only by the zero score.
TEST(MatchingAccuracyEdges, SilenceAgainstSoundIsNoMatch)
{
    const Recorded& r = recorded(20.0);
    const std::vector<uint8_t> silence = analyse(std::vector<int16_t>(size_t(40 * kRate), 0));
    for (const auto& streams : {std::vector{silence, r.features[0]}, std::vector{r.features[1], silence}}) {
        const auto result = quavel::syncFeatureStreams(streams, 0);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.scores[0], 0.0);
    }
}
