// orbalo-cli extract, run as a program.
#include "ExtractFixture.h"

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

class ExtractCommandTest : public ExtractTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function only, so this one carries on.
        // The test body is still left out, because gtest has noted the skip.
        ExtractTest::SetUp();
        if (!fs::exists(testsupport::cliPath()))
            GTEST_SKIP() << "orbalo-cli is not built";
    }
    static testsupport::CommandResult cli(std::vector<std::string> args)
    {
        // args is a copy, so putting the program and its subcommand in front leaves the caller's
        // list, such as a row of the case table, unchanged.
        args.insert(args.begin(), {testsupport::cliPath().string(), "extract"});
        return testsupport::runCommand(args);
    }
};

} // namespace

TEST_F(ExtractCommandTest, WritesWholeSoundOrASpan)
{
    const fs::path out = *dir / "cli-whole.wav";
    auto r = cli({file("camera.mov").string(), out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Wav whole = readWav(out);
    EXPECT_EQ(whole.rate, 48000);
    EXPECT_EQ(whole.channels, 2);
    // 2 s at 48000 Hz is 96000 frames; the margin of 1100 leaves room for one AAC frame of 1024.
    EXPECT_NEAR(double(whole.frames), 96000.0, 1100.0);

    const fs::path span = *dir / "cli-span.wav";
    r = cli({"--rate", "8000", "--start", "10", "--end", "20", file("ramp.wav").string(), span.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Wav cut = readWav(span);
    EXPECT_EQ(cut.rate, 8000);
    // 10 s at 8000 Hz is 80000 frames. The 256 allowed on top are two chunks of 128, because a
    // trim works in whole chunks.
    EXPECT_GE(cut.frames, 80000);
    EXPECT_LE(cut.frames, 80000 + 256);
    // Nothing is left in the system's temporary folder or beside the output.
    EXPECT_FALSE(fs::exists(*dir / ".cli-span.wav.part"));
}

TEST_F(ExtractCommandTest, UsageAndFailures)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--help"}, 0},
        {{}, 64},
        {{"--rate", "100", "a", "b"}, 64},
        {{"--start", "5", "--end", "2", "a", "b"}, 64},
        {{"--colour", "a", "b"}, 64},
        {{file("missing.mp4").string(), (*dir / "x.wav").string()}, 1},
        {{file("silent.mp4").string(), (*dir / "x.wav").string()}, 1},
        {{file("ramp.wav").string(), file("ramp.wav").string()}, 73},
        // The 25 s ramp has nothing from 25 s on: no empty file, a refusal.
        {{"--start", "26", file("ramp.wav").string(), (*dir / "x.wav").string()}, 64},
        {{"--start", "30", "--end", "40", file("ramp.wav").string(), (*dir / "x.wav").string()}, 64},
        // Options may follow the files; one nobody knows is still refused.
        {{file("ramp.wav").string(), (*dir / "x.wav").string(), "--colour"}, 64},
    };
    for (const auto& c : cases) {
        auto r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    }
    // The failing rows that name x.wav share it, so one look after the loop covers them together.
    EXPECT_FALSE(fs::exists(*dir / "x.wav"));
    // 25 s of 16-bit stereo at 48000 Hz is about 4.8 MB, so a source emptied by the row that
    // writes onto itself would fall below this limit.
    EXPECT_GT(fs::file_size(file("ramp.wav")), 1000000u); // the source is untouched
}
