/*
 * Feeds generated sound to a TimeStretcher and compares what Convert returns with the input,
 * sample by sample where the result can be predicted exactly. A stretcher is first set up from a
 * WAV header and then converts buffers, in one call or in small chunks through convertAll, keeping
 * its state between calls. At speed 1 the output is the input 17 frames late in whole blocks of
 * 512; at 4 and 8 it is a plain pick of input frames without delay.
 */
#include "audio/TimeStretcher.h"

#include "AudioTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace orbalo;

namespace {

using audiotest::bufferOf;
using audiotest::convertAll;

// Gives each channel values that identify the frame: frame 5 holds 5 on the left and -6 on the
// right. Left is never negative and right always is, so swapped channels show up, and the wrap at
// 20000 keeps both inside 16 bits.
std::vector<std::int16_t> ramp16(int frames)
{
    std::vector<std::int16_t> s(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<std::int16_t>(i % 20000);
        s[2 * i + 1] = static_cast<std::int16_t>(-(i % 20000) - 1);
    }
    return s;
}

TEST(TimeStretcherTest, InitializationAcceptsTheEngineFormatsOnly)
{
    struct Case {
        int channels, rate, bits, tag;
        bool ok;
        int workBytes;
    };
    // The refused rows cover 0 and 9 channels, 7000 and 200000 Hz, and 8 and 12 bits; their
    // workBytes of 0 is not compared.
    const Case cases[] = {
        {2, 48000, 16, 1, true, 2},  {2, 48000, 24, 1, true, 4},   {2, 48000, 32, 1, true, 4},
        {2, 48000, 32, 3, true, 4},  {1, 8000, 64, 3, true, 8},    {2, 48000, 8, 1, false, 0},
        {2, 48000, 12, 1, false, 0}, {0, 48000, 16, 1, false, 0},  {9, 48000, 16, 1, false, 0},
        {2, 7000, 16, 1, false, 0},  {2, 200000, 16, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bits");
        TimeStretcher w;
        const WAV_HEADER h = makeWavHeader(c.channels, c.rate, c.bits, c.tag);
        EXPECT_EQ(w.InitializeWithWavHeader(&h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w.workBytes, c.workBytes);
            EXPECT_EQ(w.outputFrameSize, 1026);
            EXPECT_EQ(w.inputFrameSize, 512);
            // The sample size in the file can differ from the working size: 24-bit sound has
            // fileBytes 3 but workBytes 4.
            EXPECT_EQ(w.fileBytes, c.bits / 8);
        }
    }
}

TEST(TimeStretcherTest, ConvertRefusesWithoutAnEngineOrInput)
{
    TimeStretcher w;
    auto in = bufferOf("abcd", 4);
    std::unique_ptr<BufferInfo> out;
    EXPECT_FALSE(w.Convert(in.get(), &out, 1.0f));
    const WAV_HEADER h = makeWavHeader(2, 48000, 16);
    ASSERT_TRUE(w.InitializeWithWavHeader(&h));
    EXPECT_FALSE(w.Convert(nullptr, &out, 1.0f));
    EXPECT_FALSE(w.Convert(in.get(), nullptr, 1.0f));

    std::vector<std::int16_t> samples = ramp16(2048);
    auto big = bufferOf(samples.data(), samples.size() * 2);
    ::testing::internal::CaptureStderr();
    // Speed 0.1 is refused by the engine call: the code -300 goes to standard error, and out still
    // ends up holding a buffer, of size 0.
    EXPECT_FALSE(w.Convert(big.get(), &out, 0.1f));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error at stretchConvert.(-300).\n");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size, 0);
}

TEST(TimeStretcherTest, EqualSpeedIsTheInputDelayedBySeventeenFrames)
{
    TimeStretcher w;
    const WAV_HEADER h = makeWavHeader(2, 48000, 16);
    ASSERT_TRUE(w.InitializeWithWavHeader(&h));
    const std::vector<std::int16_t> in = ramp16(48000);
    std::vector<std::int16_t> out;
    ASSERT_TRUE(convertAll(w, in, 2, 128, 1.0f, &out));
    // Whole frames of 512 only: the tail that does not fill one stays inside.
    EXPECT_EQ(out.size() % (2 * 512), 0u);
    // 48000 frames hold 93 whole blocks, or 47616 frames, so the bound lets at most one block be
    // missing.
    EXPECT_GE(out.size(), in.size() - 2 * 512);
    for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
        for (int ch = 0; ch < 2; ++ch) {
            const std::int16_t expected = frame < 17 ? 0 : in[2 * (frame - 17) + ch];
            ASSERT_EQ(out[2 * frame + ch], expected) << "frame " << frame;
        }
    }
}

TEST(TimeStretcherTest, FastMotionKeepsEveryFourthWholeFrame)
{
    TimeStretcher w;
    const WAV_HEADER h = makeWavHeader(2, 48000, 16);
    ASSERT_TRUE(w.InitializeWithWavHeader(&h));
    const std::vector<std::int16_t> in = ramp16(4000);
    std::vector<std::int16_t> out;
    ASSERT_TRUE(convertAll(w, in, 2, 128, 4.0f, &out));
    // At speed 4 nothing is held back: 4000 frames give exactly 1000, although 4000 is no multiple
    // of 512. Output frame 3 is input frame 12.
    ASSERT_EQ(out.size(), in.size() / 4);
    for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
        EXPECT_EQ(out[2 * frame], in[2 * 4 * frame]) << "left of frame " << frame;
        EXPECT_EQ(out[2 * frame + 1], in[2 * 4 * frame + 1]) << "right of frame " << frame;
    }
}

// 24-bit samples as 3 bytes each, little-endian.
std::vector<std::uint8_t> pack24(const std::vector<std::int32_t>& values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values) {
        // Each cast keeps the low byte of the shifted value, so -2 is stored as FE FF FF.
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    }
    return bytes;
}

// Undoes pack24 for one sample. FE FF FF join to 16777214; bit 23 is set, so 16777216 is
// subtracted and -2 comes back.
std::int32_t unpack24(const std::uint8_t* p)
{
    std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return (v & 0x800000) ? v - 0x1000000 : v;
}

TEST(TimeStretcherTest, TwentyFourBitSoundStaysThreeBytesASample)
{
    std::vector<std::int32_t> values(2 * 3000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The product modulo 2^24 is shifted to start at -8388608, the lowest 24-bit value. As the
        // multiplier is odd, all 6000 values differ, so a misplaced sample cannot match by
        // accident.
        values[i] = static_cast<std::int32_t>((i * 2654435761u) % 16777216u) - 8388608;
    }
    const std::vector<std::uint8_t> bytes = pack24(values);
    for (float speed : {1.0f, 8.0f}) {
        SCOPED_TRACE(speed);
        TimeStretcher w;
        const WAV_HEADER h = makeWavHeader(2, 48000, 24);
        ASSERT_TRUE(w.InitializeWithWavHeader(&h));
        auto in = bufferOf(bytes.data(), bytes.size());
        std::unique_ptr<BufferInfo> out;
        ASSERT_TRUE(w.Convert(in.get(), &out, speed));
        ASSERT_EQ(out->size % 6, 0);
        const int frames = out->size / 6;
        if (speed == 1.0f) {
            // 3000 input frames fill five blocks; the other 440 are not returned by this single
            // call.
            ASSERT_EQ(frames, 2560) << "five frames of 512";
            for (int f = 17; f < frames; ++f) {
                ASSERT_EQ(unpack24(out->buffer + 6 * f), values[2 * (f - 17)]) << f;
                ASSERT_EQ(unpack24(out->buffer + 6 * f + 3), values[2 * (f - 17) + 1]) << f;
            }
        } else {
            // 3000 / 8 = 375, and there is no delay to skip, so the comparison starts at frame 0.
            ASSERT_EQ(frames, 375);
            for (int f = 0; f < frames; ++f) {
                ASSERT_EQ(unpack24(out->buffer + 6 * f), values[2 * 8 * f]) << f;
                ASSERT_EQ(unpack24(out->buffer + 6 * f + 3), values[2 * 8 * f + 1]) << f;
            }
        }
    }
}

TEST(TimeStretcherTest, OtherSampleFormatsPassUnchangedAtEqualSpeed)
{
    // Two whole blocks of 512, so the output is as long as the input.
    const int frames = 1024;
    struct Case {
        int bits, tag;
    };
    for (const Case c : {Case{32, 3}, Case{64, 3}, Case{32, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, tag " << c.tag);
        std::vector<double> values(frames);
        for (int i = 0; i < frames; ++i) {
            values[i] = 0.6 * std::sin(i * 0.05);
        }
        std::vector<std::uint8_t> bytes(frames * c.bits / 8);
        for (int i = 0; i < frames; ++i) {
            if (c.bits == 64) {
                std::memcpy(bytes.data() + 8 * i, &values[i], 8);
            } else if (c.tag == 3) {
                const float f = static_cast<float>(values[i]);
                std::memcpy(bytes.data() + 4 * i, &f, 4);
            } else {
                const auto v = static_cast<std::int32_t>(values[i] * 2147483647.0);
                std::memcpy(bytes.data() + 4 * i, &v, 4);
            }
        }
        TimeStretcher w;
        const WAV_HEADER h = makeWavHeader(1, 44100, c.bits, c.tag);
        ASSERT_TRUE(w.InitializeWithWavHeader(&h));
        auto in = bufferOf(bytes.data(), bytes.size());
        std::unique_ptr<BufferInfo> out;
        ASSERT_TRUE(w.Convert(in.get(), &out, 1.0f));
        ASSERT_EQ(out->size, static_cast<int>(bytes.size()));
        for (int i = 17; i < frames; ++i) {
            double v;
            if (c.bits == 64) {
                std::memcpy(&v, out->buffer + 8 * i, 8);
            } else if (c.tag == 3) {
                float f;
                std::memcpy(&f, out->buffer + 4 * i, 4);
                v = f;
            } else {
                std::int32_t n;
                std::memcpy(&n, out->buffer + 4 * i, 4);
                v = n / 2147483647.0;
            }
            // Storing a value as float rounds it by up to about 3e-8, so 1e-6 is allowed instead
            // of asking for equality.
            ASSERT_NEAR(v, values[i - 17], 1e-6) << i;
        }
    }
}

TEST(TimeStretcherTest, StateCarriesOverBetweenChunks)
{
    // The same sound converted in one piece or in chunks of 128 frames gives
    // the same output.
    const std::vector<std::int16_t> in = audiotest::stereo16(
        30000, 48000, [](double t) { return audiotest::harmonicTone(180, t); },
        [](double t) { return audiotest::harmonicTone(270, t); });
    for (float speed : {0.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        const WAV_HEADER h = makeWavHeader(2, 48000, 16);
        TimeStretcher whole, chunked;
        ASSERT_TRUE(whole.InitializeWithWavHeader(&h));
        ASSERT_TRUE(chunked.InitializeWithWavHeader(&h));
        std::vector<std::int16_t> a, b;
        ASSERT_TRUE(convertAll(whole, in, 2, 30000, speed, &a));
        ASSERT_TRUE(convertAll(chunked, in, 2, 128, speed, &b));
        // The two runs may end at different points, so their shared beginning is compared; the
        // size check below keeps a nearly empty output from passing.
        const std::size_t common = std::min(a.size(), b.size());
        ASSERT_GT(common, 2 * 10000u);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + common, b.begin()));
    }
}

} // namespace
