// Finding a movie's camera log and turning its block into the movie's track.
#include "model/OpenedMovies.h"

#include "ModelFixtures.h"
#include "common/CommonUtility.h"
#include "host/TagTableCache.h"
#include "model/RecordingTimeReader.h"

#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// 2014-03-01 10:20:30 UTC (19:20:30 in UTC+9).
const QDateTime kStart(QDate(2014, 3, 1), QTime(10, 20, 30), QTimeZone::utc());
// Second of the UTC day, 36000 + 1200 + 30 = 37230, the scale on which timeInSecond() is compared.
constexpr int64_t kStartSecond = 10 * 3600 + 20 * 60 + 30;
// The same instant as year, month, day, hour, minute and second in UTC. A log block belongs to a
// movie when its heading carries these digits.
constexpr const char* kStartDigits = "20140301102030";

// Gives each test its own folder and movie list, with the program's support and temporary
// directories moved inside that folder. A test writes movies and logs first, then calls open(),
// then asks for the track.
class GPSTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingTimeReader::SetMessageStream(stderr);
        CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), (dir / "tmp").string());
    }
    // The stream is static state, so it is cleared here rather than left set for whatever test
    // runs next.
    void TearDown() override { RecordingTimeReader::SetMessageStream(nullptr); }

    // A camera movie recorded at the start, tagged by the host as carrying a track.
    std::string movie(const std::string& name, const QDateTime& start = kStart, bool tagged = true)
    {
        const auto path = dir / name;
        // 540 is the time zone in minutes, UTC+9; the start itself is written in UTC seconds.
        fixtures::writeCameraMovie(path, start.toSecsSinceEpoch(), int16_t{540});
        // The tag is what makes a movie a candidate for a track: an untagged one reports no GPS
        // even with a matching log beside it.
        if (tagged)
            TagTableCache::getGenerator().addTag(0x800, path.string());
        return path.string();
    }

    // Fixes every second from the recording start, moving north.
    static std::vector<std::string> fixes(int count, double knots = 10, int64_t first = kStartSecond)
    {
        std::vector<std::string> lines;
        // The second is not wrapped at midnight: a first of 86340 with 120 fixes runs up to 86459.
        for (int i = 0; i < count; ++i)
            lines.push_back(fixtures::rmc(first + i, i * 0.01, knots));
        return lines;
    }

    // Sets the durations by hand because a movie made only of boxes lasts 0 s, which would cut the
    // track to the fix at its start. The default of 60 s is longer than the logs of the tests that
    // rely on it, so their fixes are all kept.
    void open(const std::vector<std::string>& paths, double durations = 60)
    {
        contents.initContentList(paths, std::nullopt);
        for (auto& item : contents.itemList())
            item->setDurationSoundMatching(durations);
    }

    // Declared before the movie list, so it is destroyed after it and the folder outlives the
    // opened movies.
    TempDir dir;
    OpenedMovies contents;
};

} // namespace

// Both logs hold a block for this start, so only the count tells them apart: 5 fixes from the log
// with the movie's own name, 30 from the other, which sorts first.
TEST_F(GPSTraceTest, OwnLogBesideTheMovieWins)
{
    const std::string clip = movie("CLIP0001.MP4");
    writeFile(dir / "CLIP0001.LOG", fixtures::block(kStartDigits, fixes(5)));
    writeFile(dir / "AAAA.log", fixtures::block(kStartDigits, fixes(30)));
    open({clip});
    auto track = contents.getGPSTraceLogAtTheFirstTime();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 5u);
    EXPECT_TRUE(contents.hasGPS());
    EXPECT_TRUE(contents.itemList()[0]->hasGPS());
    EXPECT_EQ(contents.mainGPSContentIndex(), 0);
    EXPECT_EQ(contents.itemList()[0]->displayDate(), kStart);
}

// Neither log shares the movie's name. The right block is the second one in B.Log, behind a junk
// line and another recording's block and followed by bytes that are not valid text; the counts 3,
// 2 and 7 show which block was taken.
TEST_F(GPSTraceTest, FolderScanFindsTheBlockInAnyLog)
{
    const std::string clip = movie("CLIP0002.MP4");
    writeFile(dir / "A.log", fixtures::block("20140301090000", fixes(3)));
    writeFile(dir / "B.Log",
              "junk before\n" + fixtures::block("20140301090000", fixes(2)) + fixtures::block(kStartDigits, fixes(7)) +
                  "\xFF\xFE broken line\n");
    open({clip});
    auto track = contents.getGPSTraceLogAtTheFirstTime();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 7u);
    EXPECT_EQ(track->front()->timeInSecond(), kStartSecond);

    // Asked again (after the start point moved), the window follows.
    contents.itemList()[0]->setStartTime(2);
    // With a start of 2 s and a length of 3 s both ends of the window count, which keeps the fixes
    // at 2, 3, 4 and 5.
    contents.itemList()[0]->setDurationSoundMatching(3);
    // Unlike the first-time call, this one does not search for a movie with a track but reads the
    // current main GPS movie again, so it sees the new start and duration.
    track = contents.getGPSTraceLog();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 4u); // seconds 2 to 5
    EXPECT_EQ(track->front()->timeInSecond(), kStartSecond + 2);
    EXPECT_TRUE(contents.hasGPS());
}

TEST_F(GPSTraceTest, NoTrackWithoutTagDateLogOrBlock)
{
    const std::string untagged = movie("untagged.MP4", kStart, false);
    writeFile(dir / "untagged.LOG", fixtures::block(kStartDigits, fixes(5)));
    open({untagged});
    EXPECT_FALSE(contents.getGPSTraceLogAtTheFirstTime());
    EXPECT_FALSE(contents.hasGPS());
    EXPECT_FALSE(contents.itemList()[0]->hasGPS());

    // A separate folder is needed: the log written above has a block for this same start, and a
    // scan of the first folder would find it.
    TempDir other;
    const auto noLog = other / "nolog.MP4";
    fixtures::writeCameraMovie(noLog, kStart.toSecsSinceEpoch());
    TagTableCache::getGenerator().addTag(0x800, noLog.string());
    open({noLog.string()});
    EXPECT_FALSE(contents.getGPSTraceLogAtTheFirstTime());
    EXPECT_FALSE(contents.getGPSTraceLog());

    // A log without the movie's block: the movie counts as having GPS, the
    // track is none.
    const std::string clip = movie("CLIP0003.MP4");
    // The log has the movie's name but its block is headed 09:00:00, so the name alone must not be
    // enough to yield a track.
    writeFile(dir / "CLIP0003.LOG", fixtures::block("20140301090000", fixes(5)));
    open({clip});
    EXPECT_FALSE(contents.getGPSTraceLogAtTheFirstTime());
    EXPECT_TRUE(contents.itemList()[0]->hasGPS());
    EXPECT_FALSE(contents.hasGPS());
    EXPECT_FALSE(contents.getGPSTraceLog());
    // The list's answer depends on the last call made: the first-time search left it false, while
    // getGPSTraceLog() takes over the movie's own flag although it returned no track.
    EXPECT_TRUE(contents.hasGPS());

    // The list holds one movie, so index 4 is out of range; that must end in no track and no GPS
    // rather than in an access past the end.
    contents.setMainGPSContentIndex(4);
    EXPECT_FALSE(contents.getGPSTraceLog());
    EXPECT_FALSE(contents.hasGPS());
}

// The first movie is untagged and the other two have logs of 4 and 6 fixes. The search settles on
// index 1, yet the third movie is still marked as having GPS, so it can be chosen afterwards.
TEST_F(GPSTraceTest, FirstMovieWithATrackBecomesTheMainGPSMovie)
{
    const QDateTime later = kStart.addSecs(600);
    const std::string first = movie("CLIP0010.MP4", kStart, false); // no track
    const std::string second = movie("CLIP0011.MP4", kStart);
    const std::string third = movie("CLIP0012.MP4", later);
    writeFile(dir / "CLIP0011.LOG", fixtures::block(kStartDigits, fixes(4)));
    // 600 s after the first start, so the heading is 10:30:30 and the fixes begin at 37230 + 600 =
    // 37830.
    writeFile(dir / "CLIP0012.LOG", fixtures::block("20140301103030", fixes(6, 5, kStartSecond + 600)));
    open({first, second, third});
    auto track = contents.getGPSTraceLogAtTheFirstTime();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 4u);
    EXPECT_EQ(contents.mainGPSContentIndex(), 1);
    EXPECT_FALSE(contents.itemList()[0]->hasGPS());
    EXPECT_TRUE(contents.itemList()[1]->hasGPS());
    EXPECT_TRUE(contents.itemList()[2]->hasGPS());

    // Only the main index changes; the list is not opened again, and the next request must return
    // the third movie's 6 fixes.
    contents.setMainGPSContentIndex(2);
    track = contents.getGPSTraceLog();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 6u);
    EXPECT_EQ(track->front()->timeInSecond(), kStartSecond + 600);
}

TEST_F(GPSTraceTest, ClockOptionSetsTheDisplayDate)
{
    const std::string clip = movie("CLIP0020.MP4");
    // The fixes' clock runs 10 s behind the movie's.
    std::vector<std::string> lines{"@Vixogpsoption/x/20140301102030/20140301102020"};
    for (const auto& line : fixes(5, 10, kStartSecond - 10))
        lines.push_back(line);
    // The block is still headed with the movie's start, which is how it is found; only the fixes
    // inside follow the other clock.
    writeFile(dir / "CLIP0020.LOG", fixtures::block(kStartDigits, lines));
    open({clip});
    auto track = contents.getGPSTraceLogAtTheFirstTime();
    ASSERT_TRUE(track);
    ASSERT_EQ(track->size(), 5u);
    // The fix logged at 37220 is moved forward by the 10 s between the option's two times and
    // lands on the movie's 37230. The display date goes the other way, to the log's 10:20:20, and
    // the date taken stays as recorded.
    EXPECT_EQ(track->front()->timeInSecond(), kStartSecond);
    EXPECT_EQ(contents.itemList()[0]->displayDate(), kStart.addSecs(-10));
    EXPECT_EQ(contents.getMainDisplayDate(), kStart.addSecs(-10));
    EXPECT_EQ(contents.itemList()[0]->dateTaken(), kStart);
}

TEST_F(GPSTraceTest, RecordingAcrossMidnightKeepsItsWholeTrack)
{
    // 23:59:00 UTC is 08:59 in UTC+9; two minutes of fixes run past midnight.
    const QDateTime lateStart(QDate(2014, 3, 1), QTime(23, 59, 0), QTimeZone::utc());
    const std::string clip = movie("CLIP0030.MP4", lateStart);
    // 86340 is 23:59:00, so 60 of the 120 fixes lie before midnight and 60 after it.
    writeFile(dir / "CLIP0030.LOG", fixtures::block("20140301235900", fixes(120, 10, 86340)));
    // The default of 60 s would end the window at midnight and drop most of the second half.
    open({clip}, 120);
    auto track = contents.getGPSTraceLogAtTheFirstTime();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), 120u);
    // Times go on counting past 86400 instead of starting again at 0, which keeps the track in
    // ascending order.
    EXPECT_EQ(track->back()->timeInSecond(), 86340 + 119);
}
