/*
 * Runs the command-line program as a separate process on WAV files made in a temporary folder, and
 * judges it by its exit code, its printed text and the file it leaves. One test reads the
 * stretched files back and compares their length with the speed; the other goes through wrong
 * arguments and unusable files and checks that no output appears. writeTone makes the input for
 * both.
 */
#include "audio/WavFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace orbalo;

namespace {

using testsupport::cliPath;
using testsupport::runCommand;

// A stereo 16-bit WAV of frames frames at 48000 Hz.
void writeTone(const std::filesystem::path& path, int frames)
{
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    audio::WavFileWriter w;
    ASSERT_TRUE(w.open(path, 2, 48000, 16)) << w.error();
    std::vector<std::int16_t> s(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.029));
        s[2 * i + 1] = static_cast<std::int16_t>(i % 3000);
    }
    ASSERT_TRUE(w.writeFrames(s.data(), frames));
    ASSERT_TRUE(w.finish());
}

TEST(StretchCommandTest, ChangesTheDurationBySpeed)
{
    testsupport::TempDir dir;
    writeTone(dir / "in.wav", 48000);
    struct Case {
        std::string speed;
        double ratio;
    };
    for (const Case& c :
         {Case{"0.5", 2.0}, Case{"2", 0.5}, Case{"4", 0.25}, Case{"16", 1.0 / 16}, Case{"0.125", 8.0}}) {
        SCOPED_TRACE(c.speed);
        const auto out = dir / ("out" + c.speed + ".wav");
        const auto r =
            runCommand({cliPath().string(), "stretch", "--speed", c.speed, (dir / "in.wav").string(), out.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        audio::WavFileReader reader;
        ASSERT_TRUE(reader.open(out)) << reader.error();
        EXPECT_EQ(reader.channels(), 2);
        EXPECT_EQ(reader.sampleRate(), 48000);
        EXPECT_EQ(reader.header().bitsPerSample, 16);
        // The engine keeps back at most two longest periods and a frame of
        // the input's end.
        const double expected = 48000 * c.ratio;
        // At speed 0.5 the expected 96000 frames may be off by 960 + 2432 * 2 = 5824; at 16 the
        // expected 3000 may be off by 30 + 152 = 182.
        EXPECT_NEAR(static_cast<double>(reader.frameCount()), expected, 0.01 * expected + (2 * 960 + 512) * c.ratio)
            << r.output;
    }
}

TEST(StretchCommandTest, ReportsBadArgumentsAndUnreadableInput)
{
    testsupport::TempDir dir;
    writeTone(dir / "in.wav", 1000);
    const std::string cli = cliPath().string();
    const std::string in = (dir / "in.wav").string();
    const std::string out = (dir / "out.wav").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    testsupport::writeFile(dir / "text.wav", "not a sound file, just some text that is long enough");
    {
        audio::WavFileWriter w;
        // The writer accepts 8-bit sound but the stretch command does not, so this file gets past
        // the header parser and fails on its format.
        ASSERT_TRUE(w.open(dir / "eight.wav", 1, 8000, 8));
        ASSERT_TRUE(w.write("\x80\x81\x82\x83", 4));
        ASSERT_TRUE(w.finish());
    }
    // Exit code 64 marks wrong arguments, 1 a file that cannot be read, used or written, and 73 an
    // output that is the input. The speeds 32 and 0.1 lie outside the range on either side.
    const std::vector<Case> cases{
        {{"--speed", "1", in}, 64, "usage"},
        {{in, out}, 64, "--speed is required"},
        {{"--speed", "fast", in, out}, 64, "--speed needs a number"},
        {{"--speed", "32", in, out}, 64, "from 0.125 to 16"},
        {{"--speed", "0.1", in, out}, 64, "from 0.125 to 16"},
        {{"--speed", "1", (dir / "missing.wav").string(), out}, 1, "cannot read"},
        {{"--speed", "1", (dir / "text.wav").string(), out}, 1, "this is not RIFF header"},
        {{"--speed", "1", in, in}, 73, "is the input"},
        {{"--speed", "1", (dir / "eight.wav").string(), out},
         1,
         "unsupported sound format (1 channels, 8000 Hz, 8 bits)"},
        {{"--speed", "1", in, (dir / "no" / "dir" / "out.wav").string()}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{cli, "stretch"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = runCommand(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
    // 1000 frames of 4 bytes follow the 44 header bytes. The case that names in.wav twice is the
    // one that could have overwritten it.
    EXPECT_EQ(testsupport::readFile(dir / "in.wav").size(), 44u + 4000u) << "the input is untouched";

    const auto help = runCommand({cli, "stretch", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: orbalo-cli stretch [--force] --speed S IN.wav OUT.wav"), std::string::npos);
}

} // namespace
