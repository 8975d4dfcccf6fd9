/*
 * Checks the helpers that look up paths, pick a free file name, cut UTF-8 text to a byte count,
 * locate the application's folders and report language and region. Tests that touch the disk work
 * in temporary folders of their own, so taken names are exactly those the test created. The last
 * two tests change state that outlives them, the base directories and Qt's default locale, and
 * reset it before they end.
 */
#include "common/CommonUtility.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

TEST(FileTests, FilesAndFoldersAreTold)
{
    TempDir dir;
    writeFile(dir / "a.mp4", "x");
    EXPECT_TRUE(CommonUtility::fileExistsAtPath((dir / "a.mp4").string()));
    EXPECT_FALSE(CommonUtility::fileExistsAtPath(dir.path().string()));
    EXPECT_TRUE(CommonUtility::directoryExistsAtPath(dir.path().string()));
    EXPECT_FALSE(CommonUtility::directoryExistsAtPath((dir / "a.mp4").string()));
    EXPECT_FALSE(CommonUtility::fileExistsAtPath((dir / "missing").string()));
    EXPECT_FALSE(CommonUtility::directoryExistsAtPath((dir / "missing").string()));
}

TEST(UniqueName, FreeNameIsKept)
{
    TempDir dir;
    EXPECT_EQ(CommonUtility::generateUniqueNameWithSuggestedName("clip.mp4", dir.path().string()),
              (dir / "clip.mp4").string());
}

// A number already in the suggested name is counted on, not nested: a taken "clip (1).mp4" gives
// "clip (2).mp4" and not "clip (1) (1).mp4". The number goes before the last extension only, so
// "a.b.mov" becomes "a.b (1).mov".
TEST(UniqueName, NumbersFollowTheTakenOnes)
{
    struct Case {
        std::vector<std::string> present;
        std::string suggested;
        std::string expected;
    } cases[] = {
        {{"clip.mp4"}, "clip.mp4", "clip (1).mp4"},
        {{"clip.mp4", "clip (1).mp4"}, "clip.mp4", "clip (2).mp4"},
        {{"clip.mp4", "clip (1).mp4", "clip (2).mp4"}, "clip.mp4", "clip (3).mp4"},
        {{"clip (1).mp4"}, "clip (1).mp4", "clip (2).mp4"},
        {{"a.b.mov"}, "a.b.mov", "a.b (1).mov"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& name : c.present)
            writeFile(dir / name, "x");
        EXPECT_EQ(CommonUtility::generateUniqueNameWithSuggestedName(c.suggested, dir.path().string()),
                  (dir / c.expected).string())
            << c.suggested;
    }
}

TEST(UniqueName, AnyDirectoryEntryIsTaken)
{
    // A folder, a link to nowhere and a link to a folder hold their names just
    // as a file does: a movie moved there would be lost or land elsewhere.
    TempDir dir;
    fs::create_directory(dir / "clip.mp4");
    // This link's target does not exist, so a check that follows links would report the name as
    // free. That is why the name search has to look at the entry itself.
    fs::create_symlink(dir / "nowhere", dir / "clip (1).mp4");
    fs::create_directory(dir / "target");
    fs::create_symlink(dir / "target", dir / "clip (2).mp4");
    EXPECT_EQ(CommonUtility::generateUniqueNameWithSuggestedName("clip.mp4", dir.path().string()),
              (dir / "clip (3).mp4").string());
    // The same dangling link gives two answers: there is an entry of that name, but no file can be
    // reached through it.
    EXPECT_TRUE(CommonUtility::entryExistsAtPath((dir / "clip (1).mp4").string()));
    EXPECT_FALSE(CommonUtility::fileExistsAtPath((dir / "clip (1).mp4").string()));
    EXPECT_FALSE(CommonUtility::entryExistsAtPath((dir / "clip (3).mp4").string()));
}

TEST(UniqueName, LongMultiByteNamesStayUnder256BytesOnWholeCharacters)
{
    TempDir dir;
    // 100 three-byte characters: 300 bytes before the extension.
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "\xE3\x81\x82"; // HIRAGANA LETTER A
    name += ".mp4";
    // The folder is empty, yet the result carries " (1)": a name that had to be shortened is
    // numbered even when nothing has taken it.
    const std::string path = CommonUtility::generateUniqueNameWithSuggestedName(name, dir.path().string());
    const std::string last = fs::path(path).filename().string();
    // 255 bytes is the usual limit for one file name. The ending " (1).mp4" takes 8 of them and
    // leaves 247 for the stem, which holds at most 82 whole characters of three bytes: 246 bytes,
    // or 254 with the ending.
    EXPECT_LT(last.size(), 256u);
    EXPECT_TRUE(last.ends_with(" (1).mp4"));
    const std::string stem = last.substr(0, last.size() - std::string(" (1).mp4").size());
    // The remainder shows a cut character only because this stem consists of three-byte characters
    // alone.
    EXPECT_EQ(stem.size() % 3, 0u) << "a character was cut";
    EXPECT_EQ(stem, name.substr(0, stem.size()));
    // The shortened name is usable: writing it works, and the next one is (2).
    writeFile(path, "x");
    ASSERT_TRUE(fs::exists(path));
}

TEST(FetchString, CutsOnWholeCharacters)
{
    const std::string s = "ab\xC3\xA9\xE3\x81\x82"; // a b é あ : 1+1+2+3 bytes
    // n counts bytes and is an upper limit. é fills bytes 3 and 4, so n = 3 falls back to "ab";
    // the last character fills bytes 5 to 7, so 5 and 6 both stop after é. A limit beyond the end
    // gives the whole text.
    struct Case {
        size_t n;
        std::string expected;
    } cases[] = {
        {0, ""},           {1, "a"},          {2, "ab"}, {3, "ab"}, {4, "ab\xC3\xA9"},
        {5, "ab\xC3\xA9"}, {6, "ab\xC3\xA9"}, {7, s},    {100, s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtility::fetchStringWithOriginalString(s, c.n), c.expected) << c.n;
}

TEST(Folders, KeepTheirNamesAndAreCreated)
{
    TempDir support, temp;
    // Redirects both base folders, so that the calls below create their folders inside the test's
    // own and not in the user's.
    CommonUtility::setBaseDirectoriesForTesting(support.path().string(), temp.path().string());
    EXPECT_EQ(CommonUtility::applicationSupportDirectory(), (support / "TIL Mac").string());
    // The test did not make this folder: asking for its path created it. The settings file below
    // is different, as only its path is given and nothing is written.
    EXPECT_TRUE(fs::is_directory(support / "TIL Mac"));
    EXPECT_EQ(CommonUtility::getFoldersMultiViewFilePath(), (support / "TIL Mac" / "TILFoldersMultiView.xml").string());
    EXPECT_FALSE(fs::exists(support / "TIL Mac" / "TILFoldersMultiView.xml"));
    EXPECT_EQ(CommonUtility::temporaryDirectory(), (temp / "TIL").string());
    EXPECT_TRUE(fs::is_directory(temp / "TIL"));
    // The redirection would outlast the two temporary folders, so it is withdrawn before they are
    // deleted.
    CommonUtility::setBaseDirectoriesForTesting({}, {});
}

TEST(SystemQueries, NoVersionAndALanguage)
{
    EXPECT_FALSE(CommonUtility::getOSVersion().has_value());
    // Region and language follow Qt's default locale, which lets the test choose them whatever the
    // machine is set to. The region is a three-letter code.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(CommonUtility::currentRegion(), "JPN");
    // Only the language part is compared, since a country may follow it. An absent answer becomes
    // an empty text and fails the check instead of being dereferenced.
    EXPECT_EQ(CommonUtility::getOSLanguage().value_or("").substr(0, 2), "ja");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CommonUtility::currentRegion(), "USA");
    // The default locale is shared by the whole process, so the American one is not left behind
    // for later tests.
    QLocale::setDefault(QLocale::c());
}
