// Whole exports of numbered movies: which source picture every output frame
// shows, through the real readers, composer and writer.
#include "ExportTestMovies.h"

#include "render/MoviePictureSource.h"
#include "export/ExportJob.h"
#include "timeline/CommonPart.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <filesystem>
#include <limits>

using namespace orbalo;

namespace fs = std::filesystem;
using namespace exporttest;

namespace {

// Makes small movies whose pictures carry their own index, exports them through a real ExportJob
// and reads the numbers back from the output, so a wrong frame choice shows up as a wrong integer.
// A test writes its movies first, lets jobOf open them and measure the timeline, then calls run,
// which leaves the job in the fixture so that its output path or failure reason can be queried
// afterwards. The last two tests shorten a file after it has been opened; the final one drives
// MoviePictureSource directly, without an export.
class ExportPipeline : public ::testing::Test {
protected:
    // The picture rate is timeScale / frameDuration, so 30000 and 1001 give 29.97 pictures per
    // second. A failed write is recorded but doesn't stop the test, and the path is returned
    // either way.
    std::string movie(const std::string& name, int count, int timeScale, int frameDuration)
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(writeNumberedMovie(path, count, timeScale, frameDuration)) << path;
        return path;
    }

    // A job of the movies, each starting at 0: the timeline lasts as long as the shortest.
    static ExportJobDescription jobOf(const std::vector<std::string>& paths)
    {
        ExportJobDescription job;
        std::vector<double> durations;
        for (const std::string& path : paths) {
            ExportMovieSource s;
            s.path = path;
            s.asset = media::MediaAsset::assetWithPath(path);
            durations.push_back(s.asset->duration());
            job.movies.push_back(s);
        }
        // Every start is 0.0, so the common part is the shortest duration: movies of 60 and 40
        // pictures at 30 per second last 2.0 s and 1.333 s, and the timeline becomes 1.333 s.
        job.timelineLength = timeline::commonPart(std::vector<double>(paths.size(), 0.0), durations);
        return job;
    }

    // Exports at the given output size and rate; answers the result code.
    int64_t run(ExportJobDescription job, Size size, float frameRate, ExportJob** keep = nullptr)
    {
        // The fixture owns the job, and a second run destroys the previous one, which invalidates
        // any pointer handed out through keep.
        controller = std::make_unique<ExportJob>(std::move(job));
        ExportOutputSettings out;
        out.renderSize = size;
        // Rates are in hundredths of a frame per second: 2997 means 29.97 and 3000 means 30.
        out.frameRate = frameRate;
        out.outBitrate = 2'000'000;
        controller->setOutputSettingsOverride(out);
        const std::string wav = (dir / "sound.wav").string();
        const double seconds = soundSeconds;
        // The builder captures the path and the length by value, so it doesn't depend on this
        // call's locals or on later changes to soundSeconds.
        controller->setSoundBuilder([wav, seconds](const std::atomic<bool>&) -> std::optional<std::string> {
            writeToneWav(wav, seconds);
            return wav;
        });
        // Handed out before the export starts, because exportMovie returns only with the final
        // result code.
        if (keep)
            *keep = controller.get();
        const int64_t code = controller->exportMovie();
        if (code != kExportSucceeded)
            std::cerr << "export failed: " << controller->failureReason() << "\n";
        return code;
    }

    // A 4 s movie made by ffmpeg with its index at the front, so that a cut
    // file still tells how long the movie is.
    std::string indexedMovie(const std::string& name)
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(
            testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc=s=320x240:r=30:d=4", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-g", "15", "-pix_fmt", "yuv420p", "-movflags", "+faststart", path}));
        return path;
    }

    // Declared before controller, so it is destroyed after it: the job is gone before its folder
    // is.
    testsupport::TempDir dir;
    std::unique_ptr<ExportJob> controller;
    double soundSeconds = 1.0;
};

TEST_F(ExportPipeline, SameRateIsFrameForFrame)
{
    const auto path = movie("same.mp4", 45, 30000, 1001);
    ExportJobDescription job = jobOf({path});
    ASSERT_EQ(run(job, {320, 180}, 2997), kExportSucceeded);
    const auto shown = readNumbers(controller->outputFilePath());
    // Fatal, because the loop below indexes 45 entries.
    ASSERT_EQ(shown.size(), 45u);
    for (int k = 0; k < 45; ++k)
        EXPECT_EQ(shown[k], k) << k;
    // The source is untouched and the output sits beside it under its name.
    EXPECT_EQ(fs::path(controller->outputFilePath()).parent_path(), dir.path());
    EXPECT_NE(controller->outputFilePath(), path);
}

TEST_F(ExportPipeline, SixtyToTwentyNineNinetySevenShowsEveryOtherAfterTheFirst)
{
    const auto path = movie("sixty.mp4", 60, 60, 1);
    ExportJobDescription job = jobOf({path});
    ASSERT_EQ(run(job, {320, 180}, 2997), kExportSucceeded);
    const auto shown = readNumbers(controller->outputFilePath());
    ASSERT_GE(shown.size(), 8u);
    // Output frame k falls at 2.002 x k source frames, yet the expected picture is 2k - 1 from the
    // second frame on: frame 1 shows picture 1 and frame 2 shows picture 3. Only the first eight
    // are compared.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 8), (std::vector<int>{0, 1, 3, 5, 7, 9, 11, 13}));
}

TEST_F(ExportPipeline, SlowRepeatsAndFastSkips)
{
    const auto path = movie("speeds.mp4", 120, 30, 1);
    ExportJobDescription job = jobOf({path});
    job.segments = {Segment::speed({1.0, 2.0}, {0.5f, "x1/2"}), Segment::speed({2.5, 3.5}, {2.0f, "x2"})};
    ASSERT_EQ(run(job, {320, 180}, 3000), kExportSucceeded);
    const auto shown = readNumbers(controller->outputFilePath());
    // 30 + ~60 (slow) + 15 + ~15 (fast) + 15 frames.
    EXPECT_NEAR(double(shown.size()), 135.0, 3.0);
    // Equal neighbours count as sorted, so repeated pictures pass and only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // The slow second covers pictures 30 to 60. The range stays a few pictures inside it, since
    // the counts at the edges depend on how the segments join.
    for (int source = 33; source < 58; ++source)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), source), 2) << source;
    // The fast second covers pictures 75 to 105. Inside it the even pictures appear once and the
    // odd ones are dropped.
    for (int source = 78; source < 102; source += 2) {
        EXPECT_EQ(std::count(shown.begin(), shown.end(), source), 1) << source;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), source + 1), 0) << source + 1;
    }
}

TEST_F(ExportPipeline, ReverseGoesForwardBackwardForward)
{
    const auto path = movie("reverse.mp4", 90, 30, 1);
    ExportJobDescription job = jobOf({path});
    job.segments = {Segment::reverse({1.0, 2.0})};
    ASSERT_EQ(run(job, {320, 180}, 3000), kExportSucceeded);
    const auto shown = readNumbers(controller->outputFilePath());
    // 30 before, 30 + 60 + 60 for the segment, 30 after.
    EXPECT_NEAR(double(shown.size()), 210.0, 6.0);
    // The picture number climbs to about 60 near output frame 60, falls to 30 near frame 120, then
    // rises to 89. Searching just the first 100 frames finds the turning point; the whole output
    // would give the last picture instead.
    const auto peak = std::max_element(shown.begin(), shown.begin() + 100);
    EXPECT_NEAR(double(*peak), 60.0, 1.0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), peak + 1));
    // Starting at the peak leaves out picture 0 at the beginning, which would otherwise be the
    // minimum.
    const auto trough = std::min_element(peak, shown.begin() + 160);
    EXPECT_NEAR(double(*trough), 30.0, 1.0);
    EXPECT_NEAR(double(trough - peak), 60.0, 3.0);
    EXPECT_TRUE(std::is_sorted(peak + 1, trough + 1, std::greater<int>()));
    EXPECT_TRUE(std::is_sorted(trough, shown.end()));
    EXPECT_EQ(shown.back(), 89);
}

TEST_F(ExportPipeline, TwoMoviesEndWithTheShorterAndSitSideBySide)
{
    const auto longer = movie("long.mp4", 60, 30, 1);
    const auto shorter = movie("short.mp4", 40, 30, 1);
    ExportJobDescription job = jobOf({longer, shorter});
    job.layoutDirection = 0;
    job.movies[1].isMirrored = true; // mirrored
    ASSERT_EQ(run(job, {640, 360}, 3000), kExportSucceeded);
    // Each movie fills a 320 x 180 area in its half of the 640 x 360 output, centred vertically:
    // (360 - 180) / 2 = 90.
    const auto left = readNumbers(controller->outputFilePath(), QRectF(0, 90, 320, 180));
    const auto right = readNumbers(controller->outputFilePath(), QRectF(320, 90, 320, 180), true);
    ASSERT_EQ(left.size(), 40u);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(left[k], k);
        EXPECT_EQ(right[k], k);
    }
}

TEST_F(ExportPipeline, ASourceCutShortFailsNamingTheMovieAndWhere)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "needs the ffmpeg command-line tool";
    const auto intact = movie("intact.mp4", 120, 30, 1);
    const auto cut = indexedMovie("cut.mp4");
    ExportJobDescription job = jobOf({intact, cut});
    // Confirms that the full 4 s was measured before the cut; a shorter timeline might never reach
    // the lost part.
    ASSERT_NEAR(job.timelineLength, 4.0, 0.1);
    // Cut after it was opened: the description still counts on its whole length.
    fs::resize_file(cut, fs::file_size(cut) / 2);
    EXPECT_EQ(run(job, {640, 240}, 3000), kExportGeneralFailure);
    const std::string reason = controller->failureReason();
    EXPECT_NE(reason.find("cut.mp4"), std::string::npos) << reason;
    EXPECT_NE(reason.find(" s"), std::string::npos) << reason;
    // A failed export must neither report an output path nor leave a partial .mov in the folder.
    EXPECT_TRUE(controller->outputFilePath().empty());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".mov") << entry.path();
}

TEST_F(ExportPipeline, ASourceCutWhileItIsReadFails)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "needs the ffmpeg command-line tool";
    const auto path = indexedMovie("shrinking.mp4");
    MoviePictureSource pictures(media::MediaAsset::assetWithPath(path), 0, 4.0, QSize(160, 120));
    // The source is opened and has delivered ten pictures before the file shrinks, so the loss is
    // met in the middle of reading.
    ASSERT_TRUE(pictures.start());
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(pictures.readNext(nullptr), PictureSource::ReadStatus::Picture);
    fs::resize_file(path, fs::file_size(path) / 3);

    // A reverse pass that asks for a picture beyond the cut learns that it is gone.
    EXPECT_FALSE(pictures.pictureAt(3.5));
    EXPECT_TRUE(pictures.hasFailed());

    auto status = PictureSource::ReadStatus::Picture;
    int read = 10;
    // Forward reading goes on after the failed lookup, starting at picture 10, due at 10 / 30 =
    // 0.333 s. The limit of 200 exceeds the movie's 120 pictures and only keeps a reader that
    // never stops from hanging the test.
    while (status == PictureSource::ReadStatus::Picture && read < 200) {
        // Asked before readNext, which moves on to the following picture. When that read yields no
        // picture, the time announced beforehand must already be minus infinity.
        const double next = pictures.nextPictureTime();
        status = pictures.readNext(nullptr);
        if (status == PictureSource::ReadStatus::Picture)
            EXPECT_NEAR(next, read++ / 30.0, 1e-6);
        else
            EXPECT_EQ(next, -std::numeric_limits<double>::infinity());
    }
    // Cut at a packet boundary the reader just ends early; inside a packet it reports an error.
    EXPECT_TRUE(status == PictureSource::ReadStatus::StoppedEarly || status == PictureSource::ReadStatus::Failed);
    // The intact movie has 120 pictures, so ending below 100 shows that the cut was noticed.
    EXPECT_LT(read, 100);
    EXPECT_NE(pictures.errorString().find("shrinking.mp4"), std::string::npos) << pictures.errorString();
}

} // namespace
