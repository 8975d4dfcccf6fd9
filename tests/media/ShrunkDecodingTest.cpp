/*
 * Checks when decoding may leave out the loop filter for pictures shown smaller, and what that
 * costs in quality. A table tests the decision by itself; the fixture then encodes grainy movies
 * once and reads them through AssetReader, reduced or in full, returning the pictures along with
 * the skipping the reader chose. Quality is the PSNR against a lossless encoding of the same
 * source, read at the same size. Pictures are paired by index, so their counts are checked before
 * they are compared.
 */
#include "media/AssetReader.h"
#include "media/MediaAsset.h"
#include "media/ShrunkDecoding.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orbalo;

using media::LoopFilterSkipping;

namespace {

struct SkippingCase {
    const char* what;
    // Shown size divided by coded size: 0.5 is half, and smaller values mean stronger shrinking.
    double shrink;
    const char* codec;
    // In pictures; 1 means that each picture is a key picture, and 0 that the distance is not
    // known.
    int longestKeyInterval;
    LoopFilterSkipping expected;
};

TEST(ShrunkDecodingTest, LeavesOutTheLoopFilterOnlyWhereTheScalingHidesIt)
{
    const SkippingCase cases[] = {
        {"shown at its size", 1.0, "h264", 15, LoopFilterSkipping::None},
        {"a little more than half", 0.51, "h264", 15, LoopFilterSkipping::None},
        {"half, key pictures every 15", 0.5, "h264", 15, LoopFilterSkipping::All},
        {"a quarter, key pictures every 15", 0.25, "hevc", 15, LoopFilterSkipping::All},
        {"half, key pictures every 16", 0.5, "h264", 16, LoopFilterSkipping::Unreferenced},
        {"a quarter, key pictures every 60", 0.25, "h264", 60, LoopFilterSkipping::Unreferenced},
        {"half, no index", 0.5, "h264", 0, LoopFilterSkipping::Unreferenced},
        {"every picture a key picture", 0.5, "hevc", 1, LoopFilterSkipping::All},
        {"a codec without the setting", 0.5, "mpeg4", 15, LoopFilterSkipping::None},
        {"an intra codec", 0.25, "prores", 1, LoopFilterSkipping::None},
        {"no size known", 0.0, "h264", 15, LoopFilterSkipping::None},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "h264", 15, LoopFilterSkipping::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(media::loopFilterSkippingFor(c.shrink, c.codec, c.longestKeyInterval), c.expected);
    }
}

class ShrunkReadingTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        // Fine grain in motion, coded at a low rate (where the loop filter does
        // the most) with a key picture every 15 and every 30, and the same pictures uncoded.
        const std::string source = "testsrc2=size=640x360:rate=25:duration=3,noise=alls=10:allf=t";
        // Three seconds at 25 per second are 75 pictures. B-pictures are allowed so that there are
        // some that nothing refers to, which the milder skipping needs to have an effect.
        for (const char* gop : {"15", "30"})
            testsupport::ffmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "superfast", "-b:v", "600k",
                                 "-g", gop, "-bf", "3", "-pix_fmt", "yuv420p",
                                 (*dir / ("grain" + std::string(gop) + ".mp4")).string()});
        // With -qp 0 libx264 codes without loss, so this movie can serve as the reference.
        testsupport::ffmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-qp", "0", "-preset", "ultrafast",
                             "-pix_fmt", "yuv420p", (*dir / "uncoded.mp4").string()});
    }

    // The movie's pictures at the size, each as RGB; what the reader left out in *skipping.
    static std::vector<QImage> pictures(const char* name, QSize size, bool fullDecode,
                                        LoopFilterSkipping* skipping = nullptr)
    {
        auto asset = media::MediaAsset::assetWithPath((*dir / name).string());
        auto reader = media::AssetReader::create(asset);
        if (!reader)
            return {};
        media::VideoOutputSettings settings;
        settings.scaledSize = size;
        settings.fullDecode = fullDecode;
        if (!reader->addVideoOutput(*asset->firstTrack(media::MediaType::Video), settings) || !reader->startReading())
            return {};
        std::vector<QImage> out;
        // RGB888 has three bytes per pixel and no alpha, which psnr relies on when it walks the
        // rows.
        while (auto sample = reader->copyNextSampleBuffer())
            out.push_back(sample->image.convertToFormat(QImage::Format_RGB888));
        // Asked for after the last picture. When reading could not start, the caller's value stays
        // as it was, so callers begin with one they do not expect.
        if (skipping)
            *skipping = reader->timings().loopFilterSkipping;
        return out;
    }

    // The PSNR of the pictures against the reference, over all of them (dB).
    static double psnr(const std::vector<QImage>& pictures, const std::vector<QImage>& reference)
    {
        // The squares are gathered over all pictures before the logarithm is taken, so this is not
        // an average of PSNRs per picture. A difference of 1 in every byte gives a mean square of
        // 1 and about 48.1 dB.
        double squares = 0;
        double count = 0;
        for (size_t i = 0; i < pictures.size() && i < reference.size(); ++i) {
            const QImage& a = pictures[i];
            const QImage& b = reference[i];
            for (int y = 0; y < a.height() && y < b.height(); ++y) {
                const uchar* p = a.constScanLine(y);
                const uchar* q = b.constScanLine(y);
                // Counts colour bytes from the width, not from bytesPerLine, because QImage may
                // pad its rows and the padding is no picture.
                for (int x = 0; x < 3 * std::min(a.width(), b.width()); ++x) {
                    const double d = double(p[x]) - double(q[x]);
                    squares += d * d;
                }
                count += 3 * std::min(a.width(), b.width());
            }
        }
        // Equal pictures have no error and give infinity, and so do empty lists. Callers therefore
        // check the counts first.
        return count > 0 && squares > 0 ? 10 * std::log10(255.0 * 255.0 / (squares / count))
                                        : std::numeric_limits<double>::infinity();
    }
};

TEST_F(ShrunkReadingTest, PicturesShownAtHalfSizeKeepTheQualityOfAFullDecode)
{
    const QSize half(320, 180);
    // Scaled by the same reader as the movies under test, so the loss from scaling is not counted
    // as loss from decoding.
    const auto uncoded = pictures("uncoded.mp4", half, true);
    ASSERT_EQ(uncoded.size(), 75u);
    const struct {
        const char* movie;
        LoopFilterSkipping expected;
    } cases[] = {{"grain15.mp4", LoopFilterSkipping::All}, {"grain30.mp4", LoopFilterSkipping::Unreferenced}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        LoopFilterSkipping reduced = LoopFilterSkipping::None;
        LoopFilterSkipping full = LoopFilterSkipping::All;
        const auto shrunk = pictures(c.movie, half, false, &reduced);
        const auto whole = pictures(c.movie, half, true, &full);
        ASSERT_EQ(shrunk.size(), 75u);
        ASSERT_EQ(whole.size(), 75u);
        EXPECT_EQ(reduced, c.expected);
        // Half size would qualify for skipping, so this shows that fullDecode overrules the
        // choice.
        EXPECT_EQ(full, LoopFilterSkipping::None);
        // Less work was done: the pictures are not the full decode's ...
        EXPECT_LT(psnr(shrunk, whole), 99.0);
        // ... but as close to the uncoded pictures, within half a decibel.
        const double withFilter = psnr(whole, uncoded);
        const double without = psnr(shrunk, uncoded);
        // Puts both figures in the test report, so a slow loss of quality can be seen before it
        // reaches the limit.
        RecordProperty(std::string(c.movie) + "FullDecodeDb", std::to_string(withFilter));
        RecordProperty(std::string(c.movie) + "ReducedDecodeDb", std::to_string(without));
        EXPECT_GT(without, withFilter - 0.5) << "full decode " << withFilter << " dB, reduced " << without << " dB";
    }
}

TEST_F(ShrunkReadingTest, PicturesShownLargerThanHalfAreDecodedInFull)
{
    // 336 x 189 is 0.525 of the coded size, just above the half where skipping begins. The default
    // QSize asks for no scaling at all.
    for (const QSize size : {QSize(640, 360), QSize(336, 189), QSize()}) {
        SCOPED_TRACE(size.width());
        LoopFilterSkipping skipping = LoopFilterSkipping::All;
        EXPECT_FALSE(pictures("grain15.mp4", size, false, &skipping).empty());
        EXPECT_EQ(skipping, LoopFilterSkipping::None);
    }
}

} // namespace
