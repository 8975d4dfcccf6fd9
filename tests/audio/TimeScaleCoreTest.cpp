#include "audio/DecimationFilters.h"
#include "audio/TimeScaleCore.h"

#include "AudioTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

using namespace orbalo;

namespace {

TEST(TimeScaleCoreTest, ConstantsFollowTheSampleRate)
{
    struct Case {
        float rate;
        int decimation, taps, halfTaps, maxPeriod, minPeriod, ringLength;
        float centre;
    };
    const Case cases[] = {
        {8000, 2, 27, 13, 160, 32, 845, 0.4375f},
        {44100, 4, 35, 17, 880, 176, 2289, 0.203125f},
        {48000, 4, 35, 17, 960, 192, 2449, 0.203125f},
        {96000, 8, 43, 21, 1920, 384, 4373, 0.125f},
        {192000, 16, 87, 43, 3840, 768, 43 + 512 + 7680, 0.0449219f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const TimeScaleConstants k = timeScaleConstantsFor(c.rate);
        EXPECT_EQ(k.decimation, c.decimation);
        EXPECT_EQ(k.taps, c.taps);
        EXPECT_EQ(k.halfTaps, c.halfTaps);
        EXPECT_EQ(k.maxPeriod, c.maxPeriod);
        EXPECT_EQ(k.minPeriod, c.minPeriod);
        EXPECT_EQ(k.ringLength, c.ringLength);
        EXPECT_FLOAT_EQ(k.coefficients[k.halfTaps], c.centre);
        double sum = 0.0;
        for (int i = 0; i < k.taps; ++i) {
            sum += k.coefficients[i];
            EXPECT_FLOAT_EQ(k.coefficients[i], k.coefficients[k.taps - 1 - i]) << "symmetric";
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);

        auto core = std::make_unique<TimeScaleState>();
        ASSERT_EQ(initTimeScale(core.get(), 512, 512, 2, 1, c.rate), 0);
        EXPECT_EQ(core->ringLength, c.ringLength);
        EXPECT_EQ(core->ring[1].size(), static_cast<std::size_t>(c.ringLength));
        EXPECT_EQ(core->analysis.size(), static_cast<std::size_t>(c.ringLength / c.decimation + 1));
        EXPECT_FLOAT_EQ(core->mixWeights[1], 0.5f);
        EXPECT_EQ(core->changeIndex, -1);
        EXPECT_FLOAT_EQ(core->savedSpeed, 1.0f);
    }
    EXPECT_FLOAT_EQ(lpf_coef_deci2[0], -0.00822405f);
    EXPECT_FLOAT_EQ(lpf_coef_deci2[1], -0.00888513f);
    EXPECT_FLOAT_EQ(lpf_coef_deci2[2], 0.00873038f);
}

// A core at 48000 Hz, two channels, fed with a function of the sample index.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(initTimeScale(core.get(), 512, 512, 2, 1, 48000.0f), 0); }

    // Feeds n samples (n <= 512) of f to both channels.
    int feed(int n, float speed, const std::function<float(long)>& f)
    {
        for (int i = 0; i < n; ++i) {
            core->input[0][i] = f(fed + i);
            core->input[1][i] = 0.5f * f(fed + i);
        }
        fed += n;
        return speedControl(core.get(), n, speed);
    }

    std::unique_ptr<TimeScaleState> core = std::make_unique<TimeScaleState>();
    long fed = 0;
};

// A tone with a period of 240 samples (200 Hz) and a slowly falling level,
// so that one period matches the next better than any longer lag does.
float tone240(long i)
{
    const double t = static_cast<double>(i) / 240.0;
    const double level = 1.0 - static_cast<double>(i) / 5000.0;
    return static_cast<float>(
        level * (12000.0 * std::sin(2 * std::numbers::pi * t) + 4000.0 * std::sin(4 * std::numbers::pi * t + 1)));
}

TEST_F(CoreFixture, SilenceUsesTheShortestPeriod)
{
    for (float speed : {0.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        SetUp();
        for (int i = 0; i < 4; ++i) {
            feed(512, speed, [](long) { return 0.0f; });
        }
        EXPECT_EQ(core->period, 192);
    }
}

TEST_F(CoreFixture, SpeedTwoOutputsOnlyTheCrossFadedPeriod)
{
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(feed(512, 2.0f, tone240), 1);
    }
    EXPECT_EQ(core->period, 240);
    // One cycle: 2P consumed, P (the cross-fade) output.
    EXPECT_EQ(core->outFill, 240);
    EXPECT_EQ(core->buffered, 2048 - 480);
}

TEST_F(CoreFixture, SpeedHalfOutputsThePeriodAndItsCrossFadedCopy)
{
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(feed(512, 0.5f, tone240), 1);
    }
    EXPECT_EQ(core->period, 240);
    // One cycle: P consumed, 2P output.
    EXPECT_EQ(core->outFill, 480);
    EXPECT_EQ(core->buffered, 2048 - 240);
    EXPECT_FALSE(core->slowPhase);
}

TEST_F(CoreFixture, EqualSpeedDelaysByHalfTheFilter)
{
    std::vector<float> out;
    for (int call = 0; call < 4; ++call) {
        ASSERT_EQ(feed(512, 1.0f, [](long i) { return static_cast<float>(i % 1000) + 1.0f; }), 1);
        ASSERT_TRUE(core->frameReady);
        out.insert(out.end(), core->output[0].begin(), core->output[0].end());
        core->frameReady = false;
        core->framesSinceInput = 0;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float expected = i < 17 ? 0.0f : static_cast<float>((i - 17) % 1000) + 1.0f;
        ASSERT_EQ(out[i], expected) << i;
    }
}

TEST_F(CoreFixture, NoThirdFrameWithoutNewInput)
{
    // Buffer input at half speed (which waits for two longest periods), then
    // drain at equal speed, taking frames without resetting the count.
    for (int i = 0; i < 4; ++i) {
        feed(512, 0.5f, tone240);
    }
    std::vector<bool> frames;
    for (int call = 0; call < 4; ++call) {
        speedControl(core.get(), 0, 1.0f);
        frames.push_back(core->frameReady);
        core->frameReady = false;
    }
    EXPECT_EQ(frames, (std::vector<bool>{true, true, false, true}));
}

TEST_F(CoreFixture, InputThatWouldOverflowTheRingIsRefused)
{
    for (int i = 0; i < 4; ++i) {
        feed(512, 0.5f, tone240);
    }
    // Keep feeding without draining: the ring holds 2449 positions.
    ASSERT_EQ(feed(512, 0.5f, tone240), 1);
    const int before = core->buffered;
    ASSERT_GT(before + 512 + core->halfTaps, core->ringLength);
    EXPECT_EQ(feed(512, 0.5f, tone240), 0);
    EXPECT_EQ(core->buffered, before);
}

TEST_F(CoreFixture, FindsThePeriodOfATone)
{
    for (int i = 0; i < 4; ++i) {
        feed(512, 1.0f, tone240);
    }
    // Equal speed consumed the input; search a freshly filled analysis.
    SetUp();
    fed = 0;
    for (int i = 0; i < 3; ++i) {
        feed(512, 0.5f, tone240);
    }
    findPeriod(core.get());
    EXPECT_EQ(core->period, 240);
}

TEST_F(CoreFixture, ExactlyRepeatingSoundKeepsItsPeriod)
{
    // A digital tone that repeats bit for bit every 240 samples: once the
    // filter has settled, the windows one period apart match exactly.
    std::vector<float> cycle(240);
    for (int i = 0; i < 240; ++i) {
        cycle[i] = static_cast<float>(std::lround(tone240(i)));
    }
    auto repeating = [&](long i) { return cycle[i % 240]; };
    for (int i = 0; i < 6; ++i) {
        feed(512, 1.0f, repeating);
        core->frameReady = false; // taken
        core->framesSinceInput = 0;
    }
    for (int i = 0; i < 4; ++i) {
        feed(512, 0.5f, repeating);
    }
    EXPECT_EQ(core->period, 240);
}

TEST(OverlapAddTest, CrossFadesFromYToX)
{
    std::vector<float> x(9), y(9), out(9);
    for (int i = 0; i < 9; ++i) {
        x[i] = 100.0f + i;
        y[i] = -50.0f - i;
    }
    overlapAdd(x.data(), y.data(), out.data(), 9);
    EXPECT_FLOAT_EQ(out[0], y[0]);
    EXPECT_FLOAT_EQ(out[8], x[8]);
    EXPECT_FLOAT_EQ(out[4], x[4]) << "odd length: the middle is x";
    // i = 2, j = 6, t = 0.25: p = 0.25 x2 + 0.75 y2, d = 0.25 (x6 - y6).
    EXPECT_FLOAT_EQ(out[2], 0.25f * x[2] + 0.75f * y[2] + 0.25f * (x[6] - y[6]));
    EXPECT_FLOAT_EQ(out[6], 0.75f * x[6] + 0.25f * y[6] + 0.25f * (x[2] - y[2]));

    // In place, as the core uses it.
    std::vector<float> inPlace = x;
    overlapAdd(inPlace.data(), y.data(), inPlace.data(), 9);
    EXPECT_EQ(inPlace, out);

    float one = 7.0f, other = 3.0f, result = 0.0f;
    overlapAdd(&one, &other, &result, 1);
    EXPECT_EQ(result, 7.0f);
}

TEST(OverlapAddTest, LimitsTheCorrectionToTheSampleRange)
{
    // Full-scale periods in opposite phase: the unlimited correction would
    // pass 32767.
    const int n = 64;
    std::vector<float> x(n), y(n), out(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i < n / 2 ? -32768.0f : 32767.0f;
        y[i] = i < n / 2 ? 32767.0f : -32768.0f;
    }
    overlapAdd(x.data(), y.data(), out.data(), n);
    float highest = -1e9f, lowest = 1e9f;
    for (float v : out) {
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    EXPECT_LE(highest, 32767.0f);
    EXPECT_GE(lowest, -32768.0f);
    EXPECT_NEAR(highest, 32767.0f, 1.0f) << "scaled down just to the limit";
}

} // namespace
