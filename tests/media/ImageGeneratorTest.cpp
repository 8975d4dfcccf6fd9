/*
 * Checks which picture comes out for a given time and how much decoding that takes. The movies
 * carry their frame number as black and white stripes, so reading the counter in a returned image
 * proves which frame it is. One movie serves the timing, walking and cache tests, the other the
 * turning and scaling. Each test builds its own generator, so the statistics count only that
 * test's requests.
 */
#include "media/ImageGenerator.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace orbalo;

using media::ImageGenerator;
using media::MediaAsset;
using media::MediaTime;

namespace {

class ImageGeneratorTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe ntsc; // 29.97 fps, groups of 12 with B-frames, 90 frames
        ntsc.rate = "30000/1001";
        ntsc.seconds = 3.0;
        ntsc.width = 320;
        ntsc.height = 180;
        mediatest::makeCounterMovie(*dir / "ntsc.mp4", ntsc);
        mediatest::MovieRecipe portrait;
        portrait.width = 240;
        portrait.height = 96;
        portrait.seconds = 0.5;
        mediatest::makeCounterMovie(*dir / "portrait.mp4", portrait);
        // The turned picture has to be shifted by its stored height to come back into view, so the
        // height goes into the matrix.
        mediatest::setQuarterTurnMatrix(*dir / "portrait.mp4", portrait.height);
    }
    static std::shared_ptr<MediaAsset> ntsc() { return MediaAsset::assetWithPath((*dir / "ntsc.mp4").string()); }
};

// Frame k of a 30000/1001 movie starts at k * 1001 / 30000 s.
MediaTime frameStart(int k)
{
    return MediaTime(int64_t(k) * 1001, 30000);
}

} // namespace

TEST_F(ImageGeneratorTest, PictureAtExactTimes)
{
    ImageGenerator gen(ntsc());
    // A frame is shown from its own start until the next one starts: frame 3 covers 3003 to 4003
    // on the 30000 scale, so 4000 still belongs to it. The actual time reported is the start of
    // the frame, not the time asked for.
    struct Case {
        MediaTime time;
        int frame;
    } cases[] = {
        {MediaTime::zero(), 0},
        {frameStart(1), 1},
        {MediaTime(frameStart(1).value - 1, 30000), 0}, // just before frame 1
        {frameStart(40), 40},
        {MediaTime(4000, 30000 * 1), 3}, // 0.1333 s lies inside frame 3 (0.1001 .. 0.1335)
        {frameStart(13), 13},
        {frameStart(89), 89},
        {MediaTime(-1, 1), 0}, // before the first frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.seconds());
        MediaTime actual;
        std::string error;
        QImage image = gen.copyImageAtTime(c.time, &actual, &error);
        ASSERT_FALSE(image.isNull()) << error;
        EXPECT_EQ(image.size(), QSize(320, 180));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(mediatest::readCounter(image), c.frame);
        EXPECT_EQ(actual, frameStart(c.frame));
    }
}

TEST_F(ImageGeneratorTest, ExportTimesOn2997ScaleGiveFrameK)
{
    // The export asks for frame k at k x 100 / 2997 s.
    ImageGenerator gen(ntsc());
    // These times are a hair later than the frame starts at k x 1001 / 30000, by about 3
    // microseconds at k = 88, so they fall inside frame k and not before it.
    for (int k : {0, 1, 2, 29, 30, 31, 59, 88})
        EXPECT_EQ(mediatest::readCounter(gen.copyImageAtTime(MediaTime(int64_t(k) * 100, 2997))), k) << k;
}

TEST_F(ImageGeneratorTest, BackwardWalkDecodesEachFrameAboutOnce)
{
    ImageGenerator gen(ntsc());
    const int first = 10, last = 70; // two seconds
    for (int k = last; k >= first; --k)
        ASSERT_EQ(mediatest::readCounter(gen.copyImageAtTime(frameStart(k))), k) << k;
    auto stats = gen.statistics();
    // 61 pictures allow 97 decoded frames and 7 seeks; starting again from the key frame for each
    // picture would take several times as many frames.
    const int requested = last - first + 1;
    // Each group of 12 is decoded once from its key frame, plus the frames up to the
    // next picture shown that decide where a frame ends.
    EXPECT_LE(stats.framesDecoded, requested + 2 * 12 + 12);
    EXPECT_LE(stats.seeks, requested / 12 + 2);
}

TEST_F(ImageGeneratorTest, ForwardWalkNeverSeeksWithinTheMovie)
{
    ImageGenerator gen(ntsc());
    for (int k = 0; k < 90; ++k)
        ASSERT_EQ(mediatest::readCounter(gen.copyImageAtTime(frameStart(k))), k) << k;
    auto stats = gen.statistics();
    EXPECT_LE(stats.seeks, 1);
    // 90 pictures from 90 decoded frames leave no room for decoding a frame twice.
    EXPECT_LE(stats.framesDecoded, 90);
}

TEST_F(ImageGeneratorTest, SmallCacheStillGivesTheRightFrames)
{
    ImageGenerator gen(ntsc());
    gen.setCacheLimit(1); // two frames at most
    // Going back from 50 to 32 in steps of three asks for frames that so small a cache cannot all
    // hold, so the result must not depend on finding them there.
    for (int k = 50; k >= 30; k -= 3)
        EXPECT_EQ(mediatest::readCounter(gen.copyImageAtTime(frameStart(k))), k) << k;
}

TEST_F(ImageGeneratorTest, AppliesTheQuarterTurnWhenAsked)
{
    auto asset = MediaAsset::assetWithPath((*dir / "portrait.mp4").string());
    ImageGenerator plain(asset);
    QImage stored = plain.copyImageAtTime(MediaTime(5, 25));
    EXPECT_EQ(stored.size(), QSize(240, 96));
    EXPECT_EQ(mediatest::readCounter(stored), 5);

    ImageGenerator upright(asset);
    upright.setAppliesPreferredTrackTransform(true);
    QImage turned = upright.copyImageAtTime(MediaTime(5, 25));
    EXPECT_EQ(turned.size(), QSize(96, 240));
    EXPECT_EQ(mediatest::readCounterTurnedClockwise(turned), 5);

    // The limit applies to the turned picture and keeps its shape: 96 x 240 shrinks by 48 / 240 to
    // 19.2 x 48, which gives 19. The same time was asked for just before at full size, so that
    // picture must not come back unscaled.
    upright.setMaximumSize(QSize(48, 48));
    EXPECT_EQ(upright.copyImageAtTime(MediaTime(5, 25)).size(), QSize(19, 48));
}

TEST_F(ImageGeneratorTest, FailuresGiveNullPicturesWithReasons)
{
    ImageGenerator gen(ntsc());
    std::string error;
    EXPECT_TRUE(gen.copyImageAtTime(MediaTime(10, 1), nullptr, &error).isNull()); // after the end
    EXPECT_FALSE(error.empty());

    mediatest::MovieRecipe soundOnly;
    soundOnly.video = false;
    soundOnly.seconds = 0.5;
    soundOnly.container = "ipod";
    ASSERT_TRUE(mediatest::makeCounterMovie(*dir / "sound.m4a", soundOnly));
    for (const char* name : {"sound.m4a", "missing.mp4"}) {
        ImageGenerator bad(MediaAsset::assetWithPath((*dir / name).string()));
        // Cleared so that the reason for an earlier failure cannot pass for this one.
        error.clear();
        EXPECT_TRUE(bad.copyImageAtTime(MediaTime::zero(), nullptr, &error).isNull()) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}
