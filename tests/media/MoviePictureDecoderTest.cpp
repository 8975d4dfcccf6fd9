#include "media/MoviePictureDecoder.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace orbalo;

using media::MediaAsset;
using media::MoviePictureDecoder;

namespace {

constexpr double kFrame = 1 / 25.0;
// Paused, the pictures of the first 0.4 s of playing are made ready: at 25 a
// second the one shown and ten after it (the small pictures fit the bytes).
constexpr size_t kPrimed = 10;

// Waits (generously) until the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class MoviePictureDecoderTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe counter; // 25 fps, groups of 12 with B-frames
        counter.seconds = 4.0;
        counter.audio = false;
        mediatest::makeCounterMovie(*dir / "counter.mp4", counter);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        decoder = std::make_unique<MoviePictureDecoder>(nullptr);
        decoder->setPaused(true);
    }
    // A forward job on the span [1, 3) s of the counter movie.
    static MoviePictureDecoder::Job jobFrom(double from)
    {
        MoviePictureDecoder::Job job;
        job.asset = MediaAsset::assetWithPath((*dir / "counter.mp4").string());
        job.spanStart = 1.0;
        job.spanLength = 2.0;
        job.from = from;
        job.size = QSize(160, 120);
        return job;
    }
    // The frame number of the picture taken at the position, once one comes; -1 if none.
    int takeAt(double position)
    {
        decoder->setDisplayPosition(position);
        std::optional<media::TimedPicture> picture;
        if (!waitFor([&] { return (picture = decoder->take(position, &dropped)).has_value(); }))
            return -1;
        return mediatest::readCounter(picture->image);
    }

    std::unique_ptr<MoviePictureDecoder> decoder;
    int64_t dropped = 0;
};

TEST_F(MoviePictureDecoderTest, PausedItMakesTheFirstMomentsReadyAndPlayingShowsThemInOrder)
{
    decoder->start(jobFrom(0.2));
    ASSERT_EQ(takeAt(0.2), 30);
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= kPrimed; }));
    EXPECT_EQ(decoder->waitingPictures(), kPrimed);
    // Paused, the display stays at its picture.
    EXPECT_FALSE(decoder->take(0.2, &dropped));
    decoder->setPaused(false);
    // Playing, every picture comes in turn; the queue drains to the usual few.
    for (int n = 31; n <= 60; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(takeAt((n - 25) * kFrame), n);
    }
    EXPECT_LE(decoder->waitingPictures(), 4u);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(decoder->droppedLate(), 0);
}

TEST_F(MoviePictureDecoderTest, ASeekWhilePausedDropsThePicturesMadeAheadAndPrimesAgainFromThere)
{
    decoder->start(jobFrom(0.0));
    ASSERT_EQ(takeAt(0.0), 25);
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= 3; }));
    // Further on and back again: none of the pictures made before is shown or counted as dropped.
    for (const auto& [from, frame] : {std::pair{1.5, 62}, std::pair{0.6, 40}}) {
        SCOPED_TRACE(from);
        decoder->start(jobFrom(from));
        ASSERT_EQ(takeAt(from), frame);
        ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= kPrimed; }));
        EXPECT_EQ(takeAt(from + kFrame), frame + 1);
    }
    EXPECT_EQ(dropped, 0);
}

TEST_F(MoviePictureDecoderTest, NearTheSpansEndOnlyItsLastPicturesAreMadeAhead)
{
    decoder->start(jobFrom(1.8));
    ASSERT_EQ(takeAt(1.8), 70);
    // The span ends before frame 75: four more, then the decoder stands.
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= 4; }));
    decoder->setPaused(false);
    for (int n = 71; n <= 74; ++n)
        EXPECT_EQ(takeAt((n - 25) * kFrame), n);
    EXPECT_EQ(decoder->waitingPictures(), 0u);
    EXPECT_EQ(dropped, 0);
}

} // namespace
