/*
 * Drives the stretch engine through its handle functions with generated samples and checks return
 * codes, frame sizes and timing. Tests that run for many calls first ask
 * stretchGetInputBufferStatus: on 0 they pass 512 frames, otherwise they pass none, so the engine
 * can work off what it has buffered. stretchConvert writes interleaved samples and reports the
 * number of frames, which may be zero. The engine keeps its input, key and speed history between
 * calls, so each test starts with a fresh handle.
 */
#include "audio/StretchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

using namespace orbalo;

namespace {

// Releases the engine on every way out of a test, including the early return of a failed ASSERT.
struct HandleDeleter {
    void operator()(StretchEngineState* h) const { stretchFinalize(h); }
};
using Handle = std::unique_ptr<StretchEngineState, HandleDeleter>;

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns a handle.
Handle makeEngine(int channels = 2, int format = kStretchFormatInt16, float rate = 48000.0f)
{
    Handle h(stretchGetHandle());
    EXPECT_EQ(stretchInitialize(h.get(), 512, channels, format, rate), 0);
    return h;
}

// Each refused row changes one argument of the valid row, so the code returned can only come from
// that argument. The rates 7999 and 192001 lie just outside the accepted range.
TEST(StretchEngineTest, InitializeChecksItsArguments)
{
    struct Case {
        const char* name;
        int frameSize, channels, format;
        float rate;
        int result;
    };
    const Case cases[] = {
        {"valid", 512, 2, 1, 48000, 0},
        {"nine channels", 512, 9, 1, 48000, kStretchErrorRange},
        {"no channels", 512, 0, 1, 48000, kStretchErrorRange},
        {"rate too low", 512, 2, 1, 7999, kStretchErrorRange},
        {"rate too high", 512, 2, 1, 192001, kStretchErrorRange},
        {"format 0", 512, 2, 0, 48000, kStretchErrorFormat},
        {"format 6", 512, 2, 6, 48000, kStretchErrorFormat},
        {"no frame", 0, 2, 1, 48000, kStretchErrorFrameSize},
    };
    for (const Case& c : cases) {
        Handle h(stretchGetHandle());
        ASSERT_TRUE(h);
        EXPECT_EQ(stretchInitialize(h.get(), c.frameSize, c.channels, c.format, c.rate), c.result) << c.name;
    }
    EXPECT_EQ(stretchInitialize(nullptr, 512, 2, 1, 48000), kStretchErrorHandle);
    EXPECT_EQ(stretchGetOutputFrameSample(nullptr), kStretchErrorHandle);
    // Output buffers in these tests are sized from this number: 1026 frames, times the number of
    // channels.
    EXPECT_EQ(stretchGetOutputFrameSample(makeEngine().get()), 1026);
    stretchFinalize(nullptr);
}

// Entries are semitones around index 12: the inverse rate is 2^((i - 12) / 12), so index 0 holds
// 0.5 there and 2 in kPitchRate.
TEST(StretchEngineTest, PitchTablesAreReciprocalPowersOfTwo)
{
    EXPECT_FLOAT_EQ(kPitchRate[12], 1.0f);
    EXPECT_FLOAT_EQ(kPitchRate[0], 2.0f);
    EXPECT_FLOAT_EQ(kPitchRate[24], 0.5f);
    for (int i = 0; i < 25; ++i) {
        EXPECT_NEAR(kPitchRate[i] * kInversePitchRate[i], 1.0f, 1e-6f);
        EXPECT_NEAR(kInversePitchRate[i], std::pow(2.0f, (i - 12) / 12.0f), 1e-6f);
    }
}

TEST(StretchEngineTest, RefusesSpeedsAndKeysOutOfRange)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024, 1000), out(2 * 1026);
    // Starts at -1 so that the 0 expected below proves that a refused call writes the count.
    int produced = -1;
    EXPECT_EQ(stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 0.1f), kStretchErrorRange);
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 2.5f), kStretchErrorRange);
    EXPECT_EQ(h->core->buffered, 0) << "nothing was taken";
    // Setting a key of 7 succeeds; it is the next conversion that refuses it, even at a valid
    // speed.
    ASSERT_EQ(stretchSetKey(h.get(), 7), 0);
    EXPECT_EQ(stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 1.0f), kStretchErrorRange);
    ASSERT_EQ(stretchSetKey(h.get(), -7), 0);
    EXPECT_EQ(stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 1.0f), kStretchErrorRange);
    EXPECT_EQ(stretchConvert(nullptr, in.data(), 512, out.data(), &produced, 1.0f), kStretchErrorHandle);
}

// At equal speed and without a key shift the samples must pass unchanged, only later: the first
// call returns 17 zero frames followed by input frames 0 to 494. The left channel rises and the
// right one falls, so swapped channels or a shift by one frame would show.
TEST(StretchEngineTest, EqualSpeedDelaysBySeventeenSamplesInFramesOf512)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(2 * 512 * 6), out(2 * 1026), all;
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = static_cast<std::int16_t>((i % 2 ? -1 : 1) * static_cast<int>(i / 2 % 3000));
    }
    for (int call = 0; call < 6; ++call) {
        ASSERT_EQ(stretchGetInputBufferStatus(h.get()), 0);
        int produced = 0;
        ASSERT_EQ(stretchConvert(h.get(), in.data() + call * 1024, 512, out.data(), &produced, 1.0f), 0);
        ASSERT_EQ(produced, 512);
        all.insert(all.end(), out.begin(), out.begin() + 2 * produced);
    }
    for (std::size_t frame = 0; frame < all.size() / 2; ++frame) {
        for (int ch = 0; ch < 2; ++ch) {
            const std::int16_t expected = frame < 17 ? 0 : in[2 * (frame - 17) + ch];
            ASSERT_EQ(all[2 * frame + ch], expected) << "frame " << frame << " channel " << ch;
        }
    }
}

TEST(StretchEngineTest, FirstChangeGivesOneFrameOf510)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024), out(2 * 1026);
    std::vector<int> sizes;
    long n = 0;
    // The counter n runs on across calls, which keeps the sine free of jumps at frame borders.
    // Calls that produce nothing are not recorded.
    auto call = [&](int frames, float speed) {
        for (int i = 0; i < frames; ++i, ++n) {
            in[2 * i] = in[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(n * 0.0261));
        }
        int produced = 0;
        EXPECT_EQ(stretchConvert(h.get(), in.data(), frames, out.data(), &produced, speed), 0);
        if (produced > 0) {
            sizes.push_back(produced);
        }
    };
    // Slow sound until a few frames have come out.
    while (sizes.size() < 3) {
        call(stretchGetInputBufferStatus(h.get()) ? 0 : 512, 0.5f);
    }
    // Frames from the slow part are dropped, so the counts below cover only the output after the
    // change to equal speed.
    sizes.clear();
    for (int i = 0; i < 12; ++i) {
        call(stretchGetInputBufferStatus(h.get()) ? 0 : 512, 1.0f);
    }
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 510), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 512), static_cast<long>(sizes.size()) - 1);
}

// Half speed uses up input more slowly than it arrives, so the buffer fills. The status asks for a
// pause before input is necessarily refused, which is why up to four more frames may be accepted
// before the overflow. Both loops are bounded, so an engine that never fills fails the test
// instead of hanging it.
TEST(StretchEngineTest, InputBeyondTheBufferStatusOverflows)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024, 100), out(2 * 1026);
    int produced = 0;
    int calls = 0;
    while (stretchGetInputBufferStatus(h.get()) == 0 && calls++ < 10) {
        ASSERT_EQ(stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 0.5f), 0);
    }
    ASSERT_EQ(stretchGetInputBufferStatus(h.get()), 1);
    int result = 0;
    for (int i = 0; i < 4 && result == 0; ++i) {
        result = stretchConvert(h.get(), in.data(), 512, out.data(), &produced, 0.5f);
    }
    EXPECT_EQ(result, kStretchErrorOverflow);
    EXPECT_EQ(stretchConvert(h.get(), in.data(), 513, out.data(), &produced, 0.5f), kStretchErrorOverflow)
        << "more than one frame per call";
}

// Shifts the pitch by 3 at equal speed and compares total output with total input. The 3 % margin
// leaves room for input the engine still holds when the loop ends.
TEST(StretchEngineTest, KeyShiftKeepsTheDuration)
{
    Handle h = makeEngine(1);
    ASSERT_EQ(stretchSetKey(h.get(), 3), 0);
    std::vector<std::int16_t> in(512), out(1026);
    long fed = 0, produced = 0;
    for (int call = 0; call < 400; ++call) {
        int frames = 0;
        // The phase counts only frames really fed, so skipped calls leave no gap in the tone.
        if (stretchGetInputBufferStatus(h.get()) == 0) {
            for (int i = 0; i < 512; ++i) {
                in[i] = static_cast<std::int16_t>(8000 * std::sin((fed + i) * 0.03));
            }
            frames = 512;
            fed += 512;
        }
        int n = 0;
        ASSERT_EQ(stretchConvert(h.get(), in.data(), frames, out.data(), &n, 1.0f), 0);
        ASSERT_LE(n, 1026);
        produced += n;
    }
    EXPECT_NEAR(static_cast<double>(produced) / fed, 1.0, 0.03);
}

} // namespace
