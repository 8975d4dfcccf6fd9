#include "host/FileAttributes.h"
#include "host/KEWHashGenerator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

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
    entry[tagValue & kTagEditFunction ? "EditFunction" : tagValue & kTagMultiView ? "MultiView" : "GPSTrack"] =
        PlistValue(tagValue);
    PlistDict root;
    root[QString::fromStdString(entryName)] = PlistValue(entry);
    const QByteArray bytes = serializePropertyList(root);
    writeFile(folder / ".HashTable.xml", bytes.toStdString());
}

std::string nfd(const std::string& utf8)
{
    return QString::fromStdString(utf8).normalized(QString::NormalizationForm_D).toStdString();
}

} // namespace

TEST(HashTable, GPSTrackTagIsFoundOnlyWithTheRightBits)
{
    struct Case {
        long long value;
        bool gps;
    } cases[] = {{2048, true}, {2056, false}, {0x880, false}, {0x800 | 0x10, true}};
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "RIDE.MP4", "movie bytes");
        writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", c.value);
        auto tags = KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / "RIDE.MP4").string());
        ASSERT_TRUE(tags.has_value()) << c.value;
        EXPECT_EQ(KEWHashGenerator::tagsHaveGPSTrack(*tags), c.gps) << c.value;
    }
}

TEST(HashTable, ChangedFileHasNoTags)
{
    TempDir dir;
    writeFile(dir / "RIDE.MP4", "movie bytes");
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2048, /*sizeDelta*/ 1);
    EXPECT_FALSE(KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / "RIDE.MP4").string()).has_value());
    EXPECT_FALSE(KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / "OTHER.MP4").string()).has_value());
}

TEST(HashTable, NamesMatchAcrossNormalisationButNotCase)
{
    TempDir dir;
    const std::string composed = "Caf\xC3\xA9.MP4"; // é as one code point
    writeFile(dir / composed, "movie bytes");
    writeHostTable(dir.path(), nfd(composed), dir / composed, 2048);
    EXPECT_TRUE(KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / composed).string()).has_value());

    TempDir other;
    writeFile(other / "ride.mp4", "movie bytes");
    writeHostTable(other.path(), "RIDE.MP4", other / "ride.mp4", 2048);
    EXPECT_FALSE(KEWHashGenerator::getGenerator().getHashTableTagForFile((other / "ride.mp4").string()).has_value());
}

TEST(HashTable, ExportIntoAFolderWithoutTableCreatesOneEntry)
{
    TempDir dir;
    writeFile(dir / "export.mov", "exported");
    KEWHashGenerator::getGenerator().addTag(kTagExportedMultiView, (dir / "export.mov").string());
    auto root = parsePropertyList(QByteArray::fromStdString(readFile(dir / ".HashTable.xml")));
    ASSERT_TRUE(root.has_value());
    ASSERT_EQ(root->size(), 1u);
    const PlistDict* e = root->at("export.mov").dict();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size(), 3u);
    EXPECT_EQ(*e->at("MultiView").integer(), 144);
    EXPECT_EQ(*e->at("FileSize").integer(), 8);
    EXPECT_TRUE(e->at("DateCreated").date() != nullptr);
    auto tags = KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / "export.mov").string());
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, std::vector<long long>{144});
    // No temporary file is left beside the table.
    int files = 0;
    for ([[maybe_unused]] const auto& e2 : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2);
}

TEST(HashTable, TaggingTwiceWritesOnceAndKeepsHostValues)
{
    TempDir dir;
    writeFile(dir / "a.mov", "exported");
    writeFile(dir / "b.MP4", "other");
    writeHostTable(dir.path(), "b.MP4", dir / "b.MP4", 2048);
    auto& gen = KEWHashGenerator::getGenerator();
    gen.addTag(kTagExportedMultiView, (dir / "a.mov").string());
    const auto first = readFileAttributes((dir / ".HashTable.xml").string())->modificationNs;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gen.addTag(kTagExportedMultiView, (dir / "a.mov").string());
    EXPECT_EQ(readFileAttributes((dir / ".HashTable.xml").string())->modificationNs, first);
    // The host's entry is still there, untouched.
    auto tags = gen.getHashTableTagForFile((dir / "b.MP4").string());
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, std::vector<long long>{2048});
    auto root = parsePropertyList(QByteArray::fromStdString(readFile(dir / ".HashTable.xml")));
    EXPECT_EQ(std::get<QString>(root->at("b.MP4").dict()->at("HashValue").value), "abc123");
}

TEST(HashTable, DamagedTableIsNeverOverwritten)
{
    TempDir dir;
    writeFile(dir / "a.mov", "exported");
    const std::string damaged = "<plist version=\"1.0\"><dict><key>x</key><dict><key>FileSize</key>";
    writeFile(dir / ".HashTable.xml", damaged);
    KEWHashGenerator::getGenerator().addTag(kTagExportedMultiView, (dir / "a.mov").string());
    EXPECT_EQ(readFile(dir / ".HashTable.xml"), damaged);
    EXPECT_FALSE(KEWHashGenerator::getGenerator().getHashTableTagForFile((dir / "a.mov").string()).has_value());
}

TEST(HashTable, TableChangedByAnotherProgramIsReadAgain)
{
    TempDir dir;
    writeFile(dir / "RIDE.MP4", "movie bytes");
    auto& gen = KEWHashGenerator::getGenerator();
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2056);
    auto before = gen.getHashTableTagForFile((dir / "RIDE.MP4").string());
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(KEWHashGenerator::tagsHaveGPSTrack(*before));
    auto cached = gen.getHashTableForDir(dir.path().string());
    ASSERT_NE(cached, nullptr); // unchanged file: the cached table answers

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeHostTable(dir.path(), "RIDE.MP4", dir / "RIDE.MP4", 2048); // the host rewrites it
    EXPECT_EQ(gen.getHashTableForDir(dir.path().string()), nullptr);
    auto after = gen.getHashTableTagForFile((dir / "RIDE.MP4").string());
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(KEWHashGenerator::tagsHaveGPSTrack(*after));

    // Our own save keeps the cached table valid.
    writeFile(dir / "out.mov", "exported");
    gen.addTag(kTagExportedMultiView, (dir / "out.mov").string());
    EXPECT_NE(gen.getHashTableForDir(dir.path().string()), nullptr);
}

TEST(HashTable, MissingFolderAndFileGiveNothing)
{
    auto& gen = KEWHashGenerator::getGenerator();
    EXPECT_FALSE(gen.getHashTableTagForFile("/no/such/folder/a.mp4").has_value());
    EXPECT_FALSE(gen.getHashTableTagForFile("").has_value());
    gen.addTag(kTagExportedMultiView, "/no/such/folder/a.mp4"); // nothing to do, no crash
    TempDir dir;
    gen.addTag(kTagExportedMultiView, (dir / "missing.mov").string());
    EXPECT_FALSE(fs::exists(dir / ".HashTable.xml"));
}
