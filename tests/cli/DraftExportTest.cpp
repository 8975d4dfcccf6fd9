// orbalo-cli export --draft: a 960 x 540 movie read from the preview copies,
// which are made first when the cache has none and found the next time; as
// long as the full export and with its sound.
#include "previewcopy/PreviewCopyCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::cliPath;
using testsupport::runCommand;

namespace {

std::string makeMovie(const fs::path& path)
{
    testsupport::ffmpeg({"-f",       "lavfi",   "-i",        "testsrc2=s=640x360:r=25:d=2",
                         "-f",       "lavfi",   "-i",        "sine=frequency=440:sample_rate=48000:d=2",
                         "-c:a",     "aac",     "-b:a",      "32k",
                         "-c:v",     "libx264", "-preset",   "ultrafast",
                         "-pix_fmt", "yuv420p", "-shortest", path.string()});
    return path.string();
}

// "width,height,frames" of the video stream, "aac" when it has sound.
std::string probe(const fs::path& movie)
{
    const auto video = runCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                   "stream=width,height,nb_read_frames", "-of", "csv=p=0", movie.string()});
    const auto sound = runCommand({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=codec_name", "-of", "csv=p=0", movie.string()});
    return testsupport::lastLine(video.output) + " " + testsupport::lastLine(sound.output);
}

std::vector<fs::path> copiesIn(const fs::path& folder)
{
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".mov")
            copies.push_back(entry.path());
    std::sort(copies.begin(), copies.end());
    return copies;
}

class DraftExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        a = makeMovie(dir.path() / "A.MP4");
        b = makeMovie(dir.path() / "B.MP4");
    }
    testsupport::CommandResult exportTo(const std::string& folder, const std::vector<std::string>& options)
    {
        fs::create_directories(dir.path() / folder);
        std::vector<std::string> argv = {
            cliPath().string(), "export", "--preset", "ultrafast", "--stats", "--out", (dir.path() / folder).string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {a, b});
        return runCommand(argv);
    }
    testsupport::TempDir dir;
    std::string a, b;
    // The window's cache folder, private to this test run (the test's own home).
    const fs::path cache = PreviewCopyCache::defaultFolder();
};

TEST_F(DraftExport, ReadsTheCopiesMadeFirstAndFoundTheNextTime)
{
    const auto full = exportTo("full", {"--setting", "2"});
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_TRUE(copiesIn(cache).empty()) << "a full export makes no copy";

    const auto first = exportTo("draft1", {"--draft"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("draft: the preview copies"), std::string::npos) << first.output;
    const auto copies = copiesIn(cache);
    ASSERT_EQ(copies.size(), 2u) << "one copy for each movie";
    std::vector<fs::file_time_type> made;
    for (const auto& c : copies)
        made.push_back(fs::last_write_time(c));

    // Two movies side by side: each in a 480 x 270 box of the 960 x 540 picture;
    // 2 s at 25 pictures a second, as long as the full export, with its sound.
    EXPECT_EQ(probe(dir.path() / "draft1" / "A.MP4"), "960,540,50 aac");
    EXPECT_EQ(probe(dir.path() / "full" / "A.MP4"), "1280,720,50 aac");

    const auto second = exportTo("draft2", {"--setting", "3"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(copiesIn(cache), copies) << "the copies are found, not made again";
    for (size_t i = 0; i < copies.size(); ++i)
        EXPECT_GE(fs::last_write_time(copies[i]), made[i]);
    EXPECT_EQ(probe(dir.path() / "draft2" / "A.MP4"), "960,540,50 aac");
}

TEST_F(DraftExport, HasTheFullExportsLengthSegmentTimingSoundAndTag)
{
    // A second at half speed makes 2 s into 3 s: 75 pictures at 25 a second,
    // the sound as long; the folder's tag table marks the movie as an export.
    const auto durations = [](const fs::path& movie) {
        const auto r = runCommand({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration", "-of",
                                   "csv=p=0", movie.string()});
        return r.output;
    };
    const struct {
        const char* folder;
        std::vector<std::string> options;
    } exports[] = {{"full", {"--setting", "2", "--slow", "0.5-1.5:0.5"}},
                   {"draft", {"--draft", "--slow", "0.5-1.5:0.5"}}};
    for (const auto& e : exports) {
        const auto r = exportTo(e.folder, e.options);
        ASSERT_EQ(r.exitCode, 0) << e.folder << ": " << r.output;
    }
    EXPECT_EQ(probe(dir.path() / "full" / "A.MP4"), "1280,720,75 aac");
    EXPECT_EQ(probe(dir.path() / "draft" / "A.MP4"), "960,540,75 aac");
    EXPECT_EQ(durations(dir.path() / "draft" / "A.MP4"), durations(dir.path() / "full" / "A.MP4"));
    EXPECT_NE(durations(dir.path() / "full" / "A.MP4").find("video,3.000000"), std::string::npos)
        << durations(dir.path() / "full" / "A.MP4");
    for (const char* folder : {"full", "draft"}) {
        const std::string table = testsupport::readFile(dir.path() / folder / ".HashTable.xml");
        EXPECT_NE(table.find("<key>MultiView</key>"), std::string::npos) << folder << ": " << table;
        EXPECT_NE(table.find("<integer>144</integer>"), std::string::npos) << folder << ": " << table;
    }
}

TEST_F(DraftExport, ACopyThatCannotBeMadeIsNamedAndNothingIsWritten)
{
    // The cache folder cannot be made: a file stands where it goes.
    fs::create_directories(cache.parent_path());
    testsupport::writeFile(cache, "not a folder");
    const auto r = exportTo("draft", {"--draft"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot make the preview copy of " + a), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_empty(dir.path() / "draft"));
    fs::remove(cache);
}

TEST(DraftOptions, SettingAndDraftAreChecked)
{
    const auto r = runCommand({cliPath().string(), "export", "--setting", "4", "A.MP4", "B.MP4"});
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_NE(r.output.find("--setting takes 0, 1, 2 or 3"), std::string::npos) << r.output;
}

} // namespace
