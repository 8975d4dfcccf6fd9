// orbalo-cli export: movies shown at half their size or less are decoded with
// the loop filter left out, unless --full-decode asks for every picture in full;
// --stats says which.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::runCommand;

// Exports the same two movies with and without --full-decode and reads from the --stats text how
// each was decoded. The pictures themselves are not compared.
TEST(FullDecodeExport, ShrunkMoviesLeaveOutTheLoopFilterUnlessAskedForEveryPictureInFull)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    testsupport::TempDir dir;
    std::vector<std::string> movies;
    for (const char* name : {"A.MP4", "B.MP4"}) {
        // 1280 x 720 with a key picture every 12: side by side in a 1280 x 720 export, each is shown at half.
        const fs::path path = dir.path() / name;
        // One second at 25 pictures a second gives the 25 pictures that the stats lines must count
        // below.
        ASSERT_TRUE(
            testsupport::ffmpeg({"-f",       "lavfi",     "-i",        "testsrc2=s=1280x720:r=25:d=1",
                                 "-f",       "lavfi",     "-i",        "sine=frequency=440:sample_rate=48000:d=1",
                                 "-c:a",     "aac",       "-c:v",      "libx264",
                                 "-preset",  "ultrafast", "-g",        "12",
                                 "-pix_fmt", "yuv420p",   "-shortest", path.string()}));
        movies.push_back(path.string());
    }
    const struct {
        const char* folder;
        std::vector<std::string> options;
        // The end of a movie's stats line, the part that differs between the two runs.
        const char* left;
    } cases[] = {{"reduced", {}, "loop filter left out on all pictures"},
                 {"full", {"--full-decode"}, "loop filter left out on none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // A folder for each run, so that the second export does not meet the A.MP4 of the first.
        fs::create_directories(dir.path() / c.folder);
        // Setting and layout are fixed because the decoding depends on the shown size: two movies
        // across 1280 get 640 each, half their own width.
        std::vector<std::string> argv = {cliPath().string(),
                                         "export",
                                         "--setting",
                                         "2",
                                         "--layout",
                                         "0",
                                         "--preset",
                                         "ultrafast",
                                         "--stats",
                                         "--out",
                                         (dir.path() / c.folder).string()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), movies.begin(), movies.end());
        const auto r = runCommand(argv);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The stats count movies from 1 in the order given. The closing bracket belongs to the
        // text looked for, so nothing may follow "on none" or "on all pictures".
        EXPECT_NE(r.output.find("movie 1 A.MP4 (25 pictures; " + std::string(c.left) + ")"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("movie 2 B.MP4 (25 pictures; " + std::string(c.left) + ")"), std::string::npos)
            << r.output;
    }
}
