/*
 * Exercises the list of opened movies with files in a temporary directory: filling it from paths,
 * matching sound files and export folders to movies, checking indexes, and reading dates and
 * zones. The fixture redirects the application's base directories first, because initContentList
 * picks up export folders from a property list whose path CommonUtility supplies. Each test then
 * fills the list and questions either the items or the list itself; questions about the main
 * movie's date also depend on the index set with setMainGPSContentIndex.
 */
#include "model/OpenedMovies.h"

#include "ModelFixtures.h"
#include "common/CommonUtility.h"
#include "host/TagTableCache.h"
#include "host/PropertyList.h"
#include "model/RecordingTimeReader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

using namespace orbalo;

using testsupport::TempDir;

namespace {

class ContentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message stream is static and outlives a single test, so TearDown has to set it back
        // to null.
        RecordingTimeReader::SetMessageStream(stderr);
        CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), (dir / "tmp").string());
    }
    void TearDown() override { RecordingTimeReader::SetMessageStream(nullptr); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Writes the property list that initContentList consumes: a dictionary with one key, whose
    // value is an array of folders in movie order, the first for movie 0.
    void writeMultiViewFolders(const std::vector<QString>& folders)
    {
        PlistArray array;
        for (const auto& f : folders)
            array.emplace_back(f);
        PlistDict root;
        PlistValue value;
        value.value = std::make_shared<PlistArray>(array);
        root[QStringLiteral("TILFolderMultiViewKey")] = value;
        QFile file(QString::fromStdString(CommonUtility::getFoldersMultiViewFilePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(serializePropertyList(root));
    }

    TempDir dir;
    OpenedMovies contents;
};

// 2018-01-28 16:00:00 UTC.
constexpr int64_t kRecording = 1517155200;

} // namespace

TEST_F(ContentsTest, FillingTheList)
{
    fixtures::writeWav(path("a.wav"), 2.0);
    testsupport::writeFile(dir / "b.mp4", "not a movie");
    fixtures::writeWav(path("c.wav"), 3.0);
    writeMultiViewFolders({"/export/one", "/export/two"});
    // A failed ASSERT inside the helper returns from the helper alone, so this check is what stops
    // the test when the folders file was not written.
    ASSERT_TRUE(std::filesystem::exists(CommonUtility::getFoldersMultiViewFilePath()));

    // Three paths meet one sound file and two folders. Partners are matched by position, and a
    // movie without one gets nullopt. The unplayable b.mp4 keeps its place, so the indexes still
    // agree with the paths passed in.
    EXPECT_EQ(contents.initContentList(std::vector<std::string>{path("a.wav"), path("b.mp4"), path("c.wav")},
                                       std::vector<std::string>{"a-sound.wav"}),
              OpenedMovies::kOneUnsupported);
    ASSERT_EQ(contents.itemList().size(), 3u);
    EXPECT_EQ(contents.contentList()[1], path("b.mp4"));
    EXPECT_EQ(contents.itemList()[0]->wavFile(), "a-sound.wav");
    EXPECT_EQ(contents.itemList()[1]->wavFile(), std::nullopt);
    EXPECT_EQ(contents.itemList()[0]->exportDir(), "/export/one");
    EXPECT_EQ(contents.itemList()[1]->exportDir(), "/export/two");
    EXPECT_EQ(contents.itemList()[2]->exportDir(), std::nullopt);
    EXPECT_EQ(contents.itemList()[2]->url(), path("c.wav"));
    EXPECT_DOUBLE_EQ(contents.itemList()[2]->durationSoundMatching(), 3.0);
    EXPECT_EQ(contents.itemList()[0]->startTime(), 0.0);
    // Filling the list uses the folders up: the file is gone afterwards, and the next call cannot
    // hand the same folders to other movies.
    EXPECT_FALSE(std::filesystem::exists(CommonUtility::getFoldersMultiViewFilePath()));

    // Two unplayable movies; the folders file is gone, so no export folders.
    EXPECT_EQ(contents.initContentList(std::vector<std::string>{path("b.mp4"), path("missing.mp4")}, std::nullopt),
              OpenedMovies::kTwoUnsupported);
    EXPECT_EQ(contents.itemList()[0]->exportDir(), std::nullopt);
    // Three unplayable ones are left to the caller (code 0).
    EXPECT_EQ(contents.initContentList(std::vector<std::string>{path("b.mp4"), path("missing.mp4"), path("x.mp4")},
                                       std::nullopt),
              OpenedMovies::kAllPlayable);

    // No paths: nothing changes.
    EXPECT_EQ(contents.initContentList(std::nullopt, std::nullopt), 0);
    EXPECT_EQ(contents.initContentList(std::vector<std::string>{}, std::nullopt), 0);
    // The calls so far passed 3, 1 fewer, then 3 paths. A size of 3 shows that a filling call
    // replaces the list instead of appending, and that a call without paths keeps it.
    EXPECT_EQ(contents.itemList().size(), 3u);
}

TEST_F(ContentsTest, Indexes)
{
    // Neither file exists, yet both get an entry, so the valid indexes are 0 and 1.
    contents.initContentList(std::vector<std::string>{path("one.mp4"), path("two.mp4")}, std::nullopt);
    EXPECT_TRUE(contents.isValidMovieIndex(1));
    EXPECT_FALSE(contents.isValidMovieIndex(2));
    EXPECT_FALSE(contents.isValidMovieIndex(-1));
    contents.setMainSoundContentIndex(1);
    EXPECT_EQ(contents.mainSoundContentIndex(), 1);
}

TEST_F(ContentsTest, DurationsAndGPSFlags)
{
    EXPECT_EQ(contents.timelineLength(), 0.0);
    contents.initContentList(std::vector<std::string>{path("one.mp4"), path("two.mp4")}, std::nullopt);
    contents.itemList()[1]->setHasGPS(true);
    // Index 3 is past the two items; the date and zone lookups answer nullopt instead of reaching
    // outside the list.
    contents.setMainGPSContentIndex(3);
    EXPECT_EQ(contents.getMainDateTaken(), std::nullopt);
    EXPECT_EQ(contents.getMainTimeZone(), std::nullopt);
}

TEST_F(ContentsTest, RecordingDatesAndZones)
{
    // 10:15:30 local time in UTC+9 is 01:15:30 UTC.
    const int64_t localMorning = QDateTime(QDate(2014, 3, 1), QTime(1, 15, 30), QTimeZone::utc()).toSecsSinceEpoch();
    // The header stores UTC and the zone entry stores minutes, so dateTaken stays at 01:15:30 UTC
    // while timeZone becomes 540 * 60 = 32400 seconds.
    fixtures::writeCameraMovie(dir / "tokyo.mp4", localMorning, int16_t{540});
    fixtures::writeCameraMovie(dir / "plain.mp4", kRecording);
    fixtures::writeCameraMovie(dir / "zero.mp4", -2082844800LL); // creation time 0
    contents.initContentList(
        std::vector<std::string>{path("tokyo.mp4"), path("plain.mp4"), path("zero.mp4"), path("missing.mp4")},
        std::nullopt);

    auto tokyo = contents.itemList()[0];
    ASSERT_TRUE(tokyo->dateTaken());
    EXPECT_EQ(tokyo->dateTaken()->toSecsSinceEpoch(), localMorning);
    EXPECT_EQ(tokyo->timeZone(), QTimeZone(32400));
    EXPECT_EQ(tokyo->displayDate(), tokyo->dateTaken());
    // Seconds are counted from midnight UTC, not local midnight: 3600 + 15 * 60 + 30 = 4530. The
    // local reading 10:15:30 would give 36930.
    EXPECT_EQ(contents.getMainDateTakenInSecondsForItemIndex(0), 4530);

    auto plain = contents.itemList()[1];
    ASSERT_TRUE(plain->dateTaken());
    EXPECT_EQ(plain->dateTaken()->toSecsSinceEpoch(), kRecording);
    // Without a zone entry in the movie the item falls back to UTC.
    EXPECT_EQ(plain->timeZone(), QTimeZone::utc());
    EXPECT_EQ(contents.getMainDateTakenInSecondsForItemIndex(1), 16 * 3600);

    EXPECT_EQ(contents.itemList()[2]->dateTaken(), std::nullopt);
    EXPECT_EQ(contents.itemList()[2]->displayDate(), std::nullopt);
    EXPECT_EQ(contents.itemList()[3]->dateTaken(), std::nullopt);
    // 0 is the answer both for an item without a date and for an index past the four items.
    EXPECT_EQ(contents.getMainDateTakenInSecondsForItemIndex(2), 0);
    EXPECT_EQ(contents.getMainDateTakenInSecondsForItemIndex(9), 0);

    contents.setMainGPSContentIndex(0);
    EXPECT_EQ(contents.getMainDateTaken(), tokyo->dateTaken());
    EXPECT_EQ(contents.getMainTimeZone(), QTimeZone(32400));
    EXPECT_EQ(contents.getGPSPlayerItem(), tokyo);
}

TEST_F(ContentsTest, CreationTimeFallbackWhenTheBoxWalkFails)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // A Matroska movie has no 'moov': the container's creation time is used, in UTC.
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=0.4", "-metadata",
                                     "creation_time=2014-03-01T10:20:30Z", "-c:v", "mpeg4", path("movie.mkv")}));
    contents.initContentList(std::vector<std::string>{path("movie.mkv")}, std::nullopt);
    const auto date = contents.itemList()[0]->dateTaken();
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, QDateTime(QDate(2014, 3, 1), QTime(10, 20, 30), QTimeZone::utc()));
    EXPECT_EQ(contents.itemList()[0]->timeZone(), QTimeZone::utc());
}

TEST_F(ContentsTest, InspectionLeavesTheHostFoldersFile)
{
    writeMultiViewFolders({"/export/one"});
    // With false as the last argument the folders are neither applied nor deleted. With the
    // default, as in FillingTheList, this one item would receive /export/one and the file would
    // disappear.
    contents.initContentList(std::vector<std::string>{path("a.mp4")}, std::nullopt, false);
    EXPECT_EQ(contents.itemList()[0]->exportDir(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(CommonUtility::getFoldersMultiViewFilePath()));
}
