/*
 * Tests how a movie item decides that a picture is portrait and how it produces thumbnails. The
 * portrait rule is tried first on bare matrices, then on sample files; the thumbnail tests compare
 * pixels of pictures decoded from a generated movie and from a turned sample. Tests that need the
 * shared samples or ffmpeg are skipped where these are absent.
 */
#include "model/RecordingTimeReader.h"
#include "model/MovieItem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::TempDir;

TEST(MovieItem, PortraitTransforms)
{
    struct Case {
        media::AffineTransform transform;
        bool portrait;
    };
    // The portrait rows are pure quarter turns: a and d are 0, and b and c have opposite signs.
    // The determinant a*d - b*c tells a turn from a mirrored turn: {0, 1, -1, 0} gives 1, {0, 1,
    // 1, 0} gives -1 and is refused. A half turn keeps the picture landscape.
    const Case cases[] = {
        {{0, 1, -1, 0, 60, 0}, true},     {{0, -1, 1, 0, 0, 100}, true}, {{-1, 0, 0, 1, 100, 0}, false}, // mirrored
        {{0, 1, 1, 0, 0, 0}, false}, // turned and mirrored
        {{-1, 0, 0, -1, 100, 60}, false}, {{1, 0, 0, 1, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovieItem::isPortraitTransform(c.transform), c.portrait)
            << c.transform.a << " " << c.transform.b << " " << c.transform.c << " " << c.transform.d;
}

TEST(MovieItem, RealFilesAndThePortraitTest)
{
    const auto data = testsupport::sharedDataDir();
    if (data.empty())
        GTEST_SKIP() << "no shared data";
    for (const char* name :
         {"sample.mp4", "video_rotation_90.mp4", "chunk_out_of_range.mp4", "zero_empty_stsc.mp4", "no_timescale.mp4"}) {
        RecordingTimeReader::SetMessageStream(stderr);
        auto item = MovieItem::playerItemWithURL((data / "mp4" / name).string());
        EXPECT_EQ(MovieItem::isPortraitAsset(*item->asset()), std::string(name) == "video_rotation_90.mp4") << name;
        // The results are ignored because some of these files may have no date or picture; the
        // calls just have to return.
        item->dateTaken();
        item->thumbnailImage();
        RecordingTimeReader::SetMessageStream(nullptr);
    }
}

TEST(MovieItem, ThumbnailMirrorsOnRequest)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDir dir;
    // Left half red, right half blue.
    const std::string path = (dir / "halves.mp4").string();
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "color=red:size=32x48:duration=0.2:rate=5", "-f", "lavfi",
                                     "-i", "color=blue:size=32x48:duration=0.2:rate=5", "-filter_complex",
                                     "[0][1]hstack", "-c:v", "libx264", "-pix_fmt", "yuv444p", path}));
    auto item = MovieItem::playerItemWithURL(path);
    EXPECT_FALSE(item->isPortrait());
    const QImage picture = item->thumbnailImage();
    ASSERT_EQ(picture.size(), QSize(64, 48));
    // The halves meet at x = 32, so columns 4 and 60 lie well inside each colour, and a threshold
    // of 200 leaves room for lossy coding.
    EXPECT_GT(qRed(picture.pixel(4, 24)), 200);
    EXPECT_GT(qBlue(picture.pixel(60, 24)), 200);
    item->setMirrored(true);
    const QImage mirrored = item->thumbnailImage();
    ASSERT_EQ(mirrored.size(), picture.size());
    EXPECT_GT(qBlue(mirrored.pixel(4, 24)), 200);
    EXPECT_GT(qRed(mirrored.pixel(60, 24)), 200);
    // The argument overrides the item's own setting, which is still mirrored here.
    EXPECT_EQ(item->thumbnailImageMirrored(false), picture);
}

TEST(MovieItem, TurnedMovieThumbnailStandsUpright)
{
    const auto data = testsupport::sharedDataDir();
    if (data.empty())
        GTEST_SKIP() << "no shared data";
    auto item = MovieItem::playerItemWithURL((data / "mp4" / "video_rotation_90.mp4").string());
    const auto track = item->asset()->firstTrack(media::MediaType::Video);
    ASSERT_TRUE(track);
    const QImage upright = item->thumbnailImage();
    ASSERT_FALSE(upright.isNull());
    // naturalSize is the size before the track's transform, so a quarter turn swaps width and
    // height.
    EXPECT_EQ(upright.size(), track->naturalSize.transposed());
    const QImage mirrored = item->thumbnailImageMirrored(true);
    ASSERT_EQ(mirrored.size(), upright.size());
    // The last rows of this file's picture are not stable between decodes;
    // compare the rest.
    for (int y = 0; y < upright.height() - 8; y += 7)
        for (int x = 0; x < upright.width(); x += 5)
            ASSERT_EQ(mirrored.pixel(x, y), upright.pixel(upright.width() - 1 - x, y));
}
