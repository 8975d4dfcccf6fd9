// orbalo-cli preview-copy, run as a program.
#include "MediaFixtures.h"

#include "media/MediaAsset.h"

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

class PreviewCopyCommandTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe counter;
        // One second makes the 25 pictures that the first test looks for in the output.
        counter.seconds = 1.0;
        mediatest::makeCounterMovie(*dir / "movie.mp4", counter);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        // The base class may have skipped the test already, so the program is looked for only when
        // it has not.
        if (!IsSkipped() && !fs::exists(testsupport::cliPath()))
            GTEST_SKIP() << "orbalo-cli is not built";
    }
    static testsupport::CommandResult cli(std::vector<std::string> args)
    {
        // Puts the program and its subcommand in front, so tests pass only what follows
        // "preview-copy".
        args.insert(args.begin(), {testsupport::cliPath().string(), "preview-copy"});
        return testsupport::runCommand(args);
    }
};

TEST_F(PreviewCopyCommandTest, MakesTheCopyItIsAskedFor)
{
    const fs::path out = *dir / "copy.mov";
    const auto r =
        cli({"--size", "160x160", "--format", "mjpeg", "--out", out.string(), (*dir / "movie.mp4").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // rfind() from position 0 can match only at the start, so the path of the copy has to be the
    // first line printed.
    EXPECT_EQ(r.output.rfind(out.string() + "\n", 0), 0u) << r.output;
    // The size asked for is a box to fit into, not the result: 160x160 gives a copy of 160x120.
    EXPECT_NE(r.output.find("pictures 25, size 160x120"), std::string::npos) << r.output;
    const auto track = media::MediaAsset::assetWithPath(out.string())->firstTrack(media::MediaType::Video);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->codecName, "mjpeg");
}

TEST_F(PreviewCopyCommandTest, UsageAndFailures)
{
    const std::string movie = (*dir / "movie.mp4").string(), out = (*dir / "x.mov").string();
    // The rows with 64 are refused for their arguments alone, even though the movie exists. 1 is
    // for a movie that cannot be found, and 73 for an output path that is the movie itself.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--help"}, 0},
        {{}, 64},
        {{"--size", "960", movie}, 64},
        {{"--format", "png", movie}, 64},
        {{"--quality", "52", movie}, 64},
        {{"--format", "mjpeg", "--quality", "40", movie}, 64},
        {{"--threads", "0", movie}, 64},
        {{"--out", out, movie, movie}, 64},
        {{"--out", out, (*dir / "missing.mp4").string()}, 1},
        {{"--out", movie, movie}, 73},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the joined arguments tell which one failed.
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        const auto r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << r.output;
    }
    // No refused or failed run may leave a file at the output path, and the movie must survive
    // being named as its own output.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::exists(movie));
}

} // namespace
