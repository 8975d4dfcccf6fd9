/*
 * Checks reading of sound files against sounds made by ffmpeg whose contents are known in advance.
 * The files are made once for the suite, and the tests open them afresh. Lengths are found by
 * reading to the end in small blocks, in the client format set at that moment, while a ramp signal
 * lets single samples prove the position.
 */
#include "media/AudioFile.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orbalo;

using media::AudioFile;
using media::PcmDescription;
using media::PcmFormat;
namespace fs = std::filesystem;

namespace {

class AudioFileTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        // A ramp, so that sample values tell positions: sample i of channel 0 is i mod 32768.
        testsupport::ffmpeg({"-f", "lavfi", "-i",
                             "aevalsrc=exprs='mod(n\\,32768)/32768|mod(n\\,32768)/32768':s=48000:d=2", "-c:a",
                             "pcm_s16le", (*dir / "ramp.wav").string()});
        testsupport::ffmpeg(
            {"-f", "lavfi", "-i", "sine=f=300:r=44100:d=1.5", "-c:a", "pcm_f32le", (*dir / "mono.wav").string()});
        // One recipe is changed step by step, so order matters: the container goes back to mp4
        // before the sound is dropped, and silent.mp4 then lacks only the audio track of
        // movie.mp4.
        mediatest::MovieRecipe movie;
        movie.seconds = 1;
        movie.width = 160;
        movie.height = 96;
        mediatest::makeCounterMovie(*dir / "movie.mp4", movie);
        movie.container = "mov";
        mediatest::makeCounterMovie(*dir / "movie.mov", movie);
        movie.container = "mp4";
        movie.audio = false;
        mediatest::makeCounterMovie(*dir / "silent.mp4", movie);
    }
    // Returns frames, not bytes, from the current position to the end. The buffer is sized from
    // the client format, so setClientFormat has to come before this call.
    static int64_t readAll(AudioFile& f, std::vector<uint8_t>* bytes = nullptr)
    {
        std::vector<uint8_t> buf(128 * static_cast<size_t>(f.clientFormat().bytesPerFrame()));
        int64_t total = 0;
        for (;;) {
            int64_t n = f.read(buf.data(), 128);
            EXPECT_GE(n, 0);
            if (n <= 0)
                return total;
            // A block may be short, so only the n frames just read are appended.
            if (bytes)
                bytes->insert(bytes->end(), buf.begin(), buf.begin() + n * f.clientFormat().bytesPerFrame());
            total += n;
        }
    }
};

} // namespace

TEST_F(AudioFileTest, ReadsLinearPcmInItsOwnFormat)
{
    auto f = AudioFile::openForReading((*dir / "ramp.wav").string());
    ASSERT_TRUE(f);
    PcmDescription file = f->fileFormat();
    EXPECT_TRUE(file.isLinearPcm);
    EXPECT_EQ(file.bitsPerSample, 16);
    EXPECT_EQ(file.sampleRate, 48000);
    EXPECT_EQ(file.channelCount, 2);
    EXPECT_EQ(f->fileLengthFrames(), 96000);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readAll(*f, &bytes), 96000);
    // A frame is 4 bytes, two channels of 16 bits, low byte first. Frame 40000 is past the first
    // wrap of the ramp and holds 7232.
    auto sample = [&](int64_t frame) { return int16_t(bytes[frame * 4] | (bytes[frame * 4 + 1] << 8)); };
    EXPECT_EQ(sample(1000), 1000);
    EXPECT_EQ(sample(40000), 40000 - 32768);
}

TEST_F(AudioFileTest, SeeksToTheExactFrame)
{
    auto f = AudioFile::openForReading((*dir / "ramp.wav").string());
    ASSERT_TRUE(f);
    // Forward, back to the start, then 10 frames before the end, where the ramp holds 95990 - 2 *
    // 32768 = 30454.
    for (int64_t at : {int64_t(12345), int64_t(0), int64_t(95990)}) {
        ASSERT_TRUE(f->seekToFrame(at));
        int16_t frame[2];
        ASSERT_EQ(f->read(frame, 1), 1);
        EXPECT_EQ(frame[0], int16_t(at % 32768)) << at;
    }
}

TEST_F(AudioFileTest, ConvertsRateAndFillsBothChannelsFromMono)
{
    auto f = AudioFile::openForReading((*dir / "mono.wav").string());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->fileFormat().isLinearPcm);
    EXPECT_EQ(f->fileFormat().bitsPerSample, 32);
    EXPECT_EQ(f->fileFormat().format, PcmFormat::Float32);
    ASSERT_TRUE(f->setClientFormat({8000, 2, PcmFormat::Int16, true, 16}));
    std::vector<uint8_t> bytes;
    int64_t frames = readAll(*f, &bytes);
    // 1.5 s at 8000 Hz is 12000 frames; the margin leaves room for the resampler at the ends.
    EXPECT_NEAR(double(frames), 12000.0, 8.0);
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    for (int64_t i = 0; i < frames; ++i)
        ASSERT_EQ(s[2 * i], s[2 * i + 1]) << i;
}

TEST_F(AudioFileTest, TakesMp4SoundAndRefusesOthers)
{
    auto mp4 = AudioFile::openForReading((*dir / "movie.mp4").string());
    ASSERT_TRUE(mp4);
    EXPECT_FALSE(mp4->fileFormat().isLinearPcm);
    EXPECT_EQ(mp4->fileFormat().format, PcmFormat::Float32);
    // AAC codes sound in blocks of 1024 samples, so the length may be off by about one block.
    EXPECT_NEAR(double(readAll(*mp4)), 48000.0, 1100.0);
    for (const char* name : {"movie.mov", "silent.mp4", "missing.wav"}) {
        std::string error;
        EXPECT_FALSE(AudioFile::openForReading((*dir / name).string(), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    testsupport::writeFile(*dir / "short.wav", "RIFF\x10\0\0\0WAVEfmt ");
    EXPECT_FALSE(AudioFile::openForReading((*dir / "short.wav").string()));
}
