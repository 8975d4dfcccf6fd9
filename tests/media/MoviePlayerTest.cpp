#include "media/MoviePlayer.h"
#include "media/MoviePictureDecoder.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace orbalo;

using media::ManualClock;
using media::MediaAsset;
using media::MoviePictureDecoder;
using media::MoviePlayer;
using media::PlayerItemStatus;
using media::RateChangeReason;

namespace {

constexpr double kFps = 25.0;
// Paused, the decoder makes the pictures of the first 0.4 s of playing ready:
// at 25 a second ten after the one shown (the small pictures fit the bytes).
constexpr size_t kPrimed = 10;

// The frame number a movie made at 25 pictures a second shows at a source time.
int frameAt(double sourceSeconds)
{
    return int(std::floor(sourceSeconds * kFps + 1e-6));
}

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

struct Recorder : media::MoviePlayerObserver {
    std::vector<std::pair<float, RateChangeReason>> rates;
    int ready = 0;
    std::vector<PlayerItemStatus> statuses;
    void moviePlayerRateDidChange(MoviePlayer*, float rate, RateChangeReason reason) override
    {
        rates.emplace_back(rate, reason);
    }
    void moviePlayerReadyForDisplay(MoviePlayer*) override { ++ready; }
    void moviePlayerItemStatusDidChange(MoviePlayer*, PlayerItemStatus s) override { statuses.push_back(s); }
};

class MoviePlayerTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe counter; // 25 fps, groups of 12 with B-frames
        counter.seconds = 4.0;
        counter.audio = false;
        mediatest::makeCounterMovie(*dir / "counter.mp4", counter);
        // A smaller copy with the same time stamps, every picture a key frame.
        mediatest::MovieRecipe copy = counter;
        copy.width = 160;
        copy.height = 120;
        copy.gop = 1;
        mediatest::makeCounterMovie(*dir / "copy.mp4", copy);
        // Compressed hard, with the loop filter on: leaving it out shows.
        mediatest::MovieRecipe filtered = counter;
        filtered.videoCodecOptions = "-preset veryfast -crf 36";
        mediatest::makeCounterMovie(*dir / "filtered.mp4", filtered);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        clock = std::make_shared<ManualClock>();
        player = std::make_unique<MoviePlayer>(clock);
        player->setObserver(&recorder);
        player->setViewSize(QSize(160, 120));
    }
    static std::shared_ptr<MediaAsset> movie(const char* name = "counter.mp4")
    {
        return MediaAsset::assetWithPath((*dir / name).string());
    }

    // Updates until the picture on display is the one due at the current
    // position (the clock stands still meanwhile); its frame number, or -1.
    int waitForDuePicture()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            player->update();
            // At the end the last picture stays.
            const double p = std::min(player->currentTime(), player->itemDuration() - 1e-4);
            const auto t = player->currentPictureTime();
            if (t && *t <= p + 0.002 && p < *t + 1 / kFps - 1e-6)
                return mediatest::readCounter(player->currentPicture());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // A forward job of the player's decoder on the span [1, 3) s of the counter movie.
    static MoviePictureDecoder::Job decoderJob(double from)
    {
        MoviePictureDecoder::Job job;
        job.asset = movie();
        job.spanStart = 1.0;
        job.spanLength = 2.0;
        job.from = from;
        job.size = QSize(160, 120);
        return job;
    }
    // The frame number of the picture the decoder hands out at the position, once one comes; -1 if none.
    static int takeAt(MoviePictureDecoder& decoder, double position, int64_t* dropped)
    {
        decoder.setDisplayPosition(position);
        std::optional<media::TimedPicture> picture;
        if (!waitFor([&] { return (picture = decoder.take(position, dropped)).has_value(); }))
            return -1;
        return mediatest::readCounter(picture->image);
    }
    // A paused decoder on that span, started at the position.
    static std::unique_ptr<MoviePictureDecoder> pausedDecoder(double from)
    {
        auto decoder = std::make_unique<MoviePictureDecoder>(nullptr);
        decoder->setPaused(true);
        decoder->start(decoderJob(from));
        return decoder;
    }
    // Plays on through the frames (shown on the span from frame 25 on), each taken when due; false at a wrong one.
    static bool playFrames(MoviePictureDecoder& decoder, int first, int last, int64_t* dropped)
    {
        decoder.setPaused(false);
        for (int n = first; n <= last; ++n)
            if (takeAt(decoder, (n - 25) / kFps, dropped) != n) {
                ADD_FAILURE() << "frame " << n << " did not come in turn";
                return false;
            }
        return true;
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<MoviePlayer> player;
    Recorder recorder;
};

TEST_F(MoviePlayerTest, PlaysForwardAtEveryRateShowingEachDuePicture)
{
    for (float rate : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(rate);
        recorder = {};
        player->replaceItem(movie(), 1.0, 1.0);
        ASSERT_EQ(waitForDuePicture(), 25);
        EXPECT_EQ(player->status(), PlayerItemStatus::ReadyToPlay);
        EXPECT_EQ(recorder.ready, 1);
        player->setRate(rate);
        const auto before = player->statistics();
        int last = 25;
        while (player->rate() != 0) {
            clock->advance(0.01);
            const double p = player->currentTime();
            const int n = waitForDuePicture();
            ASSERT_EQ(n, std::min(frameAt(1.0 + p), 49)) << "at " << p;
            EXPECT_LE(n - last, 1); // no picture skipped
            last = n;
        }
        EXPECT_EQ(last, 49);
        EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
        EXPECT_EQ(player->statistics().dropped, before.dropped);
        EXPECT_EQ(player->statistics().shown - before.shown, 24);
        ASSERT_EQ(recorder.rates.size(), 2u);
        EXPECT_EQ(recorder.rates[1].second, RateChangeReason::ReachedEnd);
    }
}

TEST_F(MoviePlayerTest, PlaysBackwardFromTheSpansEndToItsStart)
{
    player->replaceItem(movie(), 1.0, 1.0);
    player->seek(1.0);
    player->setRate(-1.0f);
    ASSERT_EQ(waitForDuePicture(), 49);
    int last = 49;
    while (player->rate() != 0) {
        clock->advance(0.02);
        const double p = player->currentTime();
        const int n = waitForDuePicture();
        ASSERT_EQ(n, std::max(frameAt(1.0 + p), 25)) << "at " << p;
        EXPECT_GE(n, last - 1);
        last = n;
    }
    EXPECT_EQ(last, 25);
    EXPECT_EQ(player->statistics().dropped, 0);
    ASSERT_EQ(recorder.rates.size(), 2u);
    EXPECT_EQ(recorder.rates[0].second, RateChangeReason::Started);
    EXPECT_EQ(recorder.rates[1].second, RateChangeReason::ReachedStart);
}

TEST_F(MoviePlayerTest, SeeksExactlyWhilePaused)
{
    player->replaceItem(movie(), 0.5, 3.0);
    // Key frames every 12 pictures; B-frames between them.
    for (double p : {0.0, 0.33, 0.47, 1.0, 2.99, 0.041, 1.5, 3.0}) {
        SCOPED_TRACE(p);
        player->seek(p);
        EXPECT_EQ(waitForDuePicture(), std::min(frameAt(0.5 + p), 87));
    }
    EXPECT_TRUE(recorder.rates.empty());
}

TEST_F(MoviePlayerTest, ANextSpanStartingWhereTheLastEndedDecodesOn)
{
    // The parts of a plan follow each other; the next one starts inside the
    // last picture shown (0.5 lies in the one at 0.48) or after it.
    const std::vector<std::pair<double, double>> spans = {{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.26}, {1.26, 0.5}};
    for (const auto& [start, length] : spans) {
        SCOPED_TRACE(start);
        player->replaceItem(movie(), start, length);
        ASSERT_EQ(waitForDuePicture(), frameAt(start));
        player->setRate(1.0f);
        clock->advance(length - 0.01);
        EXPECT_EQ(waitForDuePicture(), frameAt(start + length - 0.01));
        clock->advance(0.02);
        player->update();
        ASSERT_EQ(recorder.rates.back().second, RateChangeReason::ReachedEnd);
    }
    EXPECT_EQ(player->statistics().seeks, 1); // the first span's only
}

TEST_F(MoviePlayerTest, AForwardPassAfterABackwardOneDecodesOnFromTheSpansStart)
{
    for (double start : {1.5, 1.01}) {
        SCOPED_TRACE(start);
        player->replaceItem(movie(), start, 0.6, 0.6);
        player->setRate(-1.0f);
        while (player->rate() != 0) {
            clock->advance(1 / kFps); // every picture shown: none left out as late
            waitForDuePicture();
        }
        ASSERT_EQ(recorder.rates.back().second, RateChangeReason::ReachedStart);
        ASSERT_EQ(waitForDuePicture(), frameAt(start)); // the pass's last picture is out
        const int64_t seeks = player->statistics().seeks;
        player->setRate(1.0f);
        EXPECT_EQ(waitForDuePicture(), frameAt(start));
        clock->advance(0.1);
        EXPECT_EQ(waitForDuePicture(), frameAt(start + 0.1));
        EXPECT_EQ(player->statistics().seeks, seeks);
        player->setRate(0.0f);
    }
}

TEST_F(MoviePlayerTest, AReversePartsPassesShowThePicturesKeptAndDecodeOn)
{
    // The three passes of a reverse part: forward to the end, back to the start
    // from the pictures kept, and forward again from the start.
    player->setKeepsPicturesForBackward(true);
    player->replaceItem(movie(), 1.0, 0.6);
    player->setRate(1.0f);
    ASSERT_EQ(waitForDuePicture(), 25);
    while (player->rate() != 0) {
        clock->advance(0.04);
        waitForDuePicture();
    }
    const auto forward = player->statistics();
    player->setKeepsPicturesForBackward(false);
    player->setRate(-1.0f);
    int shown = 0;
    while (player->rate() != 0) {
        const double p = player->currentTime();
        ASSERT_EQ(waitForDuePicture(), std::min(frameAt(1.0 + p), 39)) << "at " << p;
        ++shown;
        clock->advance(0.04);
    }
    EXPECT_EQ(shown, 16);
    // While the last pictures show (here, with the clock stepped by hand, that is
    // no time at all), the decoder makes the third pass ready: the key frame at
    // 0.96 and the pictures up to the one after 1.0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player->statistics().decoded < forward.decoded + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    player->setRate(1.0f);
    EXPECT_EQ(waitForDuePicture(), 25);
    // The backward pass's last picture is 25 too: the next one is the third pass's own.
    clock->advance(0.04);
    EXPECT_EQ(waitForDuePicture(), 26);
    const auto after = player->statistics();
    // Made ready for the third pass: the key frame at 0.96 and two more.
    EXPECT_EQ(after.seeks, forward.seeks + 1) << "dropped " << forward.dropped << " then " << after.dropped
                                              << ", decoded " << forward.decoded << " then " << after.decoded;
    EXPECT_LE(after.decoded - forward.decoded, 3 + 4 + 1) << "the third pass's pictures ahead, one shown";
}

TEST_F(MoviePlayerTest, ShortSeeksForwardDecodeOnFromWhereTheDecoderStood)
{
    // Scrubbing forward while paused: a fifth of a second on needs no key frame.
    player->replaceItem(movie(), 0.0, 3.0);
    ASSERT_EQ(waitForDuePicture(), 0);
    const int64_t seeks = player->statistics().seeks;
    for (double p : {0.2, 0.4, 0.44, 0.6, 0.84}) {
        SCOPED_TRACE(p);
        player->seek(p);
        ASSERT_EQ(waitForDuePicture(), frameAt(p));
        EXPECT_EQ(player->statistics().seeks, seeks);
    }
    player->seek(0.1); // back: from the key frame
    EXPECT_EQ(waitForDuePicture(), frameAt(0.1));
    EXPECT_EQ(player->statistics().seeks, seeks + 1);
}

TEST_F(MoviePlayerTest, ReportsTheCauseOfEachRateChange)
{
    player->replaceItem(movie(), 0.0, 0.4);
    player->setRate(1.0f);
    player->setRate(1.0f); // no change: no report
    player->setRate(0.0f);
    player->setRate(2.0f);
    clock->advance(0.5);
    player->update();
    // The end is placed where the position crossed it, not where it was noticed.
    EXPECT_DOUBLE_EQ(player->stopClock(), 0.2);
    player->setRate(-1.0f);
    clock->advance(1.0);
    player->update();
    const std::vector<std::pair<float, RateChangeReason>> expected = {
        {1.0f, RateChangeReason::Started},  {0.0f, RateChangeReason::Paused},
        {2.0f, RateChangeReason::Started},  {0.0f, RateChangeReason::ReachedEnd},
        {-1.0f, RateChangeReason::Started}, {0.0f, RateChangeReason::ReachedStart},
    };
    EXPECT_EQ(recorder.rates, expected);
    EXPECT_DOUBLE_EQ(player->stopClock(), 0.9);
}

TEST_F(MoviePlayerTest, DropsLatePicturesWhenTheDisplayIsSlow)
{
    player->replaceItem(movie(), 0.0, 3.0);
    ASSERT_EQ(waitForDuePicture(), 0);
    player->setRate(1.0f);
    for (int step = 1; step <= 10; ++step) {
        clock->advance(0.2); // five pictures' time between two looks
        const int n = waitForDuePicture();
        ASSERT_EQ(n, frameAt(player->currentTime())); // never a late one
    }
    const auto s = player->statistics();
    EXPECT_EQ(s.shown, 11);
    EXPECT_GE(s.dropped, 35);
}

TEST_F(MoviePlayerTest, SeeksExactlyAfterFallingBehind)
{
    // Behind the display, the decoder leaves out the loop filter and pictures;
    // a seek while paused, a little ahead (decoding on) or back (from a key
    // frame), still gives the picture a fresh player decodes.
    const auto filtered = movie("filtered.mp4");
    const auto freshPicture = [&](double p) {
        MoviePlayer fresh(clock);
        fresh.setViewSize(QSize(160, 120));
        fresh.replaceItem(filtered, 0.0, 4.0, p);
        for (int i = 0; i < 2500 && !fresh.currentPictureTime(); ++i) {
            fresh.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return fresh.currentPicture();
    };
    const double pausedAt = 8 * 0.4;
    const std::vector<double> seeks = {pausedAt + 7 / kFps, 1.0 + 2 / kFps};
    std::vector<QImage> expected;
    for (double p : seeks)
        expected.push_back(freshPicture(p));

    player->replaceItem(filtered, 0.0, 4.0);
    ASSERT_EQ(waitForDuePicture(), 0);
    player->setRate(1.0f);
    for (int step = 0; step < 8; ++step) {
        clock->advance(0.4); // behind by more than a quarter of a second, picture after picture
        waitForDuePicture();
    }
    player->setRate(0.0f);
    ASSERT_DOUBLE_EQ(player->currentTime(), pausedAt);
    for (size_t i = 0; i < seeks.size(); ++i) {
        SCOPED_TRACE(seeks[i]);
        player->seek(seeks[i]);
        ASSERT_EQ(waitForDuePicture(), frameAt(seeks[i]));
        EXPECT_TRUE(player->currentPicture() == expected[i]) << "the picture differs from a fresh player's";
    }
}

TEST_F(MoviePlayerTest, PicturesComeAtTheViewSizeMirrored)
{
    player->setViewSize(QSize(200, 120));
    player->setMirrored(true);
    player->replaceItem(movie(), 2.0, 1.0);
    EXPECT_NE(waitForDuePicture(), 50); // mirrored stripes read as another number
    const QImage picture = player->currentPicture();
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), QSize(160, 120)); // 4:3 fitted into the view
    EXPECT_EQ(mediatest::readCounter(picture.mirrored(true, false)), 50);
}

TEST_F(MoviePlayerTest, PortraitPicturesComeTurnedAQuarterClockwiseThenMirrored)
{
    player->setViewSize(QSize(120, 200));
    player->setTurned(true);
    for (bool mirrored : {false, true}) {
        player->setMirrored(mirrored);
        player->replaceItem(movie(), 2.0, 1.0);
        waitForDuePicture();
        const QImage picture = player->currentPicture();
        EXPECT_EQ(picture.size(), QSize(120, 160)) << mirrored; // 3:4 fitted into the view
        // Turned the other way, or mirrored first, the stripes would read as another number.
        EXPECT_EQ(mediatest::readCounterTurnedClockwise(mirrored ? picture.mirrored(true, false) : picture), 50)
            << mirrored;
    }
}

TEST_F(MoviePlayerTest, SwitchingToACopyWhilePlayingKeepsThePositionAndThePicture)
{
    struct Case {
        const char* file;
        int size; // width of the pictures after the switch
    } cases[] = {{"copy.mp4", 160}, {"missing.mp4", 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        recorder = {};
        player->setViewSize(QSize());
        player->replaceItem(movie(), 1.0, 2.0);
        ASSERT_EQ(waitForDuePicture(), 25);
        player->setRate(1.0f);
        clock->advance(0.3);
        ASSERT_EQ(waitForDuePicture(), 32);
        player->switchSource(MediaAsset::assetWithPath((*dir / c.file).string()));
        // The picture on display stays until the switched-to file gives the next one.
        EXPECT_EQ(mediatest::readCounter(player->currentPicture()), 32);
        int last = 32;
        while (player->rate() != 0) {
            clock->advance(0.02);
            const int n = waitForDuePicture();
            ASSERT_EQ(n, std::min(frameAt(1.0 + player->currentTime()), 74));
            EXPECT_LE(n - last, 1);
            last = n;
        }
        EXPECT_EQ(player->currentPicture().width(), c.size);
        EXPECT_EQ(player->status(), PlayerItemStatus::ReadyToPlay);
        EXPECT_EQ(recorder.ready, 1);
        EXPECT_EQ(recorder.statuses, std::vector<PlayerItemStatus>{PlayerItemStatus::ReadyToPlay});
    }
}

TEST_F(MoviePlayerTest, AMissingMovieFailsWithoutPictures)
{
    player->replaceItem(MediaAsset::assetWithPath((*dir / "missing.mp4").string()), 0.0, 1.0);
    player->setRate(1.0f);
    for (int i = 0; i < 200 && player->status() == PlayerItemStatus::Unknown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        player->update();
    }
    EXPECT_EQ(player->status(), PlayerItemStatus::Failed);
    ASSERT_EQ(recorder.statuses.size(), 1u);
    EXPECT_FALSE(player->isReadyForDisplay());
}

} // namespace

TEST_F(MoviePlayerTest, PausedTheDecoderMakesTheFirstMomentsReadyAndPlayingShowsThemInOrder)
{
    auto decoder = pausedDecoder(0.2);
    int64_t dropped = 0;
    ASSERT_EQ(takeAt(*decoder, 0.2, &dropped), 30);
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= kPrimed; }));
    EXPECT_EQ(decoder->waitingPictures(), kPrimed);
    // Paused, the display stays at its picture.
    EXPECT_FALSE(decoder->take(0.2, &dropped));
    // Playing, every picture comes in turn; the queue drains to the usual few.
    ASSERT_TRUE(playFrames(*decoder, 31, 60, &dropped));
    EXPECT_LE(decoder->waitingPictures(), 4u);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(decoder->droppedLate(), 0);
}

TEST_F(MoviePlayerTest, ASeekWhilePausedDropsThePicturesMadeAheadAndTheyAreMadeAgainFromThere)
{
    auto decoder = pausedDecoder(0.0);
    int64_t dropped = 0;
    ASSERT_EQ(takeAt(*decoder, 0.0, &dropped), 25);
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= 3; }));
    // Further on and back again: none of the pictures made before is shown or counted as dropped.
    for (const auto& [from, frame] : {std::pair{1.5, 62}, std::pair{0.6, 40}}) {
        SCOPED_TRACE(from);
        decoder->start(decoderJob(from));
        ASSERT_EQ(takeAt(*decoder, from, &dropped), frame);
        ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= kPrimed; }));
    }
    ASSERT_TRUE(playFrames(*decoder, 41, 45, &dropped));
    EXPECT_EQ(dropped, 0);
}

TEST_F(MoviePlayerTest, PausedNearTheSpansEndOnlyItsLastPicturesAreMadeAhead)
{
    auto decoder = pausedDecoder(1.8);
    int64_t dropped = 0;
    ASSERT_EQ(takeAt(*decoder, 1.8, &dropped), 70);
    // The span ends before frame 75: four more, then the decoder stands.
    ASSERT_TRUE(waitFor([&] { return decoder->waitingPictures() >= 4; }));
    ASSERT_TRUE(playFrames(*decoder, 71, 74, &dropped));
    EXPECT_EQ(decoder->waitingPictures(), 0u);
    EXPECT_EQ(dropped, 0);
}
