// Preview copies: every picture at its own time, the same content, the turn kept,
// the colours kept, and failures that leave nothing behind.
#include "MediaFixtures.h"

#include "media/AssetReader.h"
#include "media/MediaAsset.h"
#include "media/PreviewCopyWriter.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <vector>

using namespace orbalo;

namespace fs = std::filesystem;
using namespace media;
using mediatest::MovieRecipe;

namespace {

struct Picture {
    MediaTime time;
    QImage image;
};

// A movie without a video track, or one whose reader cannot start, gives an empty list instead of
// a failed test, so callers check the count before they compare anything. The loop ends at the
// first empty sample, and a read that stops early shows only as a shorter list.
std::vector<Picture> readPictures(const fs::path& path)
{
    auto asset = MediaAsset::assetWithPath(path.string());
    auto track = asset->firstTrack(MediaType::Video);
    std::vector<Picture> pictures;
    if (!track)
        return pictures;
    auto reader = AssetReader::create(asset);
    if (!reader || !reader->addVideoOutput(*track) || !reader->startReading())
        return pictures;
    while (auto sample = reader->copyNextSampleBuffer())
        pictures.push_back({sample->presentationTime, sample->image});
    return pictures;
}

// Bare names, without descending into subfolders. A partial or temporary file left beside a
// destination makes this list longer, which is how the failure tests notice it.
std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        files.push_back(e.path().filename());
    return files;
}

const char* formatName(PreviewCopyFormat f)
{
    return f == PreviewCopyFormat::Mjpeg ? "mjpeg" : "h264";
}

class PreviewCopyWriterTest : public mediatest::MovieSuite {
protected:
    // Runs once, before the first test of the suite, and the movies are then shared by its tests.
    // Copies go into the same folder, so each test gives its copies names of their own.
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        MovieRecipe counter;
        counter.audio = true;
        counter.seconds = 2.0;
        mediatest::makeCounterMovie(*dir / "counter.mp4", counter);
        // Variable spacing: every third picture is followed by a gap of one picture.
        MovieRecipe uneven = counter;
        uneven.audio = false;
        // The expression gives pictures 0, 1, 2, 3, 4, 5, 6 the times 0, 1, 2, 4, 5, 6, 8 in 25ths
        // of a second. Passthrough keeps ffmpeg from filling the gaps with repeated pictures,
        // which would make the spacing even again.
        uneven.videoCodecOptions = "-vf setpts=(N+floor(N/3))/25/TB -fps_mode passthrough";
        mediatest::makeCounterMovie(*dir / "uneven.mp4", uneven);
        MovieRecipe turned = counter;
        turned.audio = false;
        turned.seconds = 0.5;
        mediatest::makeCounterMovie(*dir / "turned.mp4", turned);
        // The matrix is set in the finished file, so the movie has to be made first. The coded
        // pictures stay lying on their side; just the way they are shown changes.
        mediatest::setQuarterTurnMatrix(*dir / "turned.mp4", turned.height);
    }
    fs::path out(const std::string& name) const { return *dir / name; }
};

// Sizes are as stored, while the box limits the picture as shown. For a turned 1920 x 1080 movie
// in a 960 x 540 box, the shown 1080 x 1920 is scaled by 540 / 1920 = 0.28125, so 1920 x 1080
// becomes 540 x 303.75, stored as 540 x 304. A source without a size gives the default QSize,
// which is invalid (-1 x -1) and not 0 x 0.
TEST(PreviewCopySize, FitsTheBoxAsShownWithEvenSidesNeverLarger)
{
    struct Case {
        QSize source;
        bool turned;
        QSize box, expected;
    } cases[] = {
        {{1920, 1080}, false, {960, 540}, {960, 540}},
        {{1920, 1080}, false, {3840, 2160}, {960, 540}}, // the box is capped
        {{1440, 1080}, false, {960, 540}, {720, 540}},
        {{1920, 1080}, false, {640, 480}, {640, 360}},
        {{320, 240}, false, {960, 540}, {320, 240}},  // never larger
        {{321, 241}, false, {960, 540}, {320, 240}},  // even sides
        {{1920, 1080}, true, {960, 540}, {540, 304}}, // shown upright: 304 x 540
        {{1920, 1080}, true, {540, 960}, {960, 540}}, // an upright box
        {{0, 0}, false, {960, 540}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(previewCopySize(c.source, c.turned, c.box), c.expected)
            << c.source.width() << "x" << c.source.height() << (c.turned ? " turned" : "") << " into " << c.box.width()
            << "x" << c.box.height();
}

// Each movie is copied in both formats and read back through the same reader as the original, so
// the two lists can be compared index by index. The uneven movie is the one that would expose a
// writer that counts pictures instead of passing on their times.
TEST_F(PreviewCopyWriterTest, KeepsEveryPictureAtItsOwnTimeWithItsContent)
{
    for (const char* movie : {"counter.mp4", "uneven.mp4"}) {
        const auto original = readPictures(*dir / movie);
        // Without this, a movie that could not be read would compare one empty list with another.
        ASSERT_GT(original.size(), 10u) << movie;
        for (auto format : {PreviewCopyFormat::Mjpeg, PreviewCopyFormat::IntraH264}) {
            SCOPED_TRACE(std::string(movie) + " as " + formatName(format));
            const fs::path copy = out(std::string(formatName(format)) + "-" + movie + ".mov");
            PreviewCopyOptions options;
            options.format = format;
            options.box = {160, 120};
            PreviewCopyControl control;
            std::vector<double> progress;
            // Called during makePreviewCopy; the values are looked at after it returns. They may
            // repeat but not fall, and the last has to be exactly 1.0, not a sum that comes close
            // to it.
            control.progress = [&](double f) { progress.push_back(f); };
            const auto result = makePreviewCopy((*dir / movie).string(), copy.string(), options, control);
            ASSERT_TRUE(result.ok) << result.error;
            EXPECT_EQ(result.size, QSize(160, 120));
            EXPECT_EQ(result.pictures, int64_t(original.size()));
            ASSERT_FALSE(progress.empty());
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            EXPECT_EQ(progress.back(), 1.0);

            auto asset = MediaAsset::assetWithPath(copy.string());
            // The counter movie has sound, so there this shows that the copy drops it.
            EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Audio).empty());
            const auto track = asset->firstTrack(MediaType::Video);
            ASSERT_TRUE(track);
            const auto originalTrack = MediaAsset::assetWithPath((*dir / movie).string())->firstTrack(MediaType::Video);
            // With the same timescale, times can be compared tick for tick below. The tolerance
            // for the duration, 0.041 s, is just over one picture at 25 per second.
            EXPECT_EQ(track->timeRange.start.timescale, originalTrack->timeRange.start.timescale);
            // The last picture lasts as long as the decoder says, which may differ from the track's end.
            EXPECT_NEAR(track->timeRange.duration.seconds(), originalTrack->timeRange.duration.seconds(), 0.041);

            const auto pictures = readPictures(copy);
            ASSERT_EQ(pictures.size(), original.size());
            for (size_t i = 0; i < pictures.size(); ++i) {
                // Value and timescale are compared apart: the same moment written in another
                // timescale would fail here, even though the seconds agree.
                EXPECT_EQ(pictures[i].time.value, original[i].time.value) << "picture " << i;
                EXPECT_EQ(pictures[i].time.timescale, original[i].time.timescale) << "picture " << i;
                // The times alone would not notice a picture replaced by a repeat of its
                // neighbour. The number read from each picture does.
                EXPECT_EQ(mediatest::readCounter(pictures[i].image), mediatest::readCounter(original[i].image))
                    << "picture " << i;
            }
        }
    }
}

TEST_F(PreviewCopyWriterTest, KeepsTheTurnOfAnUprightMovie)
{
    for (auto format : {PreviewCopyFormat::Mjpeg, PreviewCopyFormat::IntraH264}) {
        SCOPED_TRACE(formatName(format));
        const fs::path copy = out(std::string("turned-") + formatName(format) + ".mov");
        PreviewCopyOptions options;
        options.format = format;
        options.box = {160, 160}; // shown 240 x 320: fits as 120 x 160
        PreviewCopyControl control;
        const auto result = makePreviewCopy((*dir / "turned.mp4").string(), copy.string(), options, control);
        ASSERT_TRUE(result.ok) << result.error;
        // The stored size keeps the lying shape: 320 x 240 halved is 160 x 120, and the turn makes
        // that 120 x 160 on screen.
        EXPECT_EQ(result.size, QSize(160, 120));
        const auto track = MediaAsset::assetWithPath(copy.string())->firstTrack(MediaType::Video);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->naturalSize, QSize(160, 120));
        // The transform maps (x, y) to (120 - y, x). The corner (0, 0) goes to (120, 0) and (160,
        // 120) to (0, 160), so the shown picture fills 120 x 160 from the origin. The shift is the
        // copy's height, not the original's 240; with the old value the picture would sit 120 too
        // far right.
        EXPECT_EQ(track->preferredTransform, (AffineTransform{0, 1, -1, 0, 120, 0}));
    }
}

// Each source is one flat colour, so a single pixel stands for the picture and scaling cannot
// change it by mixing neighbours. A mistaken matrix or range shifts the whole area.
TEST_F(PreviewCopyWriterTest, KeepsTheColours)
{
    struct Source {
        const char* name;
        std::vector<std::string> args;
    } sources[] = {
        // HD in BT.709, said in the stream.
        {"hd709.mp4",
         {"-f", "lavfi", "-i", "color=c=0xD04020:s=1280x720:r=25:d=0.4", "-c:v", "libx264", "-pix_fmt", "yuv420p",
          "-vf", "scale=out_color_matrix=bt709", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
          "bt709"}},
        // Full HD: exactly twice the largest copy, halved without the scaler.
        {"hd1080.mp4",
         {"-f", "lavfi", "-i", "color=c=0x40A0E0:s=1920x1080:r=25:d=0.2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
          "-vf", "scale=out_color_matrix=bt709", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
          "bt709"}},
        // Small and unsaid: BT.601.
        {"sd.mp4",
         {"-f", "lavfi", "-i", "color=c=0x2080C0:s=320x240:r=25:d=0.4", "-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        // Full range.
        {"full.mp4",
         {"-f", "lavfi", "-i", "color=c=0x30C050:s=320x240:r=25:d=0.4", "-c:v", "libx264", "-pix_fmt", "yuvj420p"}},
    };
    for (const auto& source : sources) {
        // A copy of the arguments, because the output path has to come last on ffmpeg's command
        // line and is added here.
        auto args = source.args;
        args.push_back((*dir / source.name).string());
        ASSERT_TRUE(testsupport::ffmpeg(args)) << source.name;
        const auto original = readPictures(*dir / source.name);
        ASSERT_FALSE(original.empty());
        // The reference is the original as this reader shows it, not the hex colour given to
        // ffmpeg. What the source's own encoding changed is therefore not counted against the
        // copy.
        const QColor expected = original.front().image.pixelColor(original.front().image.rect().center());
        for (auto format : {PreviewCopyFormat::Mjpeg, PreviewCopyFormat::IntraH264}) {
            SCOPED_TRACE(std::string(source.name) + " as " + formatName(format));
            const fs::path copy = out(std::string("colour-") + formatName(format) + "-" + source.name + ".mov");
            PreviewCopyOptions options;
            options.format = format;
            PreviewCopyControl control;
            const auto result = makePreviewCopy((*dir / source.name).string(), copy.string(), options, control);
            ASSERT_TRUE(result.ok) << result.error;
            const auto pictures = readPictures(copy);
            ASSERT_FALSE(pictures.empty());
            const QColor got = pictures.front().image.pixelColor(pictures.front().image.rect().center());
            EXPECT_NEAR(got.red(), expected.red(), 5);
            EXPECT_NEAR(got.green(), expected.green(), 5);
            EXPECT_NEAR(got.blue(), expected.blue(), 5);
        }
    }
}

TEST_F(PreviewCopyWriterTest, CancelledOrFailedCopiesLeaveNothing)
{
    testsupport::TempDir folder;
    // This file belongs to the listing taken below, so the folder is expected to hold it, and
    // nothing more, after every case.
    testsupport::writeFile(folder / "notes.mp4", "not a movie at all");
    const std::string counter = (*dir / "counter.mp4").string();
    struct Case {
        const char* what;
        std::string source, destination;
        bool cancelHalfway;
    } cases[] = {
        {"a missing movie", (folder / "missing.mp4").string(), (folder / "a.mov").string(), false},
        {"a file that is no movie", (folder / "notes.mp4").string(), (folder / "b.mov").string(), false},
        {"a missing folder", counter, (folder / "no/such/c.mov").string(), false},
        {"the movie itself as the copy", counter, counter, false},
        {"cancelled half-way", counter, (folder / "d.mov").string(), true},
    };
    const auto before = filesIn(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewCopyControl control;
        // The callback lives inside the control it changes and holds it by reference, so both have
        // to stay in place until makePreviewCopy returns. Later calls merely store true again.
        if (c.cancelHalfway)
            control.progress = [&](double f) {
                if (f >= 0.5)
                    control.cancel.store(true);
            };
        const auto result = makePreviewCopy(c.source, c.destination, {}, control);
        EXPECT_FALSE(result.ok);
        // Cancelling and failing are told apart: a cancelled copy has the flag and no error text,
        // a failed one has an error text and no flag.
        EXPECT_EQ(result.cancelled, c.cancelHalfway);
        EXPECT_EQ(result.error.empty(), c.cancelHalfway) << result.error;
        EXPECT_EQ(filesIn(folder.path()), before);
    }
    // The counter movie lies in the suite's folder, which filesIn does not look at here. It was
    // given as its own destination, so a cleanup after that failure must not remove it.
    EXPECT_TRUE(fs::exists(counter));
}

TEST_F(PreviewCopyWriterTest, AFailingWriteNamesTheCauseAndLeavesNothing)
{
    testsupport::TempDir folder;
    // A file size limit makes the writes fail part-way, as a full disk does.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return EFBIG instead, so it has to be ignored before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 8 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PreviewCopyControl control;
    const auto result = makePreviewCopy((*dir / "counter.mp4").string(), (folder / "copy.mov").string(), {}, control);
    // The limit holds for the whole process, including files of the test program itself, so it is
    // lifted before any result is checked. The signal handler comes back after that, when the
    // small limit can no longer trigger it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(result.ok);
    // This is the system's text for EFBIG; a general message about a failed copy would not pass.
    EXPECT_NE(result.error.find("File too large"), std::string::npos) << result.error;
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

} // namespace
