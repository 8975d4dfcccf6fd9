// The sound-feature analysis: mixing, flags of known signals, errors.
#include "matching/BandWeights.h"
#include "matching/PitchDetection.h"
#include "matching/FeatureAnalysis.h"
#include "matching/MatchingTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace orbalo;

using namespace soundmatch;

namespace {

using AnaPtr = std::unique_ptr<FeatureAnalysisHandle, void (*)(FeatureAnalysisHandle*)>;

// Hands over an initialised handle that frees itself. The checks use EXPECT because ASSERT leaves
// the function without a value and so cannot stand in one that returns a pointer.
AnaPtr makeAnalyser()
{
    AnaPtr h(featureAnalysisGetHandle(), featureAnalysisFreeHandle);
    EXPECT_TRUE(h);
    EXPECT_EQ(featureAnalysisInitHandle(h.get()), 0);
    return h;
}

// Analyses a mono signal (both channels equal); one record per whole frame.
std::vector<std::array<uint8_t, 16>> analyse(FeatureAnalysisHandle* h, const std::vector<int16_t>& mono)
{
    std::vector<std::array<uint8_t, 16>> out;
    std::array<int16_t, 128> frame{};
    // A tail shorter than 64 samples is dropped: 130 samples give two records and the last two
    // samples are ignored.
    for (size_t start = 0; start + 64 <= mono.size(); start += 64) {
        for (size_t i = 0; i < 64; ++i) {
            // Samples alternate left and right, and equal channels mix to the same value, (v + v)
            // / 2 = v. Both must be written anew for each frame, since the analysis puts its mono
            // mix back into this buffer.
            frame[2 * i] = frame[2 * i + 1] = mono[start + i];
        }
        std::array<uint8_t, 16> rec{};
        EXPECT_EQ(featureAnalysisProcessing(h, frame.data(), rec.data()), 0);
        out.push_back(rec);
    }
    return out;
}

} // namespace

TEST(FeatureAnalysis, VersionAndSizes)
{
    EXPECT_EQ(matchingGetVersion(), 0x10200);
    auto h = makeAnalyser();
    int n = 0;
    EXPECT_EQ(featureAnalysisGetFrameSize(h.get(), &n), 0);
    EXPECT_EQ(n, 64);
    EXPECT_EQ(featureAnalysisGetFrameFeatureSize(h.get(), &n), 0);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(featureAnalysisGetSamplingRate(h.get(), &n), 0);
    EXPECT_EQ(n, 8000);
}

TEST(FeatureAnalysis, Errors)
{
    std::array<int16_t, 128> samples{};
    std::array<uint8_t, 16> rec{};
    int n = 0;
    EXPECT_EQ(featureAnalysisProcessing(nullptr, samples.data(), rec.data()), kErrNullHandle);
    EXPECT_EQ(featureAnalysisInitHandle(nullptr), kErrNullHandle);
    EXPECT_EQ(featureAnalysisGetFrameSize(nullptr, &n), kErrNullHandle);
    featureAnalysisFreeHandle(nullptr);

    AnaPtr fresh(featureAnalysisGetHandle(), featureAnalysisFreeHandle);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(featureAnalysisProcessing(fresh.get(), samples.data(), rec.data()), kErrNotInitialised);
    // A null result pointer gives the general error here, while the null buffers below give
    // kErrNullPointer.
    EXPECT_EQ(featureAnalysisGetFrameSize(fresh.get(), nullptr), kErrGeneral);
    ASSERT_EQ(featureAnalysisInitHandle(fresh.get()), 0);
    EXPECT_EQ(featureAnalysisProcessing(fresh.get(), samples.data(), nullptr), kErrNullPointer);
    EXPECT_EQ(featureAnalysisProcessing(fresh.get(), nullptr, rec.data()), kErrNullPointer);
}

TEST(FeatureAnalysis, MixesToMonoTruncatingTowardZero)
{
    auto h = makeAnalyser();
    std::array<int16_t, 128> samples{};
    samples[0] = 100;
    samples[1] = -101;
    samples[2] = 101;
    samples[3] = 100;
    samples[4] = -32768;
    samples[5] = -32767;
    std::array<uint8_t, 16> rec{};
    ASSERT_EQ(featureAnalysisProcessing(h.get(), samples.data(), rec.data()), 0);
    // The mix comes back at the front of the input buffer, one value per stereo pair. The pairs
    // add up to -1, 201 and -65535, and halving toward zero gives 0, 100 and -32767. Rounding
    // down, as an arithmetic shift does, would give -1 and -32768 for the negative ones, and the
    // last sum needs more than 16 bits.
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[1], 100);
    EXPECT_EQ(samples[2], -32767);
}

TEST(FeatureAnalysis, SilenceGivesEmptyRecords)
{
    auto h = makeAnalyser();
    const auto recs = analyse(h.get(), std::vector<int16_t>(64 * 20, 0));
    for (const auto& r : recs) {
        EXPECT_EQ(r, (std::array<uint8_t, 16>{}));
    }
}

TEST(FeatureAnalysis, ToneOfPeriodEightFlagsEveryEighthLag)
{
    auto h = makeAnalyser();
    std::vector<int16_t> tone(64 * 30);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = int16_t(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 8000.0)));
    }
    const auto recs = analyse(h.get(), tone);
    // A 1000 Hz tone at 8000 samples per second repeats every 8 samples. Each byte holds eight
    // lags with the lowest in its top bit, so 0x80 in byte k means lag 8 * k. Byte 0 is cleared
    // because lag 0 is not flagged.
    std::array<uint8_t, 16> expected;
    expected.fill(0x80);
    expected[0] = 0;
    // The first seven records are left out; at index 7 the analysis has been given 8 * 64 = 512
    // samples.
    for (size_t f = 7; f < recs.size(); ++f) {
        EXPECT_EQ(recs[f], expected) << "frame " << f + 1;
    }
}

TEST(FeatureAnalysis, ToneOfPeriodTwentyFlagsItsMultiples)
{
    // 400 Hz: a peak every 20 lags; the flags sit at or next to 20, 40, ... 120.
    auto h = makeAnalyser();
    std::vector<int16_t> tone(64 * 30);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = int16_t(std::lround(6000.0 * std::sin(2.0 * std::numbers::pi * 400.0 * double(i) / 8000.0)));
    }
    const auto recs = analyse(h.get(), tone);
    const auto& r = recs.back();
    std::vector<int> lags;
    for (int lag = 0; lag < 128; ++lag) {
        // Lag 20 is byte 2 with mask 0x80 >> 4 = 0x08. The multiples end at 120, since 140 lies
        // beyond the record's 128 lags.
        if (r[size_t(lag / 8)] & (0x80 >> (lag % 8))) {
            lags.push_back(lag);
        }
    }
    EXPECT_EQ(lags, (std::vector<int>{20, 40, 60, 80, 100, 120}));
}

TEST(FeatureAnalysis, BandWeightsAreBandPassesOfTheirRanges)
{
    const auto& t = g_a_bpf();
    for (int b = 0; b < kBandCount; ++b) {
        SCOPED_TRACE(b);
        float peak = 0.0f;
        for (int k = 0; k < 256; ++k) {
            const float w = t[size_t(b)][size_t(k)];
            // Comparing the two conditions tests both directions at once: bins in the band, ends
            // included, weigh at least 0.5, and the other bins weigh less.
            EXPECT_EQ(w >= 0.5f, k >= bandFirstBin(b) && k <= bandLastBin(b)) << "bin " << k;
            peak = std::max(peak, w);
        }
        EXPECT_GT(peak, 0.95f);
        EXPECT_LE(peak, 1.0f);
        // Far outside the band (twice its width away) the weight is small.
        const int width = bandLastBin(b) - bandFirstBin(b) + 1;
        // For a band of bins 10 to 14 the width is 5 and bin 5 is tested. Bands that start too
        // near bin 0 have no such bin and skip the test.
        const int far = bandFirstBin(b) - width;
        if (far >= 0) {
            EXPECT_LT(t[size_t(b)][size_t(far)], 0.07f);
        }
        for (int k = 256; k < kFftSize; ++k) {
            EXPECT_EQ(t[size_t(b)][size_t(k)], 0.0f);
        }
    }
}

TEST(FeatureAnalysis, ScalarAndVectorisedTransformsAgree)
{
    // Varied sound analysed through both FFT paths gives (nearly) the same flags.
    std::unique_ptr<PitchDetectionHandle, void (*)(PitchDetectionHandle*)> scalar(pitch_detection_get_handle(),
                                                                                  pitch_detection_free_handle);
    std::unique_ptr<PitchDetectionHandle, void (*)(PitchDetectionHandle*)> vector(pitch_detection_get_handle(),
                                                                                  pitch_detection_free_handle);
    ASSERT_EQ(pitch_detection_init(scalar.get()), 0);
    ASSERT_EQ(pitch_detection_init(vector.get()), 0);
    // The paths are set after the init calls, so the choice made here is the one in force when the
    // analysis runs.
    scalar->vectorised = false;
    if (r_fft_rdx2_make_tbl_sse(512, 9, 2, &vector->sseTable) != 0) {
        GTEST_SKIP() << "no vectorised transform";
    }
    vector->vectorised = true;
    std::array<int16_t, 64> mono{};
    std::array<uint8_t, 256> f1{}, f2{};
    int differing = 0, set = 0;
    uint32_t seed = 5;
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 64; ++i) {
            const double t = (frame * 64 + i) / 8000.0;
            // Unsigned arithmetic wraps, so the generator is well defined and gives the same noise
            // in each run. Its top ten bits minus 512 lie in -512 to 511; with the two tones the
            // sum stays within about 6012 and fits 16 bits.
            seed = seed * 1664525u + 1013904223u;
            mono[size_t(i)] = int16_t(4000 * std::sin(2 * std::numbers::pi * (180 + 40 * std::sin(3 * t)) * t) +
                                      1500 * std::sin(2 * std::numbers::pi * 530 * t) + int(seed >> 22) - 512);
        }
        pitch_detection(scalar.get(), mono.data(), f1.data());
        pitch_detection(vector.get(), mono.data(), f2.data());
        for (int k = 0; k < 256; ++k) {
            set += f1[size_t(k)];
            differing += f1[size_t(k)] != f2[size_t(k)];
        }
    }
    // Asks for enough flags to make the comparison meaningful, as two empty results would also
    // agree. The limit below is a whole-number division, so 1550 flags allow 15 differences.
    EXPECT_GT(set, 1000);
    EXPECT_LE(differing, set / 100);
}
