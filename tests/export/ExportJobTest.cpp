// The export job's result codes, its files and the movie it writes.
#include "ExportTestMovies.h"

#include "export/ExportDesktopServices.h"
#include "export/ExportOutputFile.h"
#include "export/ExportJob.h"

#include "common/CommonUtility.h"
#include "common/LogSink.h"
#include "common/NotificationCenter.h"
#include "common/UserDefaults.h"
#include "host/TagTableCache.h"
#include "media/VolumeInfo.h"
#include "model/RecordingTimeReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace orbalo;

namespace fs = std::filesystem;
using namespace exporttest;

namespace {

// The folder iterator gives entries in no fixed order, so the names are sorted to compare with a
// fixed list. Hidden files and subfolders are listed too, which lets the tests notice left-over
// working files. In byte order a dot file comes first and "CLIP0001 (1).MP4" comes before
// "CLIP0001.MP4", as a space sorts before a dot.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a temporary folder with one source movie of 30 pictures at 30000/1001 per
// second, about 1.001 s. A test describes an export with job(), may change the description, and
// passes it to controller() for an ExportJob with a ready sound.
class ExportJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "movies");
        // Support files, temporary files and settings all go below the test's folder, so a run
        // neither reads nor changes the user's own.
        CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), (dir / "tmp").string());
        UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string());
        moviePath = (dir / "movies" / "CLIP0001.MP4").string();
        ASSERT_TRUE(writeNumberedMovie(moviePath, 30, 30000, 1001));
    }
    // The free-space query is shared by the whole process; a faked figure left in place would
    // decide the results of later tests.
    void TearDown() override { media::VolumeInfo::setFreeSpaceQuery({}); }

    // Describes the export of one whole movie. The asset is opened here, so the file must exist at
    // this point even if the test removes it later. With no exportDir set, the result goes into
    // the source's own folder.
    ExportJobDescription job(const std::string& path) const
    {
        ExportJobDescription j;
        ExportMovieSource s;
        s.path = path;
        s.asset = media::MediaAsset::assetWithPath(path);
        j.movies = {s};
        j.timelineLength = s.asset->duration();
        return j;
    }

    // Builds a job whose sound is a plain tone of soundSeconds, so no test depends on the real
    // sound step. The small picture size and bitrate keep encoding short; with smallOutput false
    // the job works out its output settings itself, which the tests of size and rate need.
    std::unique_ptr<ExportJob> controller(ExportJobDescription j, double soundSeconds = 1.0,
                                                       bool smallOutput = true)
    {
        auto c = std::make_unique<ExportJob>(std::move(j));
        if (smallOutput) {
            ExportOutputSettings out;
            out.renderSize = {320, 180};
            out.outBitrate = 1'000'000;
            c->setOutputSettingsOverride(out);
        }
        const std::string wav = (dir / "tone.wav").string();
        // The job calls the builder later, after this function has returned, so the path and
        // length are captured by value.
        c->setSoundBuilder([wav, soundSeconds](const std::atomic<bool>&) -> std::optional<std::string> {
            writeToneWav(wav, soundSeconds);
            return wav;
        });
        return c;
    }

    testsupport::TempDir dir;
    std::string moviePath;
};

TEST_F(ExportJobTest, UnwritableFolderGivesCodeThreeAndNoFile)
{
    auto j = job(moviePath);
    // Root passes permission checks, so taking away the write bit would not stop an export run as
    // root; /proc refuses new files to root as well.
    if (geteuid() == 0) {
        j.movies[0].exportDir = "/proc"; // not even root creates files there
    } else {
        fs::permissions(dir / "movies", fs::perms::owner_read | fs::perms::owner_exec);
    }
    auto c = controller(j);
    EXPECT_EQ(c->exportMovie(), kExportNotWritable);
    EXPECT_EQ(c->outputFilePath(), "");
    // Write access comes back so that the temporary folder can be cleared away at the end. The
    // source must be the one file left in it.
    fs::permissions(dir / "movies", fs::perms::owner_all);
    EXPECT_EQ(filesIn(dir / "movies"), std::vector<std::string>{"CLIP0001.MP4"});
}

TEST_F(ExportJobTest, RemovedSourceGivesCodeFive)
{
    auto j = job(moviePath);
    // The description already holds an opened asset and its duration, so it looks complete. The
    // export has to look at the file itself when it begins to notice that it is gone.
    fs::remove(moviePath);
    EXPECT_EQ(controller(j)->exportMovie(), kExportSourceMissing);
    EXPECT_TRUE(filesIn(dir / "movies").empty());
}

TEST_F(ExportJobTest, NoMoviesOrNoSoundGiveCodeTwo)
{
    // The job without movies still has a working sound builder, and the one below has a movie but
    // a builder that returns nothing, so each failure has a single cause.
    EXPECT_EQ(controller(ExportJobDescription{})->exportMovie(), kExportGeneralFailure);
    auto c = std::make_unique<ExportJob>(job(moviePath));
    c->setSoundBuilder([](const std::atomic<bool>&) { return std::optional<std::string>(); });
    EXPECT_EQ(c->exportMovie(), kExportGeneralFailure);
    EXPECT_EQ(filesIn(dir / "movies"), std::vector<std::string>{"CLIP0001.MP4"});
}

TEST_F(ExportJobTest, MovieWithoutADecodablePictureGivesCodeTwoAndNoFile)
{
    // Its sample tables are damaged: it opens and has a duration, but no picture can be read.
    const fs::path shared = testsupport::sharedDataDir() / "mp4" / "zero_empty_stsc.mp4";
    if (testsupport::sharedDataDir().empty() || !fs::exists(shared))
        GTEST_SKIP() << "no shared data";
    const fs::path damaged = dir / "movies" / "CLIP0002.MP4";
    fs::copy_file(shared, damaged);
    auto c = controller(job(damaged.string()));
    EXPECT_EQ(c->exportMovie(), kExportGeneralFailure);
    // No picture was written, so the export may not leave an empty movie behind: both the result
    // path and the folder listing are checked for it.
    EXPECT_EQ(c->framesWritten(), 0);
    EXPECT_EQ(c->outputFilePath(), "");
    EXPECT_EQ(filesIn(dir / "movies"), (std::vector<std::string>{"CLIP0001.MP4", "CLIP0002.MP4"}));
}

TEST_F(ExportJobTest, FreeSpaceBelowTheEstimateGivesCodeFour)
{
    // One second at 14.7 Mbit/s needs 1,837,500 bytes before writing starts.
    media::VolumeInfo::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(1'000'000); });
    // 14,700,000 / 8 = 1,837,500 bytes are needed and 1,000,000 are free, so the export ends
    // before it leaves a file.
    EXPECT_EQ(controller(job(moviePath))->exportMovie(), kExportDiskFull);
    EXPECT_EQ(filesIn(dir / "movies"), std::vector<std::string>{"CLIP0001.MP4"});

    // An empty answer means the free space could not be found out. That counts as a full disk, not
    // as enough room.
    media::VolumeInfo::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(); });
    EXPECT_EQ(controller(job(moviePath))->exportMovie(), kExportDiskFull);
}

TEST_F(ExportJobTest, FreeSpaceRunningOutWhileWritingGivesCodeFour)
{
    std::atomic<int> queries{0};
    // The first five queries report plenty, so the check at the start passes; from the sixth on
    // the space is too small and the export has to stop in the middle. 61,250 bytes is a thirtieth
    // of the 1,837,500 needed for a second, and 61,249 is just below it.
    media::VolumeInfo::setFreeSpaceQuery(
        [&](const std::string&) { return std::optional<uint64_t>(++queries > 5 ? 61'249 : 1'000'000'000); });
    auto c = controller(job(moviePath));
    EXPECT_EQ(c->exportMovie(), kExportDiskFull);
    // The half-written working file must be gone as well; it would show up here as a hidden name.
    EXPECT_EQ(filesIn(dir / "movies"), std::vector<std::string>{"CLIP0001.MP4"});

    // One byte more is enough to go on.
    queries = 0;
    // The count starts again at 0, so this export also gets five large answers first. Exactly
    // 61,250 passes: the limit itself is still enough.
    media::VolumeInfo::setFreeSpaceQuery(
        [&](const std::string&) { return std::optional<uint64_t>(++queries > 5 ? 61'250 : 1'000'000'000); });
    EXPECT_EQ(controller(job(moviePath))->exportMovie(), kExportSucceeded);
}

TEST_F(ExportJobTest, CancellingLeavesNoWorkingFile)
{
    auto c = controller(job(moviePath));
    bool sawWorkingFile = false;
    // The stop is asked for from inside the export's own progress call, at a point where pictures
    // are already being written. The working file is looked up before the stop, since afterwards
    // it may be gone; without this the test would also pass for an export that had not created one
    // yet.
    c->setProgressHandler([&](int percent) {
        if (percent >= 20) {
            sawWorkingFile = !c->workingFilePath().empty() && fs::exists(c->workingFilePath());
            c->stopInOtherThread();
        }
    });
    // A cancelled export shares its code with general failures, so the code alone does not tell a
    // caller that the user stopped it.
    EXPECT_EQ(c->exportMovie(), kExportGeneralFailure);
    EXPECT_TRUE(sawWorkingFile);
    EXPECT_EQ(c->outputFilePath(), "");
    EXPECT_EQ(filesIn(dir / "movies"), std::vector<std::string>{"CLIP0001.MP4"});
    EXPECT_FALSE(fs::exists(dir / "tmp" / "TIL" / "ZentraExportSound"));
}

// A killed export's working folder ("export-<pid>-XXXXXX" with its sound) goes
// when the next export begins; those of running exports and other folders stay.
TEST_F(ExportJobTest, WorkingFoldersOfKilledExportsGoWhenTheNextBegins)
{
    const fs::path temporary = CommonUtility::temporaryDirectory();
    // The three names differ in what they say about their owner: a process that no longer runs,
    // the test's parent, which is alive, and no process id at all. Just the first may be removed.
    const fs::path killed = temporary / ("export-" + std::to_string(testsupport::goneProcessId()) + "-Ab3dEf");
    const fs::path running = temporary / ("export-" + std::to_string(getppid()) + "-Ab3dEf");
    const fs::path other = temporary / "export-Ab3dEf";
    for (const fs::path& folder : {killed, running, other}) {
        fs::create_directories(folder / "ZentraExportSound");
        testsupport::writeFile(folder / "ZentraExportSound" / "sound.wav", "megabytes of sound");
    }
    auto c = controller(job(moviePath));
    std::vector<std::string> during;
    // The first progress call takes the listing, while the job's own working folder exists; later
    // calls leave it alone. The running and other folders stay in place, so one listing is enough
    // to fill it.
    c->setProgressHandler([&](int) {
        if (during.empty())
            during = filesIn(temporary);
    });
    ASSERT_EQ(c->exportMovie(), kExportSucceeded);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running / "ZentraExportSound" / "sound.wav"));
    EXPECT_TRUE(fs::exists(other / "ZentraExportSound" / "sound.wav"));
    // Its own folder carries its process id, and is gone once it is done.
    const std::string own = "export-" + std::to_string(getpid()) + "-";
    // rfind with position 0 matches at the start of the name only, so this counts the folders that
    // begin with this process's id: one during the export, none after it.
    EXPECT_EQ(std::count_if(during.begin(), during.end(), [&](const std::string& n) { return n.rfind(own, 0) == 0; }),
              1);
    const auto after = filesIn(temporary);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const std::string& n) { return n.rfind(own, 0) == 0; }),
              0);
}

TEST_F(ExportJobTest, TwoExportsGiveTwoFilesAndKeepTheSource)
{
    const std::string before = testsupport::readFile(moviePath);
    auto first = controller(job(moviePath));
    ASSERT_EQ(first->exportMovie(), kExportSucceeded);
    auto second = controller(job(moviePath));
    ASSERT_EQ(second->exportMovie(), kExportSucceeded);
    EXPECT_NE(first->outputFilePath(), second->outputFilePath());
    // The source holds the plain name, so the first export becomes (1) and the second, finding
    // that taken too, (2). The .HashTable.xml is the folder's tag table, read back below.
    EXPECT_EQ(filesIn(dir / "movies"),
              (std::vector<std::string>{".HashTable.xml", "CLIP0001 (1).MP4", "CLIP0001 (2).MP4", "CLIP0001.MP4"}));
    EXPECT_EQ(testsupport::readFile(moviePath), before);
    // Both are tagged as multi-view movies in the folder's table.
    for (const auto& path : {first->outputFilePath(), second->outputFilePath()}) {
        const auto tags = TagTableCache::getGenerator().getHashTableTagForFile(path);
        ASSERT_TRUE(tags) << path;
        EXPECT_EQ(*tags, std::vector<long long>{0x90});
    }
}

TEST_F(ExportJobTest, NamesHeldByAFolderOrALinkAreSkippedNotLost)
{
    // The final name is taken by a folder, the next by a link to nowhere, the
    // working file's name by a link into another folder.
    fs::create_directories(dir / "exports" / "CLIP0001.MP4");
    // A link to nowhere looks free to a check that follows links, since its target does not exist.
    // The name is taken all the same, so the search has to look at the link itself.
    fs::create_symlink(dir / "nowhere", dir / "exports" / "CLIP0001 (1).MP4");
    fs::create_directories(dir / "elsewhere");
    // Opening this name for writing in the ordinary way would follow the link and create
    // stolen.mov in the other folder. The job has to pick another working name instead.
    fs::create_symlink(dir / "elsewhere" / "stolen.mov", dir / "exports" / ".CLIP0001.MP4");
    auto j = job(moviePath);
    j.movies[0].exportDir = (dir / "exports").string();
    auto c = controller(j);
    ASSERT_EQ(c->exportMovie(), kExportSucceeded) << c->failureReason();
    // The plain name is the folder and (1) is the link, which makes (2) the first free one.
    EXPECT_EQ(c->outputFilePath(), (dir / "exports" / "CLIP0001 (2).MP4").string());
    // symlink_status does not follow links, so a link that leads to a regular file would fail
    // here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c->outputFilePath())));
    EXPECT_GT(fs::file_size(c->outputFilePath()), 1000u);
    // Nothing went through the links; they and the folder are as they were.
    EXPECT_TRUE(filesIn(dir / "elsewhere").empty());
    EXPECT_TRUE(fs::is_symlink(dir / "exports" / ".CLIP0001.MP4"));
    EXPECT_TRUE(fs::is_symlink(dir / "exports" / "CLIP0001 (1).MP4"));
    EXPECT_TRUE(fs::is_directory(dir / "exports" / "CLIP0001.MP4"));
    EXPECT_EQ(filesIn(dir / "exports"),
              (std::vector<std::string>{".CLIP0001.MP4", ".HashTable.xml", "CLIP0001 (1).MP4", "CLIP0001 (2).MP4",
                                        "CLIP0001.MP4"}));
}

TEST_F(ExportJobTest, WritesIntoTheHostsExportFolder)
{
    fs::create_directories(dir / "exports");
    auto j = job(moviePath);
    j.movies[0].exportDir = (dir / "exports").string();
    auto c = controller(j);
    ASSERT_EQ(c->exportMovie(), kExportSucceeded);
    EXPECT_EQ(fs::path(c->outputFilePath()).parent_path(), dir / "exports");
    // Names are compared within the output folder. The source lies elsewhere, so the result keeps
    // its name without a number.
    EXPECT_EQ(fs::path(c->outputFilePath()).filename(), "CLIP0001.MP4");
}

TEST_F(ExportJobTest, SuccessIsAnnounced)
{
    std::string announced;
    // The path travels as a std::string in the notification's object; any other type would make
    // the any_cast throw. It is checked straight after the call, so observers must be told before
    // postExportSuccess returns. The returned value is ignored, as it depends on a session bus.
    auto observation = NotificationCenter::defaultCenter().addObserver(
        ExportDesktopServices::kSuccessNotification,
        [&](const Notification& n) { announced = std::any_cast<std::string>(n.object); });
    ExportDesktopServices::postExportSuccess("/x/CLIP0001 (1).MP4");
    EXPECT_EQ(announced, "/x/CLIP0001 (1).MP4");
}

// An export setting and the picture size and frame rate the written movie must then have.
struct WrittenCase {
    int64_t setting;
    int width;
    int height;
    double fps;
};

// ExportJobTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ExportWrittenMovie : public ExportJobTest, public ::testing::WithParamInterface<WrittenCase> { };

TEST_P(ExportWrittenMovie, HasTheSettingsSizeRateCodecsAndDate)
{
    const auto& c = GetParam();
    auto j = job(moviePath);
    j.overlaysShown = true;
    j.gpsMovieHasTrack = true;
    // 00:30 UTC on 1 July is 09:30 on the same day in the zone nine hours ahead set below. Time
    // and zone are both needed to get the wall-clock time checked at the end.
    j.gpsDateTaken = QDateTime(QDate(2014, 7, 1), QTime(0, 30, 0), QTimeZone::utc());
    j.gpsTimeZone = QTimeZone(9 * 3600);
    // The 3 s tone is longer than the movie of about 1 s, so the export has to cut it. Passing
    // false leaves size and rate to the setting under test.
    auto controllerObject = controller(j, 3.0, false);
    controllerObject->setExportSettingOverride(c.setting);
    ASSERT_EQ(controllerObject->exportMovie(), kExportSucceeded);
    const std::string out = controllerObject->outputFilePath();

    auto asset = media::MediaAsset::assetWithPath(out);
    const auto video = asset->firstTrack(media::MediaType::Video);
    const auto audio = asset->firstTrack(media::MediaType::Audio);
    ASSERT_TRUE(video);
    ASSERT_TRUE(audio);
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->naturalSize, QSize(c.width, c.height));
    EXPECT_NEAR(video->nominalFrameRate, c.fps, 0.01);
    EXPECT_EQ(audio->codecName, "aac");
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channelCount, 2);
    // The sound lasts as long as the pictures (the tone was longer).
    const double pictureSeconds = controllerObject->framesWritten() * 100.0 / std::floor(c.fps * 100);
    // AAC sound comes in blocks of 1024 samples, about 21 ms at 48 kHz, so its length cannot match
    // the pictures exactly. The 0.05 s leaves room for two blocks.
    EXPECT_NEAR(audio->timeRange.duration.seconds(), pictureSeconds, 0.05);
    // The recording's wall-clock time (09:30 in UTC+9) written as UTC.
    RecordingTimeReader decoder(out);
    ASSERT_TRUE(decoder.ParseMovie());
    double seconds = 0;
    ASSERT_TRUE(decoder.TimeIntervalSince1970(&seconds));
    // 1404207000 is 09:30 UTC on 1 July 2014. The real moment of the recording, 00:30 UTC, would
    // be nine hours or 32,400 s less; a change that writes the true instant fails here.
    EXPECT_EQ(int64_t(seconds), 1404207000);
}

// The source runs at about 29.97 fps in all three cases, so the first one also shows that the
// output rate follows the setting and not the movie.
INSTANTIATE_TEST_SUITE_P(Settings, ExportWrittenMovie,
                         ::testing::Values(WrittenCase{0, 1920, 1080, 60.0}, WrittenCase{1, 1920, 1080, 29.97},
                                           WrittenCase{2, 1280, 720, 29.97}));

TEST(ExportOutputFileNames, HiddenWorkingFileAndUniqueFinalName)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "A.MP4", "x");
    // The working name is the source's with a dot in front. The final name gets a number because
    // A.MP4 itself is in the folder.
    EXPECT_EQ(ExportOutputFile::workingFilePath(dir.path().string(), (dir / "A.MP4").string()),
              (dir / ".A.MP4").string());
    EXPECT_EQ(ExportOutputFile::finalFilePath(dir.path().string(), (dir / "A.MP4").string()),
              (dir / "A (1).MP4").string());
    testsupport::writeFile(dir / "B", "y");
    // The target exists, so the move is refused and A.MP4 keeps its content. The next move goes to
    // a free name and takes B away from its old one.
    EXPECT_FALSE(ExportOutputFile::moveWithoutReplacing((dir / "B").string(), (dir / "A.MP4").string()));
    EXPECT_EQ(testsupport::readFile(dir / "A.MP4"), "x");
    EXPECT_TRUE(ExportOutputFile::moveWithoutReplacing((dir / "B").string(), (dir / "C").string()));
    EXPECT_EQ(testsupport::readFile(dir / "C"), "y");
    EXPECT_FALSE(fs::exists(dir / "B"));
}

TEST(ExportOutputFileNames, WorkingFileIsNewLockedAndMarkedUntilItsFinalName)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "A.MP4", "source");
    std::string error;
    auto working = ExportOutputFile::WorkingFile::create(dir.path().string(), (dir / "A.MP4").string(), &error);
    ASSERT_TRUE(working) << error;
    EXPECT_EQ(working->path(), (dir / ".A.MP4").string());
    // Another one for the same movie gets its own name; a running export's file
    // is never taken for a left-over one.
    auto second = ExportOutputFile::WorkingFile::create(dir.path().string(), (dir / "A.MP4").string(), &error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->path(), (dir / ".A (1).MP4").string());
    // Both files are marked but locked, so neither counts as abandoned although they belong to
    // this same process.
    EXPECT_EQ(ExportOutputFile::removeAbandonedWorkingFiles(dir.path().string()), 0);
    EXPECT_TRUE(fs::exists(working->path()));
    // Destroying a working file that did not get its final name deletes it, which is how a failed
    // or cancelled export cleans up.
    second.reset();
    EXPECT_FALSE(fs::exists(dir / ".A (1).MP4"));

    ASSERT_EQ(::write(working->descriptor(), "movie", 5), 5);
    auto finalPath = working->moveToFinalName((dir / "A.MP4").string(), &error);
    ASSERT_TRUE(finalPath) << error;
    EXPECT_EQ(*finalPath, (dir / "A (1).MP4").string());
    // After the move the object no longer owns a file to delete: the finished movie must outlive
    // it, with the bytes written through the descriptor.
    working.reset();
    EXPECT_EQ(testsupport::readFile(*finalPath), "movie");
    EXPECT_EQ(testsupport::readFile(dir / "A.MP4"), "source");
    // The finished movie carries no mark: it is never taken for a left-over.
    testsupport::writeFile(dir / ".hidden movie.MP4", "x");
    // The finished movie gets a working file's name again, so neither name nor lock protects it
    // now. If the mark had survived the move, the clean-up would delete a whole movie.
    fs::rename(*finalPath, dir / ".A.MP4");
    EXPECT_EQ(ExportOutputFile::removeAbandonedWorkingFiles(dir.path().string()), 0);
    EXPECT_TRUE(fs::exists(dir / ".A.MP4"));
}

TEST(ExportOutputFileNames, OnlyMarkedWorkingFilesNobodyHoldsAreRemoved)
{
    testsupport::TempDir dir;
    // Marks a file the way an export does. The value is the six bytes of "export" without a
    // closing zero, and flags 0 sets the attribute whether or not it exists.
    auto mark = [](const fs::path& path) {
        return ::setxattr(path.c_str(), "user.orbalo.working", "export", 6, 0) == 0;
    };
    testsupport::writeFile(dir / ".probe", "x");
    if (!mark(dir / ".probe"))
        GTEST_SKIP() << "no extended attributes in " << dir.path();
    // The probe is hidden, marked and held by nobody, so leaving it would make the first clean-up
    // count 2 instead of 1.
    fs::remove(dir / ".probe");
    // Left by a killed export: marked, nobody holds it.
    testsupport::writeFile(dir / ".A.MP4", "half a movie");
    ASSERT_TRUE(mark(dir / ".A.MP4"));
    // Marked but held by a running export.
    testsupport::writeFile(dir / ".B.MP4", "being written");
    ASSERT_TRUE(mark(dir / ".B.MP4"));
    // The lock belongs to this open descriptor and lasts until it is closed. A lock taken through
    // another open of the file conflicts with it even within one process, so the test can play the
    // running export itself.
    const int held = ::open((dir / ".B.MP4").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Not ours: unmarked, marked with another value, visible, a link to a marked file.
    testsupport::writeFile(dir / ".C.MP4", "user's hidden file");
    testsupport::writeFile(dir / ".D.MP4", "other mark");
    ASSERT_EQ(::setxattr((dir / ".D.MP4").c_str(), "user.orbalo.working", "other", 5, 0), 0);
    testsupport::writeFile(dir / "E.MP4", "visible");
    ASSERT_TRUE(mark(dir / "E.MP4"));
    // E.MP4 carries the right mark. A check that follows the link would see that mark behind a
    // hidden name and take .F.MP4 for a left-over.
    fs::create_symlink(dir / "E.MP4", dir / ".F.MP4");

    // Of the six entries just .A.MP4 is hidden, a file of its own, marked with the right value and
    // unlocked.
    EXPECT_EQ(ExportOutputFile::removeAbandonedWorkingFiles(dir.path().string()), 1);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{".B.MP4", ".C.MP4", ".D.MP4", ".F.MP4", "E.MP4"}));
    ::close(held);
    // Closing the descriptor dropped the lock, so .B.MP4 now counts as abandoned and goes on the
    // second pass.
    EXPECT_EQ(ExportOutputFile::removeAbandonedWorkingFiles(dir.path().string()), 1);
    EXPECT_FALSE(fs::exists(dir / ".B.MP4"));
}

TEST(ExportOutputFileNames, OutputFolderProblemsAreTold)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    // No value means the folder can be used; otherwise the text tells the reason. The three cases
    // below must be told apart by their wording, not just refused.
    EXPECT_FALSE(ExportOutputFile::outputFolderProblem(dir.path().string()));
    const auto missing = ExportOutputFile::outputFolderProblem((dir / "missing").string());
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("does not exist"), std::string::npos) << *missing;
    const auto file = ExportOutputFile::outputFolderProblem((dir / "file").string());
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("is a file"), std::string::npos) << *file;
    const auto proc = ExportOutputFile::outputFolderProblem("/proc");
    ASSERT_TRUE(proc);
    EXPECT_NE(proc->find("not writable"), std::string::npos) << *proc;
}

TEST(ExportOutputFileNames, RecordingDateWithoutTrackIsNow)
{
    ExportJobDescription j;
    // The time is passed in, so the result does not depend on when the test runs. The local
    // clock's digits are kept and labelled UTC: 03:04:05 here stays 03:04:05 whatever zone the
    // machine is in.
    const QDateTime now(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::systemTimeZone());
    const QDateTime written = ExportOutputFile::recordingDate(j, now);
    EXPECT_EQ(written.toUTC().time(), QTime(3, 4, 5));
    EXPECT_EQ(written.toUTC().date(), QDate(2020, 1, 2));
}

} // namespace

TEST(ExportOutputFileNames, HostsExportFolderMustNameAnExistingFolder)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "exports");
    fs::create_directory_symlink(dir / "exports", dir / "link");
    testsupport::writeFile(dir / "file", "x");
    // What the host names, what must be left in exportDir after resolving, and whether the refusal
    // must be logged.
    struct Case {
        const char* name;
        std::optional<std::string> named;
        std::optional<std::string> used; // none: the first movie's own folder
        bool logged;
    };
    // The expected folders go through canonical because the temporary folder's own path may
    // contain links. A host that names no folder is no mistake, so the last case logs nothing,
    // while a file or an absent folder is logged once.
    const Case cases[] = {
        {"a folder", (dir / "exports").string(), fs::canonical(dir / "exports").string(), false},
        {"a link to a folder", (dir / "link").string(), fs::canonical(dir / "exports").string(), false},
        {"a file", (dir / "file").string(), std::nullopt, true},
        {"nothing there", (dir / "gone").string(), std::nullopt, true},
        {"none", std::nullopt, std::nullopt, false},
    };
    std::vector<std::string> lines;
    logsink::setSink([&](LogLevel, const char*, const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        ExportMovieSource movie;
        movie.path = (dir / "movies" / "A.MP4").string();
        movie.exportDir = c.named;
        ExportOutputFile::resolveExportFolder(movie);
        // Resolving changes the movie in place: a usable folder becomes its real path and an
        // unusable one is cleared, so outputFolder falls back to the folder of the movie's path.
        // That folder is taken from the path alone; it is not created in this test.
        EXPECT_EQ(movie.exportDir, c.used);
        EXPECT_EQ(ExportOutputFile::outputFolder(movie), c.used ? *c.used : (dir / "movies").string());
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            // The log line has to quote the path as the host gave it, so that the wrong setting
            // can be found.
            EXPECT_NE(lines.front().find(*c.named), std::string::npos) << lines.front();
        }
    }
    // The sink writes into the local lines, so it must be taken out before they go; a later log
    // line would otherwise reach a destroyed vector.
    logsink::setSink({});
}
