// Stretches tones at every rate of the rate table and measures pitch and
// duration of the result.
#include "audio/TimeStretcher.h"

#include "AudioTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orbalo;

namespace {

using namespace audiotest;

constexpr int kRate = 48000;
constexpr float kRates[] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f};

// Long enough that what the engine holds back at the end (at most two
// longest periods of input and one output frame) stays below 1 % of the output.
constexpr int kInputFrames = 216000; // 4.5 s

std::vector<std::int16_t> stretch(const std::vector<std::int16_t>& in, float speed)
{
    TimeStretcher w;
    const WAV_HEADER h = makeWavHeader(2, kRate, 16);
    EXPECT_TRUE(w.InitializeWithWavHeader(&h));
    std::vector<std::int16_t> out;
    EXPECT_TRUE(convertAll(w, in, 2, 128, speed, &out));
    return out;
}

// Above x2 the sound is decimated (every skip-th frame), which raises the
// pitch by the rate; up to x2 the engine keeps it.
double expectedPitchFactor(float speed)
{
    return speed > 2.0f ? speed : 1.0;
}

class PitchTest : public ::testing::TestWithParam<float> { };

TEST_P(PitchTest, HarmonicToneKeepsPitchAndScalesDuration)
{
    const float speed = GetParam();
    const double f0Left = 220.0, f0Right = 330.0;
    const std::vector<std::int16_t> in = stereo16(
        kInputFrames, kRate, [&](double t) { return harmonicTone(f0Left, t); },
        [&](double t) { return harmonicTone(f0Right, t, 0.3); });
    const std::vector<std::int16_t> out = stretch(in, speed);

    const double expectedFrames = kInputFrames / speed;
    EXPECT_NEAR(out.size() / 2.0, expectedFrames, 0.01 * expectedFrames);

    struct Channel {
        int index;
        double f0;
    };
    for (const Channel c : {Channel{0, f0Left}, Channel{1, f0Right}}) {
        const std::vector<double> x = channel(out, 2, c.index);
        const double expectedPeriod = kRate / (c.f0 * expectedPitchFactor(speed));
        // Windows spread over the output, away from its start.
        const std::size_t window = 2048;
        int measured = 0;
        for (int k = 1; k <= 6; ++k) {
            const std::size_t start = x.size() * k / 8;
            const double period = estimatePeriod(x, start, window, expectedPeriod);
            if (period == 0.0 && start + window + 2 * expectedPeriod * 2 >= x.size()) {
                continue; // too close to the end for this window
            }
            ++measured;
            EXPECT_NEAR(period, expectedPeriod, 0.01 * expectedPeriod)
                << "channel " << c.index << " at output frame " << start;
        }
        EXPECT_GE(measured, 4);
    }
}

TEST_P(PitchTest, SweepFollowsTheInputFrequency)
{
    const float speed = GetParam();
    const double f0 = 200.0, f1 = 300.0;
    const double duration = static_cast<double>(kInputFrames) / kRate;
    auto sweep = [&](double t) { return sweepTone(f0, f1, duration, t); };
    const std::vector<std::int16_t> in = stereo16(kInputFrames, kRate, sweep, sweep);
    const std::vector<std::int16_t> out = stretch(in, speed);

    const double expectedFrames = kInputFrames / speed;
    EXPECT_NEAR(out.size() / 2.0, expectedFrames, 0.01 * expectedFrames);

    const std::vector<double> x = channel(out, 2, 1);
    const std::size_t window = 1024;
    for (int k = 1; k <= 6; ++k) {
        const std::size_t start = x.size() * k / 8;
        // The input time this output window shows.
        const double inputTime = (static_cast<double>(start) + window / 2.0) * speed / kRate;
        const double frequency = sweepFrequency(f0, f1, duration, inputTime) * expectedPitchFactor(speed);
        const double expectedPeriod = kRate / frequency;
        // A lag of a few periods only: the frequency moves on.
        const double period = estimatePeriod(x, start, window, expectedPeriod, 100.0);
        EXPECT_NEAR(period, expectedPeriod, 0.01 * expectedPeriod) << "output frame " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRate, PitchTest, ::testing::ValuesIn(kRates), [](const auto& info) {
    const float r = info.param;
    return r >= 1.0f ? "x" + std::to_string(static_cast<int>(r)) : "x1_" + std::to_string(static_cast<int>(1 / r));
});

} // namespace
