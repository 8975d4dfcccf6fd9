/*
 * Checks how file tags are looked up in, and added to, the .HashTable.xml of a movie's folder. A
 * lookup finds the table beside the file, matches the entry by name and accepts it only if it
 * still describes the file; adding a tag reads the table, changes one entry and saves the whole.
 * The tests share one generator, which caches tables by folder, so they work in temporary folders
 * of their own. The later tests cover what protects a table that others write too: re-reading
 * after a change, refusing damaged or linked tables, and locking between processes and threads.
 */
#include "common/CommonUtility.h"
#include "host/FileAttributes.h"
#include "host/TagTableCache.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A table as the host writes it, with one entry for the file as it is now.
void writeHostTable(const fs::path& folder, const std::string& entryName, const fs::path& file, long long tagValue,
                    long long sizeDelta = 0)
{
    auto attrs = readFileAttributes(file.string());
    ASSERT_TRUE(attrs.has_value());
    PlistDict entry;
    entry["FileSize"] = PlistValue(static_cast<long long>(attrs->size) + sizeDelta);
    entry["DateCreated"] = PlistValue(attrs->creationDate);
    entry["HashValue"] = PlistValue(QString("abc123"));
    // The key follows from the bits, with the edit function tested before multi view; a value with
    // neither is stored as GPSTrack.
    entry[tagValue & kTagEditFunction    ? "EditFunction"
              : tagValue & kTagMultiView ? "MultiView"
                                         : "GPSTrack"] = PlistValue(tagValue);
    PlistDict root;
    root[QString::fromStdString(entryName)] = PlistValue(entry);
    const QByteArray bytes = serializePropertyList(root);
    writeFile(folder / ".HashTable.xml", bytes.toStdString());
}

// Decomposes accented letters: the two bytes C3 A9 become a plain e followed by CC 81, which looks
// the same but compares differently byte by byte.
std::string nfd(const std::string& utf8)
{
    return QString::fromStdString(utf8).normalized(QString::NormalizationForm_D).toStdString();
}

} // namespace

TEST(HashTable, GPSTrackTagIsFoundOnlyWithTheRightBits)
{
    // The bit 2048 alone is not enough. 2056 adds 8 and 0x880 adds 128, and either one rules the
    // GPS track out, while the 16 added in the last case does no harm.
    struct Case {
        long long value;
        bool gps;
    } cases[] = {{2048, true}, {2056, false}, {0x880, false}, {0x800 | 0x10, true}};
    for (const auto& c : cases) {
        // A new folder for each case keeps a table cached for the previous one from answering.
        TempDir dir;
        writeFile(dir / "RIDE.MP4", "movie bytes");
        writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", c.value);
        auto tags = TagTableCache::getGenerator().getHashTableTagForFile((dir / "RIDE.MP4").string());
        ASSERT_TRUE(tags.has_value()) << c.value;
        EXPECT_EQ(TagTableCache::tagsHaveGPSTrack(*tags), c.gps) << c.value;
    }
}

TEST(HashTable, ARelativePathFindsTheTableOfTheWorkingFolder)
{
    TempDir dir;
    writeFile(dir / "RIDE.MP4", "movie bytes");
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2048);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto tags = TagTableCache::getGenerator().getHashTableTagForFile("RIDE.MP4");
    // The working folder belongs to the whole process, so it is put back before the ASSERT, which
    // could otherwise leave the test early and strand the later ones here.
    std::filesystem::current_path(before);
    ASSERT_TRUE(tags.has_value()); // a movie opened as "RIDE.MP4" keeps its GPS track
    EXPECT_TRUE(TagTableCache::tagsHaveGPSTrack(*tags));
}

TEST(HashTable, ChangedFileHasNoTags)
{
    TempDir dir;
    writeFile(dir / "RIDE.MP4", "movie bytes");
    // The file has 11 bytes and the entry says 12, so the entry describes an older state and its
    // tags must not be used.
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2048, /*sizeDelta*/ 1);
    EXPECT_FALSE(TagTableCache::getGenerator().getHashTableTagForFile((dir / "RIDE.MP4").string()).has_value());
    EXPECT_FALSE(TagTableCache::getGenerator().getHashTableTagForFile((dir / "OTHER.MP4").string()).has_value());
}

TEST(HashTable, NamesMatchAcrossNormalisationButNotCase)
{
    TempDir dir;
    const std::string composed = "Caf\xC3\xA9.MP4"; // é as one code point
    writeFile(dir / composed, "movie bytes");
    // The file's name is composed and the table's is decomposed; the entry has to be found all the
    // same.
    writeHostTable(dir.path(), nfd(composed), dir / composed, 2048);
    EXPECT_TRUE(TagTableCache::getGenerator().getHashTableTagForFile((dir / composed).string()).has_value());

    TempDir other;
    writeFile(other / "ride.mp4", "movie bytes");
    // Size and date are those of the real file, so the difference in case is the only reason for
    // the lookup to fail.
    writeHostTable(other.path(), "RIDE.MP4", other / "ride.mp4", 2048);
    EXPECT_FALSE(TagTableCache::getGenerator().getHashTableTagForFile((other / "ride.mp4").string()).has_value());
}

TEST(HashTable, ExportIntoAFolderWithoutTableCreatesOneEntry)
{
    TempDir dir;
    writeFile(dir / "export.mov", "exported");
    TagTableCache::getGenerator().addTag(kTagExportedMultiView, (dir / "export.mov").string());
    auto root = parsePropertyList(QByteArray::fromStdString(readFile(dir / ".HashTable.xml")));
    ASSERT_TRUE(root.has_value());
    ASSERT_EQ(root->size(), 1u);
    const PlistDict* e = root->at("export.mov").dict();
    ASSERT_NE(e, nullptr);
    // Just the tag, the size and the date are written; an entry made here has no HashValue, unlike
    // the host's.
    EXPECT_EQ(e->size(), 3u);
    EXPECT_EQ(*e->at("MultiView").integer(), 144);
    EXPECT_EQ(*e->at("FileSize").integer(), 8);
    EXPECT_TRUE(e->at("DateCreated").date() != nullptr);
    auto tags = TagTableCache::getGenerator().getHashTableTagForFile((dir / "export.mov").string());
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, std::vector<long long>{144});
    // No temporary file is left beside the table.
    int files = 0;
    for ([[maybe_unused]] const auto& e2 : fs::directory_iterator(dir.path()))
        ++files;
    // The two are the movie and its table, so a leftover lock file would be noticed as well.
    EXPECT_EQ(files, 2);
}

TEST(HashTable, TaggingTwiceWritesOnceAndKeepsHostValues)
{
    TempDir dir;
    writeFile(dir / "a.mov", "exported");
    writeFile(dir / "b.MP4", "other");
    writeHostTable(dir.path(), "b.MP4", dir / "b.MP4", 2048);
    auto& gen = TagTableCache::getGenerator();
    gen.addTag(kTagExportedMultiView, (dir / "a.mov").string());
    const auto first = readFileAttributes((dir / ".HashTable.xml").string())->modificationNs;
    // Without the pause a second save could fall on the same modification time and go unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gen.addTag(kTagExportedMultiView, (dir / "a.mov").string());
    EXPECT_EQ(readFileAttributes((dir / ".HashTable.xml").string())->modificationNs, first);
    // The host's entry is still there, untouched.
    auto tags = gen.getHashTableTagForFile((dir / "b.MP4").string());
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, std::vector<long long>{2048});
    auto root = parsePropertyList(QByteArray::fromStdString(readFile(dir / ".HashTable.xml")));
    // HashValue plays no part in tagging, yet saving the table for another file has to carry it
    // over.
    EXPECT_EQ(std::get<QString>(root->at("b.MP4").dict()->at("HashValue").value), "abc123");
}

TEST(HashTable, DamagedTableIsNeverOverwritten)
{
    TempDir dir;
    writeFile(dir / "a.mov", "exported");
    // The text stops inside an entry, so it cannot be parsed. Saving a new table over it would
    // lose whatever the host had recorded, so addTag has to give up and leave every byte.
    const std::string damaged = "<plist version=\"1.0\"><dict><key>x</key><dict><key>FileSize</key>";
    writeFile(dir / ".HashTable.xml", damaged);
    TagTableCache::getGenerator().addTag(kTagExportedMultiView, (dir / "a.mov").string());
    EXPECT_EQ(readFile(dir / ".HashTable.xml"), damaged);
    EXPECT_FALSE(TagTableCache::getGenerator().getHashTableTagForFile((dir / "a.mov").string()).has_value());
}

TEST(HashTable, TableChangedByAnotherProgramIsReadAgain)
{
    TempDir dir;
    writeFile(dir / "RIDE.MP4", "movie bytes");
    auto& gen = TagTableCache::getGenerator();
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2056);
    auto before = gen.getHashTableTagForFile((dir / "RIDE.MP4").string());
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(TagTableCache::tagsHaveGPSTrack(*before));
    // getHashTableForDir answers from the cache, and with null once the file on disk has changed.
    auto cached = gen.getHashTableForDir(dir.path().string());
    ASSERT_NE(cached, nullptr); // unchanged file: the cached table answers

    // Keeps the modification times of the two tables apart, so that the change can be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2048); // the host rewrites it
    // Has to be asked before the next lookup, because that lookup reads the table again and fills
    // the cache.
    EXPECT_EQ(gen.getHashTableForDir(dir.path().string()), nullptr);
    auto after = gen.getHashTableTagForFile((dir / "RIDE.MP4").string());
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(TagTableCache::tagsHaveGPSTrack(*after));

    // Our own save keeps the cached table valid.
    writeFile(dir / "out.mov", "exported");
    gen.addTag(kTagExportedMultiView, (dir / "out.mov").string());
    // If the save did not renew what the cache knows of the file, the generator would take its own
    // write for someone else's.
    EXPECT_NE(gen.getHashTableForDir(dir.path().string()), nullptr);
}

TEST(HashTable, MissingFolderAndFileGiveNothing)
{
    auto& gen = TagTableCache::getGenerator();
    EXPECT_FALSE(gen.getHashTableTagForFile("/no/such/folder/a.mp4").has_value());
    EXPECT_FALSE(gen.getHashTableTagForFile("").has_value());
    gen.addTag(kTagExportedMultiView, "/no/such/folder/a.mp4"); // nothing to do, no crash
    TempDir dir;
    // Here the folder exists and only the movie is missing; no table may be created for it.
    gen.addTag(kTagExportedMultiView, (dir / "missing.mov").string());
    EXPECT_FALSE(fs::exists(dir / ".HashTable.xml"));
}

TEST(HashTable, TableThatIsALinkIsLeftAloneAndTheTagSkipped)
{
    TempDir dir;
    // The log of the skipped tag goes to the test's own folder.
    CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), (dir / "tmp").string());
    fs::create_directories(dir / "other");
    fs::create_directories(dir / "movies");
    writeFile(dir / "other" / "RIDE.MP4", "another folder's movie");
    writeHostTable(dir / "other", "RIDE.MP4", dir / "other" / "RIDE.MP4", 2048);
    // Kept for comparison: saving through the link would change this table, which belongs to
    // another folder, and replacing the link would cut the movies folder off from it. Both are
    // ruled out below.
    const std::string otherTable = readFile(dir / "other" / ".HashTable.xml");
    fs::create_symlink(dir / "other" / ".HashTable.xml", dir / "movies" / ".HashTable.xml");
    writeFile(dir / "movies" / "export.mov", "exported");

    TagTableCache::getGenerator().addTag(kTagExportedMultiView, (dir / "movies" / "export.mov").string());
    EXPECT_EQ(readFile(dir / "other" / ".HashTable.xml"), otherTable);
    EXPECT_TRUE(fs::is_symlink(dir / "movies" / ".HashTable.xml"));
    EXPECT_FALSE(fs::exists(dir / "movies" / ".HashTable.xml.lock"));
    CommonUtility::setBaseDirectoriesForTesting({}, {});
}

TEST(HashTable, ExportsSideBySideKeepEachOthersTags)
{
    // Processes that each tag their movies in one folder at the same time: every
    // tag must be in the table at the end.
    TempDir dir;
    constexpr int kProcesses = 6;
    constexpr int kMoviesEach = 8;
    // All movies exist before the first fork, so the children compete for the table alone.
    for (int p = 0; p < kProcesses; ++p)
        for (int m = 0; m < kMoviesEach; ++m)
            writeFile(dir / ("P" + std::to_string(p) + "M" + std::to_string(m) + ".mov"), "exported");
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int m = 0; m < kMoviesEach; ++m)
                TagTableCache::getGenerator().addTag(
                    kTagExportedMultiView,
                    (dir / ("P" + std::to_string(p) + "M" + std::to_string(m) + ".mov")).string());
            // The child has to end here, or it would go on with the loop and fork children of its
            // own. _exit also skips the exit handlers and buffered output inherited from the test
            // program.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto root = parsePropertyList(QByteArray::fromStdString(readFile(dir / ".HashTable.xml")));
    ASSERT_TRUE(root.has_value());
    // 6 * 8 = 48 entries. Each save writes the whole table, so two that overlapped without a lock
    // would lose the tags of the one that finished first.
    EXPECT_EQ(root->size(), size_t(kProcesses * kMoviesEach));
    EXPECT_FALSE(fs::exists(dir / ".HashTable.xml.lock"));

    // Threads of one process as well.
    TempDir threaded;
    // Threads share one generator and its cache, which the processes did not. They start after the
    // forks because a fork copies only the calling thread, and a lock held by another would stay
    // locked in the child.
    std::vector<std::thread> threads;
    for (int t = 0; t < kProcesses; ++t) {
        // t is copied because the loop changes it while the threads run; the other captures
        // outlive the join.
        threads.emplace_back([&, t] {
            for (int m = 0; m < kMoviesEach; ++m) {
                const fs::path movie = threaded / ("T" + std::to_string(t) + "M" + std::to_string(m) + ".mov");
                writeFile(movie, "exported");
                TagTableCache::getGenerator().addTag(kTagExportedMultiView, movie.string());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    root = parsePropertyList(QByteArray::fromStdString(readFile(threaded / ".HashTable.xml")));
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->size(), size_t(kProcesses * kMoviesEach));
}
