/*
 * Checks the reading of decoded pictures and sound against a movie whose content is known. The
 * suite makes one movie up front, in which each picture carries its frame number, so a test can
 * tell which pictures came back and in what order. A test opens the movie and follows the reader's
 * order of calls: create, set a time range if wanted, add one output, start, then copy buffers
 * until none comes. The end of the buffers alone does not tell success from failure, which is why
 * the status is checked afterwards.
 */
#include "media/AssetReader.h"
#include "media/ImageGenerator.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace orbalo;

using media::AssetReader;
using media::AudioOutputSettings;
using media::MediaAsset;
using media::MediaTime;
using media::MediaTimeRange;
using media::MediaType;
using media::PcmFormat;
using media::VideoOutputSettings;
using Status = media::AssetReader::Status;
namespace fs = std::filesystem;

namespace {

// Shares one movie among the tests of the suite: 3 s at 25 fps gives frames 0 to 74, and 48 kHz
// gives 144000 sound frames.
class AssetReaderTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe desc; // 25 fps, 3 s, 48 kHz stereo
        desc.seconds = 3.0;
        desc.width = 192;
        desc.height = 108;
        mediatest::makeCounterMovie(*dir / "movie.mp4", desc);
    }
    static std::shared_ptr<MediaAsset> movie() { return MediaAsset::assetWithPath((*dir / "movie.mp4").string()); }
};

// Reads until no buffer comes and returns the frame numbers found in the pictures. times, if
// given, gets one entry for each picture.
std::vector<int> readAllFrames(AssetReader& reader, std::vector<MediaTime>* times = nullptr)
{
    std::vector<int> frames;
    while (auto s = reader.copyNextSampleBuffer()) {
        EXPECT_EQ(s->type, MediaType::Video);
        frames.push_back(mediatest::readCounter(s->image));
        if (times)
            times->push_back(s->presentationTime);
    }
    return frames;
}

// The upper bound is left out, so range(0, 75) is the whole movie.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int k = from; k < to; ++k)
        v.push_back(k);
    return v;
}

} // namespace

TEST_F(AssetReaderTest, ReadsEveryPictureInOrder)
{
    auto asset = movie();
    auto reader = AssetReader::create(asset);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->status(), Status::Unknown);
    ASSERT_TRUE(reader->addVideoOutput(*asset->firstTrack(MediaType::Video)));
    // The refusal must leave the first output in place, as the reading below depends on it.
    EXPECT_FALSE(reader->addAudioOutput(*asset->firstTrack(MediaType::Audio))); // one output per reader
    ASSERT_TRUE(reader->startReading());
    EXPECT_EQ(reader->status(), Status::Reading);
    std::vector<MediaTime> times;
    EXPECT_EQ(readAllFrames(*reader, &times), range(0, 75));
    EXPECT_EQ(reader->status(), Status::Completed);
    ASSERT_EQ(times.size(), 75u);
    EXPECT_EQ(times[10], MediaTime(10, 25));
    EXPECT_FALSE(reader->copyNextSampleBuffer());
}

TEST_F(AssetReaderTest, VideoRangeHoldsThePicturesShownDuringIt)
{
    // Each range is a start and a duration, and end is one past the last frame. In the second case
    // 1.01 s to 1.51 s touches frame 25, shown from 1.00 to 1.04 s, and frame 37, shown from 1.48
    // to 1.52 s, so both belong. In the fifth the range ends at 0.48 s, just where frame 12
    // begins, so only frame 11 is returned.
    struct Case {
        MediaTimeRange range;
        int first, end;
    } cases[] = {
        {{MediaTime(1000, 1000), MediaTime(1000, 1000)}, 25, 50}, // on frame boundaries
        {{MediaTime(1010, 1000), MediaTime(500, 1000)}, 25, 38},  // starts inside frame 25, ends inside 37
        {{MediaTime(0, 1000), MediaTime(120, 1000)}, 0, 3},
        // Frame 11 lies just before the key frame 12, whose decoding starts earlier
        // than frame 11 is shown (reordered pictures).
        {{MediaTime(440, 1000), MediaTime(200, 1000)}, 11, 16},
        {{MediaTime(460, 1000), MediaTime(20, 1000)}, 11, 12},
        {{MediaTime(2900, 1000), MediaTime(5000, 1000)}, 72, 75}, // past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.start.seconds());
        auto asset = movie();
        auto reader = AssetReader::create(asset);
        reader->setTimeRange(c.range);
        ASSERT_TRUE(reader->addVideoOutput(*asset->firstTrack(MediaType::Video)));
        ASSERT_TRUE(reader->startReading());
        EXPECT_EQ(readAllFrames(*reader), range(c.first, c.end));
        EXPECT_EQ(reader->status(), Status::Completed);
    }
}

TEST_F(AssetReaderTest, ScalesPicturesWhenAsked)
{
    auto asset = movie();
    auto reader = AssetReader::create(asset);
    ASSERT_TRUE(reader->addVideoOutput(*asset->firstTrack(MediaType::Video), VideoOutputSettings{QSize(96, 54)}));
    ASSERT_TRUE(reader->startReading());
    auto s = reader->copyNextSampleBuffer();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->image.size(), QSize(96, 54));
    EXPECT_EQ(mediatest::readCounter(s->image), 0);
}

TEST_F(AssetReaderTest, AudioRangeIsCutToTheSample)
{
    for (PcmFormat format : {PcmFormat::Int16, PcmFormat::Float32}) {
        auto asset = movie();
        auto reader = AssetReader::create(asset);
        // Start 0.5 s and duration 1.25 s are 24000 and 60000 sound frames at 48 kHz.
        reader->setTimeRange({MediaTime(500, 1000), MediaTime(1250, 1000)});
        ASSERT_TRUE(reader->addAudioOutput(*asset->firstTrack(MediaType::Audio), AudioOutputSettings{format}));
        ASSERT_TRUE(reader->startReading());
        int64_t frames = 0;
        MediaTime first = MediaTime::invalid();
        while (auto s = reader->copyNextSampleBuffer()) {
            EXPECT_EQ(s->sampleRate, 48000);
            EXPECT_EQ(s->channelCount, 2);
            EXPECT_EQ(s->format, format);
            EXPECT_EQ(s->samples.size(), size_t(s->frameCount) * s->bytesPerFrame());
            EXPECT_EQ(s->presentationTime, MediaTime(24000 + frames, 48000)); // gap-free
            if (!first.isValid())
                first = s->presentationTime;
            // Raised only after the time check, which needs the count of frames before this
            // buffer.
            frames += s->frameCount;
        }
        EXPECT_EQ(reader->status(), Status::Completed);
        EXPECT_EQ(first, MediaTime(24000, 48000));
        EXPECT_EQ(frames, 60000);
    }
}

TEST_F(AssetReaderTest, WholeSoundHasTheSourceLength)
{
    auto asset = movie();
    auto reader = AssetReader::create(asset);
    ASSERT_TRUE(reader->addAudioOutput(*asset->firstTrack(MediaType::Audio)));
    ASSERT_TRUE(reader->startReading());
    int64_t frames = 0;
    while (auto s = reader->copyNextSampleBuffer())
        frames += s->frameCount;
    // The encoder's padding at the end may come back with the sound.
    EXPECT_GE(frames, 144000);
    EXPECT_LE(frames, 144000 + 2048);
}

TEST_F(AssetReaderTest, CancelStopsReadingFromAnotherThread)
{
    auto asset = movie();
    auto reader = AssetReader::create(asset);
    ASSERT_TRUE(reader->addVideoOutput(*asset->firstTrack(MediaType::Video)));
    ASSERT_TRUE(reader->startReading());
    // One picture is read first, so the cancel meets a reading already under way.
    ASSERT_TRUE(reader->copyNextSampleBuffer());
    // Joining before the next copy makes sure the cancel has finished, so the outcome does not
    // depend on timing.
    std::thread([&] { reader->cancelReading(); }).join();
    EXPECT_FALSE(reader->copyNextSampleBuffer());
    EXPECT_EQ(reader->status(), Status::Cancelled);
}

TEST_F(AssetReaderTest, RefusesWhatCannotBeRead)
{
    EXPECT_FALSE(AssetReader::create(MediaAsset::assetWithPath((*dir / "missing.mp4").string())));
    auto asset = movie();
    auto reader = AssetReader::create(asset);
    EXPECT_FALSE(reader->addVideoOutput(*asset->firstTrack(MediaType::Audio))); // wrong kind
    media::AssetTrack foreign = *asset->firstTrack(MediaType::Video);
    // The description is a copy, so changing its index leaves the asset's own track alone, and the
    // index is all that is wrong with it.
    foreign.trackIndex = 7;
    EXPECT_FALSE(reader->addVideoOutput(foreign));
    // Starting without an output must also set the status to Failed and leave an error text.
    EXPECT_FALSE(reader->startReading()); // no output
    EXPECT_EQ(reader->status(), Status::Failed);
    EXPECT_FALSE(reader->errorString().empty());
}

// Damaged movies (flipped bytes in the sample data and the index, cut files): reading
// them ends with completed or failed, never a crash or a hang.
TEST_F(AssetReaderTest, DamagedMoviesEndReadingSafely)
{
    const std::string original = testsupport::readFile(*dir / "movie.mp4");
    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        std::string bytes = original;
        // Rounds 3, 7 and 11 cut the file to a quarter, a half and three quarters; the other nine
        // make 40 random overwrites with random bytes.
        if (round % 4 == 3) {
            bytes.resize(bytes.size() * (round + 1) / 16);
        } else {
            for (int i = 0; i < 40; ++i)
                bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        fs::path p = *dir / ("damaged" + std::to_string(round) + ".mp4");
        testsupport::writeFile(p, bytes);
        auto asset = MediaAsset::assetWithPath(p.string());
        for (MediaType type : {MediaType::Video, MediaType::Audio}) {
            auto reader = AssetReader::create(asset);
            auto track = asset->firstTrack(type);
            // Being unable to open the damaged file is an accepted outcome, as is a refusal to add
            // the output or to start.
            if (!reader || !track)
                continue;
            bool added = type == MediaType::Video ? reader->addVideoOutput(*track) : reader->addAudioOutput(*track);
            if (!added || !reader->startReading())
                continue;
            int n = 0;
            // The bound keeps the test itself from hanging on a reader that never runs dry; the
            // status check below then shows that reading had not ended.
            while (reader->copyNextSampleBuffer() && n < 10000)
                ++n;
            EXPECT_TRUE(reader->status() == Status::Completed || reader->status() == Status::Failed);
        }
        media::ImageGenerator gen(asset);
        // The times jump back and forth, so pictures are not asked for in file order. The results
        // are ignored, since returning at all is what is tested.
        for (int k : {40, 10, 60, 0})
            (void)gen.copyImageAtTime(MediaTime(k, 25));
    }
}
