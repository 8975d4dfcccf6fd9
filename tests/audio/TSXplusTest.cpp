/*
 * Checks the handle-based time-scaling API from outside: argument checks, pitch tables, delay,
 * frame sizes, overflow and the length of key-shifted sound. An engine is created, initialized,
 * optionally given a key, and then driven by repeated TSXplusConvert calls on interleaved 16-bit
 * samples. Tests that feed continuously ask TSXplusGetInputBufferStatus first: on 0 they pass
 * another 512 frames, otherwise they pass none and let the engine work off what it holds. Engines
 * are local to a test, so no stream state carries over.
 */
#include "audio/TSXplus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Lets unique_ptr finalize the engine on every way out of a test, including the early return of a
// failed ASSERT.
struct HandleDeleter {
    void operator()(handle_tsxplus_struct* h) const { TSXplusFinalize(h); }
};
using Handle = std::unique_ptr<handle_tsxplus_struct, HandleDeleter>;

Handle makeEngine(int channels = 2, int format = kTsxFormatInt16, float rate = 48000.0f)
{
    // EXPECT is used because a fatal ASSERT needs a function returning void; the handle is
    // returned even if initialization fails.
    Handle h(TSXplusGetHandle());
    EXPECT_EQ(TSXplusInitialize(h.get(), 512, channels, format, rate), 0);
    return h;
}

TEST(TSXplusTest, InitializeChecksItsArguments)
{
    struct Case {
        const char* name;
        int frameSize, channels, format;
        float rate;
        int result;
    };
    // Each refused row breaks one argument only, so its error code has a single cause. The bad
    // rates sit one step outside the limits, at 7999 and 192001.
    const Case cases[] = {
        {"valid", 512, 2, 1, 48000, 0},
        {"nine channels", 512, 9, 1, 48000, kTsxErrorRange},
        {"no channels", 512, 0, 1, 48000, kTsxErrorRange},
        {"rate too low", 512, 2, 1, 7999, kTsxErrorRange},
        {"rate too high", 512, 2, 1, 192001, kTsxErrorRange},
        {"format 0", 512, 2, 0, 48000, kTsxErrorFormat},
        {"format 6", 512, 2, 6, 48000, kTsxErrorFormat},
        {"no frame", 0, 2, 1, 48000, kTsxErrorFrameSize},
    };
    for (const Case& c : cases) {
        // A fresh engine per row keeps a refused initialization from affecting the next one.
        Handle h(TSXplusGetHandle());
        ASSERT_TRUE(h);
        EXPECT_EQ(TSXplusInitialize(h.get(), c.frameSize, c.channels, c.format, c.rate), c.result) << c.name;
    }
    EXPECT_EQ(TSXplusInitialize(nullptr, 512, 2, 1, 48000), kTsxErrorHandle);
    EXPECT_EQ(TSXplusGetOutputFrameSample(nullptr), kTsxErrorHandle);
    // The temporary engine lives until the end of this statement. The result counts samples per
    // channel, hence the 2 * 1026 values in the stereo output buffers below.
    EXPECT_EQ(TSXplusGetOutputFrameSample(makeEngine().get()), 1026);
    TSXplusFinalize(nullptr);
}

TEST(TSXplusTest, PitchTablesAreReciprocalPowersOfTwo)
{
    EXPECT_FLOAT_EQ(TSXplusSRCRate[12], 1.0f);
    EXPECT_FLOAT_EQ(TSXplusSRCRate[0], 2.0f);
    EXPECT_FLOAT_EQ(TSXplusSRCRate[24], 0.5f);
    // Index 12 is no shift and each step is a twelfth of an octave: index 24 gives 2^(12/12) = 2
    // in the inverse table and 0.5 in the other.
    for (int i = 0; i < 25; ++i) {
        EXPECT_NEAR(TSXplusSRCRate[i] * TSXplusInvSRCRate[i], 1.0f, 1e-6f);
        EXPECT_NEAR(TSXplusInvSRCRate[i], std::pow(2.0f, (i - 12) / 12.0f), 1e-6f);
    }
}

TEST(TSXplusTest, RefusesSpeedsAndKeysOutOfRange)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024, 1000), out(2 * 1026);
    // Starts at -1 so that the 0 expected below can only have been written by the refused call.
    int produced = -1;
    EXPECT_EQ(TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 0.1f), kTsxErrorRange);
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 2.5f), kTsxErrorRange);
    EXPECT_EQ(h->core->buffered, 0) << "nothing was taken";
    // The setter accepts 7 and -7; the range error appears only at the next conversion.
    ASSERT_EQ(TSXplusSetKey(h.get(), 7), 0);
    EXPECT_EQ(TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 1.0f), kTsxErrorRange);
    ASSERT_EQ(TSXplusSetKey(h.get(), -7), 0);
    EXPECT_EQ(TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 1.0f), kTsxErrorRange);
    EXPECT_EQ(TSXplusConvert(nullptr, in.data(), 512, out.data(), &produced, 1.0f), kTsxErrorHandle);
}

TEST(TSXplusTest, EqualSpeedDelaysBySeventeenSamplesInFramesOf512)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(2 * 512 * 6), out(2 * 1026), all;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Left rises and right is its negative, so swapped channels would show. The cast to int
        // keeps the product signed.
        in[i] = static_cast<std::int16_t>((i % 2 ? -1 : 1) * static_cast<int>(i / 2 % 3000));
    }
    for (int call = 0; call < 6; ++call) {
        ASSERT_EQ(TSXplusGetInputBufferStatus(h.get()), 0);
        int produced = 0;
        ASSERT_EQ(TSXplusConvert(h.get(), in.data() + call * 1024, 512, out.data(), &produced, 1.0f), 0);
        ASSERT_EQ(produced, 512);
        all.insert(all.end(), out.begin(), out.begin() + 2 * produced);
    }
    // The first 17 frames are silence, then output frame 17 equals input frame 0. The last 17
    // input frames are still inside the engine and are not compared.
    for (std::size_t frame = 0; frame < all.size() / 2; ++frame) {
        for (int ch = 0; ch < 2; ++ch) {
            const std::int16_t expected = frame < 17 ? 0 : in[2 * (frame - 17) + ch];
            ASSERT_EQ(all[2 * frame + ch], expected) << "frame " << frame << " channel " << ch;
        }
    }
}

TEST(TSXplusTest, FirstChangeGivesOneFrameOf510)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024), out(2 * 1026);
    std::vector<int> sizes;
    // Counts samples across calls, so the sine continues without a jump at frame borders; a call
    // with 0 frames leaves it unchanged.
    long n = 0;
    auto call = [&](int frames, float speed) {
        for (int i = 0; i < frames; ++i, ++n) {
            in[2 * i] = in[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(n * 0.0261));
        }
        int produced = 0;
        EXPECT_EQ(TSXplusConvert(h.get(), in.data(), frames, out.data(), &produced, speed), 0);
        if (produced > 0) {
            sizes.push_back(produced);
        }
    };
    // Slow sound until a few frames have come out.
    while (sizes.size() < 3) {
        call(TSXplusGetInputBufferStatus(h.get()) ? 0 : 512, 0.5f);
    }
    // Drops the slow frames, so that only sizes from the change to equal speed onwards are
    // counted.
    sizes.clear();
    for (int i = 0; i < 12; ++i) {
        call(TSXplusGetInputBufferStatus(h.get()) ? 0 : 512, 1.0f);
    }
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 510), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 512), static_cast<long>(sizes.size()) - 1);
}

TEST(TSXplusTest, InputBeyondTheBufferStatusOverflows)
{
    Handle h = makeEngine();
    std::vector<std::int16_t> in(1024, 100), out(2 * 1026);
    int produced = 0;
    int calls = 0;
    // The call limit ends the loop if the status never leaves 0.
    while (TSXplusGetInputBufferStatus(h.get()) == 0 && calls++ < 10) {
        ASSERT_EQ(TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 0.5f), 0);
    }
    ASSERT_EQ(TSXplusGetInputBufferStatus(h.get()), 1);
    int result = 0;
    // A status of 1 does not mean the next call fails: a few more may still fit, so the loop runs
    // until the first error.
    for (int i = 0; i < 4 && result == 0; ++i) {
        result = TSXplusConvert(h.get(), in.data(), 512, out.data(), &produced, 0.5f);
    }
    EXPECT_EQ(result, kTsxErrorOverflow);
    // The input vector holds just 512 stereo frames, so 513 must be refused before any sample is
    // read.
    EXPECT_EQ(TSXplusConvert(h.get(), in.data(), 513, out.data(), &produced, 0.5f), kTsxErrorOverflow)
        << "more than one frame per call";
}

TEST(TSXplusTest, KeyShiftKeepsTheDuration)
{
    // With one channel, frame counts and value counts are the same.
    Handle h = makeEngine(1);
    ASSERT_EQ(TSXplusSetKey(h.get(), 3), 0);
    std::vector<std::int16_t> in(512), out(1026);
    long fed = 0, produced = 0;
    for (int call = 0; call < 400; ++call) {
        int frames = 0;
        if (TSXplusGetInputBufferStatus(h.get()) == 0) {
            for (int i = 0; i < 512; ++i) {
                in[i] = static_cast<std::int16_t>(8000 * std::sin((fed + i) * 0.03));
            }
            frames = 512;
            fed += 512;
        }
        int n = 0;
        ASSERT_EQ(TSXplusConvert(h.get(), in.data(), frames, out.data(), &n, 1.0f), 0);
        ASSERT_LE(n, 1026);
        produced += n;
    }
    // Input still buffered at the end counts as fed but not produced, which the 3 percent
    // tolerance has to absorb.
    EXPECT_NEAR(static_cast<double>(produced) / fed, 1.0, 0.03);
}

} // namespace
