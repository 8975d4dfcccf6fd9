// The folder of preview copies: names that follow the movie, complete copies only,
// the least recently used removed first.
#include "previewcopy/PreviewCopyCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

const QSize kBox(960, 540);

// Backdates a file. The modification time matters twice to the cache: a movie's is part of its
// copy's name, and a copy's tells when it was last used.
void setAge(const fs::path& path, std::chrono::seconds age)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

class PreviewCopyCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = dir / "movie.mp4";
        // Plain text will do as a movie, because the names depend on path, size and modification
        // time and nothing here decodes it.
        testsupport::writeFile(movie, "pictures");
    }
    testsupport::TempDir dir;
    fs::path movie;
    fs::path folder() const { return dir / "copies"; }
};

TEST_F(PreviewCopyCacheTest, NamesFollowTheMovieAndTheBox)
{
    PreviewCopyCache cache(folder().string());
    const auto name = cache.copyPath(movie.string(), kBox);
    ASSERT_TRUE(name);
    EXPECT_EQ(fs::path(*name).parent_path(), folder());
    EXPECT_EQ(cache.copyPath(movie.string(), kBox), name) << "the same movie, the same name";
    EXPECT_NE(cache.copyPath(movie.string(), {640, 360}), name) << "another box";
    // A copy named x.mov is worked on as .x.mov.part; the leading dot and the ending keep
    // unfinished files apart from copies.
    EXPECT_EQ(fs::path(*cache.workingPath(movie.string(), kBox)).filename().string(),
              "." + fs::path(*name).filename().string() + ".part");

    setAge(movie, std::chrono::seconds(3600));
    EXPECT_NE(cache.copyPath(movie.string(), kBox), name) << "a new modification time";
    const auto touched = cache.copyPath(movie.string(), kBox);
    const auto modified = fs::last_write_time(movie);
    // The file grows from 8 to 14 bytes and then gets its old time back, so only the size can
    // change the name. Without restoring the time, the check would pass for the wrong reason.
    testsupport::writeFile(movie, "other pictures");
    fs::last_write_time(movie, modified);
    EXPECT_NE(cache.copyPath(movie.string(), kBox), touched) << "another size";

    const fs::path elsewhere = dir / "elsewhere.mp4";
    fs::copy_file(movie, elsewhere);
    // Same bytes and same time, which leaves the path as the only difference.
    fs::last_write_time(elsewhere, fs::last_write_time(movie));
    EXPECT_NE(cache.copyPath(elsewhere.string(), kBox), cache.copyPath(movie.string(), kBox)) << "another path";
    // A movie that does not exist gets no name at all.
    EXPECT_FALSE(cache.copyPath((dir / "missing.mp4").string(), kBox));
}

TEST_F(PreviewCopyCacheTest, FindsOnlyCompleteCopiesAndMarksThemUsed)
{
    PreviewCopyCache cache(folder().string());
    EXPECT_FALSE(cache.find(movie.string(), kBox));
    const fs::path working = *cache.workingPath(movie.string(), kBox);
    testsupport::writeFile(working, "half a copy");
    EXPECT_FALSE(cache.find(movie.string(), kBox)) << "a working file is no copy";

    const fs::path copy = *cache.copyPath(movie.string(), kBox);
    // Renaming is all that turns a working file into a copy: the bytes are still "half a copy", so
    // find() goes by the name and not by the content.
    fs::rename(working, copy);
    // Two hours old before the lookup, so a time within the last minute afterwards can only come
    // from find() marking the copy as used.
    setAge(copy, std::chrono::seconds(7200));
    const auto found = cache.find(movie.string(), kBox);
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::path(*found), copy);
    EXPECT_GT(fs::last_write_time(copy), fs::file_time_type::clock::now() - std::chrono::seconds(60));
}

TEST_F(PreviewCopyCacheTest, FindsTheSmallestCopyThatCoversABox)
{
    PreviewCopyCache cache(folder().string());
    // All copies hold the same bytes, so the choice below rests on their boxes and not on what is
    // in the files.
    auto make = [&](QSize box) {
        const fs::path copy = *cache.copyPath(movie.string(), box);
        testsupport::writeFile(copy, "copy");
        return copy;
    };
    EXPECT_FALSE(cache.findCovering(movie.string(), {480, 270})) << "no copy yet";
    const fs::path large = make({960, 540});
    const fs::path middle = make({640, 360});
    // Has fewer pixels than 640 x 360 (172800 against 230400) but is only 320 wide, so it must not
    // be picked for 480 x 270 even though it is the smallest.
    const fs::path narrow = make({320, 540});
    testsupport::writeFile(dir / "other.mp4", "other pictures");
    // This copy and the working file below have exactly the box 480 x 270. They would be the best
    // match if the lookup mixed up movies or took unfinished files.
    const fs::path others = *cache.copyPath((dir / "other.mp4").string(), {480, 270});
    testsupport::writeFile(others, "copy");
    testsupport::writeFile(*cache.workingPath(movie.string(), {480, 270}), "half a copy");

    struct Row {
        QSize box;
        std::optional<fs::path> found;
    };
    const Row rows[] = {
        {{480, 270}, middle},   // the smallest of the three that covers it; another movie's and a working file never
        {{640, 360}, middle},   // its own box
        {{300, 500}, narrow},   // 320 x 540 covers it and is smaller than 640 x 360
        {{700, 360}, large},    // only 960 x 540 is wide enough
        {{962, 540}, std::nullopt}, // wider than every copy
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.box.width()) + "x" + std::to_string(row.box.height()));
        const auto found = cache.findCovering(movie.string(), row.box);
        EXPECT_EQ(found ? std::optional<fs::path>(*found) : std::nullopt, row.found);
    }
    // Without this the time from writing the file, moments ago, would already satisfy the check.
    setAge(middle, std::chrono::seconds(7200));
    ASSERT_TRUE(cache.findCovering(movie.string(), {480, 270}));
    EXPECT_GT(fs::last_write_time(middle), fs::file_time_type::clock::now() - std::chrono::seconds(60))
        << "marked as just used";
}

TEST_F(PreviewCopyCacheTest, RemovesWorkingFilesLeftForADay)
{
    // The folder is filled before the cache exists, because it is the constructor that clears out
    // stale working files.
    fs::create_directories(folder());
    const fs::path stale = folder() / ".old.mov.part", fresh = folder() / ".new.mov.part",
                   oldCopy = folder() / "old.mov";
    for (const auto& p : {stale, fresh, oldCopy})
        testsupport::writeFile(p, "bytes");
    // 25 hours is just past the day that a working file may stay. The finished copy gets the same
    // age, to show that age alone does not remove it.
    setAge(stale, std::chrono::hours(25));
    setAge(oldCopy, std::chrono::hours(25));
    setAge(fresh, std::chrono::hours(2));
    PreviewCopyCache cache(folder().string());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "may be being written";
    EXPECT_TRUE(fs::exists(oldCopy)) << "copies go by the limit only";
}

TEST_F(PreviewCopyCacheTest, TrimRemovesTheLeastRecentlyUsedNeverAKeptOne)
{
    PreviewCopyCache cache(folder().string());
    // Five copies of 1000 bytes, used 5, 4, 3, 2 and 1 hours ago.
    std::vector<fs::path> copies;
    // copy0 is the oldest and copy4 the newest, so trimming should go through them in index order.
    for (int i = 0; i < 5; ++i) {
        copies.push_back(folder() / ("copy" + std::to_string(i) + ".mov"));
        testsupport::writeFile(copies.back(), std::string(1000, 'x'));
        setAge(copies.back(), std::chrono::hours(5 - i));
    }
    // Left out of the total, which is 5 x 1000 bytes, and left alone by every trim below.
    testsupport::writeFile(folder() / ".working.mov.part", std::string(5000, 'x'));
    EXPECT_EQ(cache.totalBytes(), 5000);

    // The cases run in order on the same folder, each starting from what the one before left. 5000
    // fits exactly, so nothing goes. For 3500, copy0 is kept and copy1 and copy2 go, which leaves
    // 3000. For 0, only copy3 may go; the two kept ones stay although their 2000 bytes are over
    // the limit.
    struct Case {
        int64_t limit;
        std::vector<int> keep;
        std::vector<bool> left;
    } cases[] = {
        {5000, {}, {true, true, true, true, true}},
        {3500, {0}, {true, false, false, true, true}}, // the oldest is in use
        {0, {0, 4}, {true, false, false, false, true}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keep;
        for (int k : c.keep)
            keep.push_back(copies[size_t(k)].string());
        cache.trim(c.limit, keep);
        for (size_t i = 0; i < copies.size(); ++i)
            EXPECT_EQ(fs::exists(copies[i]), c.left[i]) << "limit " << c.limit << ", copy " << i;
    }
    EXPECT_TRUE(fs::exists(folder() / ".working.mov.part"));
}

} // namespace
