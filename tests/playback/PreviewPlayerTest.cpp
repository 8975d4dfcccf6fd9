#include "playback/PreviewPlayer.h"

#include "../timeline/SpeedMapCases.h"
#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace orbalo;

using media::ManualClock;
using media::MediaAsset;

namespace {

// Records the hand-over calls a player makes.
struct RecordingSound : PreviewPlayerSound {
    std::vector<std::string> calls;
    long long packet = 0;
    float lastVolume = -1;
    void seek(double t) override
    {
        std::ostringstream s;
        s.precision(3);
        s << std::fixed << "seek " << t;
        calls.push_back(s.str());
    }
    void start() override
    {
        calls.push_back("start");
        packet = 10;
    }
    void resume() override { calls.push_back("resume"); }
    void pause() override { calls.push_back("pause"); }
    void setVolume(float v) override { lastVolume = v; }
    long long currentPacket() const override { return packet; }
    void playBackward(double a, double b, double rate) override
    {
        std::ostringstream s;
        s.precision(2);
        s << std::fixed << "backward " << a << " " << b << " x" << rate;
        calls.push_back(s.str());
    }
    std::optional<double> playedSeconds() const override { return std::nullopt; }
    std::optional<double> heardSourceTime() const override { return std::nullopt; }
    std::optional<std::string> outputName() const override { return std::nullopt; }
    int underruns() const override { return 0; }
};

struct Reports : PreviewPlayerDelegate {
    std::vector<double> times;
    int statusUpdates = 0;
    void playerPlayedTo(PreviewPlayer*, double t, bool) override { times.push_back(t); }
    void playerPlayingChanged(PreviewPlayer*) override { ++statusUpdates; }
};

class PreviewPlayerTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe counter;
        counter.seconds = 10.5;
        counter.audio = false;
        mediatest::makeCounterMovie(*dir / "movie.mp4", counter);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        clock = std::make_shared<ManualClock>();
        player = std::make_unique<PreviewPlayer>(clock, 1);
        player->setDelegate(&reports);
        auto owned = std::make_unique<RecordingSound>();
        sound = owned.get();
        player->updateAudioPlayer(std::move(owned));
        player->setIsMainSound(true);
        player->setVolume(0.8f);
    }
    // Segments: x1/2 over [0.5, 1], x2 over [1.5, 2.5], a reverse replay over [3, 3.5].
    void openWithSegments(double length = 4.0)
    {
        player->setSegments({Segment::speed({0.5, 1.0}, {0.5f, "x1/2"}), Segment::speed({1.5, 2.5}, {2.0f, "x2"}),
                             Segment::reverse({3.0, 3.5})});
        player->playMovieWithPlayerItem(MediaAsset::assetWithPath((*dir / "movie.mp4").string()), 0.2, length);
    }
    // Runs the clock in steps with a tick each, until the player stops; the
    // (part, pass) pairs passed through, in order.
    std::vector<std::pair<int, int>> runToStop(double step = 0.01, int most = 2000)
    {
        std::vector<std::pair<int, int>> passes;
        for (int i = 0; i < most && player->isPlayingMovie(); ++i) {
            const std::pair<int, int> here{player->currentVideoPartIndex(), int(player->reversePlaybackStatus())};
            if (passes.empty() || passes.back() != here)
                passes.push_back(here);
            clock->advance(step);
            player->tick();
        }
        return passes;
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<PreviewPlayer> player;
    RecordingSound* sound = nullptr;
    Reports reports;
};

TEST_F(PreviewPlayerTest, PlaysNormalSlowFastAndReversePartsInTurn)
{
    openWithSegments();
    ASSERT_EQ(player->partCount(), 7u);
    player->play();
    const auto passes = runToStop();
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0},
                                                       {5, 1}, {5, 2}, {5, 3}, {6, 0}};
    EXPECT_EQ(passes, expected);
    EXPECT_FALSE(player->isPlayingMovie());
    EXPECT_GE(reports.statusUpdates, 1);
    // Each part lasts its length over its rate; the reverse part its three passes.
    const double expectedLength = 0.5 + 0.5 / 0.5 + 0.5 + 1.0 / 2 + 0.5 + (0.5 + 0.5 / 0.5 + 0.5 / 0.5) + 0.5;
    EXPECT_NEAR(clock->now(), expectedLength, 0.05);
    // During the backward pass the reported times run backward through the segment.
    // The first fall starts the backward pass.
    auto top = std::adjacent_find(reports.times.begin(), reports.times.end(), [](double a, double b) { return b < a; });
    ASSERT_NE(top, reports.times.end());
    EXPECT_NEAR(*top, 3.5, 0.02);
    int falling = 0;
    for (auto it = top; it + 1 != reports.times.end() && *(it + 1) < *it; ++it)
        ++falling;
    EXPECT_GE(falling, 40);
    EXPECT_NEAR(reports.times.back(), 4.0, 0.02);
}

TEST_F(PreviewPlayerTest, HandsTheSoundOverOnlyWhereItIsNotContinuous)
{
    openWithSegments();
    player->play();
    runToStop();
    // Play hands over once (at the first tick, 0.01 s in); the part changes run
    // on; the backward pass and the third pass hand over.
    const std::vector<std::string> expected = {"seek 0.210", "start", "backward 3.20 3.70 x0.50", "seek 3.205",
                                               "resume"};
    EXPECT_EQ(sound->calls, expected);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.8f);
}

TEST_F(PreviewPlayerTest, VolumeAndMuteActAtOnceAndOnlyOnTheHeardSound)
{
    openWithSegments();
    player->setIsMute(true);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.0f);
    player->setVolume(0.5f);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.0f);
    player->setIsMute(false);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.5f);

    player->setIsMainSound(false);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.0f);
    sound->calls.clear();
    player->play();
    player->tick();
    player->setVolume(1.0f);
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.0f);
    EXPECT_EQ(sound->calls, std::vector<std::string>({"pause"}));
}

TEST_F(PreviewPlayerTest, PlayDuringTheRestartAtAPartEndKeepsPlayingThroughTheNextEnd)
{
    openWithSegments();
    player->seekToTime(0.3);
    player->play();
    while (player->currentVideoPartIndex() == 0) {
        clock->advance(0.01);
        player->tick();
    }
    // The button pressed again while the next part is being started.
    player->play();
    player->play();
    for (int i = 0; i < 150 && player->currentVideoPartIndex() == 1; ++i) {
        clock->advance(0.01);
        player->tick();
    }
    EXPECT_EQ(player->currentVideoPartIndex(), 2);
    EXPECT_TRUE(player->isPlayingMovie());
}

TEST_F(PreviewPlayerTest, SeeksNearPartEndsBeyondTheEndAndIntoReverseParts)
{
    openWithSegments();
    struct Case {
        double time;
        int part;
        int pass;
        double reported;
    };
    const Case cases[] = {
        {1.0, 1, 0, 1.0 - 0.5 * 0.125}, // near a part's end: kept 0.125 x rate away from it
        {0.6, 1, 0, 0.6},               // inside a segment
        {0.5, 0, 0, 0.5 - 0.125},       // at a segment's start: the end of the part before it
        {1.005, 2, 0, 1.005},           // the part after a segment starts at its end
        {2.995, 4, 0, 3.0 - 0.125},     // just before a reverse segment
        {3.2, 5, 1, 3.2},               // a reverse part starts with its first pass
        {2.0, 3, 0, 2.0},
        {99.0, 6, 0, 4.0 - 0.125}, // beyond the end: the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        reports.times.clear();
        player->seekToTime(c.time);
        EXPECT_EQ(player->currentVideoPartIndex(), c.part);
        EXPECT_EQ(int(player->reversePlaybackStatus()), c.pass);
        ASSERT_EQ(reports.times.size(), 1u);
        EXPECT_NEAR(reports.times[0], c.reported, 0.002);
    }
}

TEST_F(PreviewPlayerTest, PlanSoundAndPlayingFollowTheWorkedTable)
{
    using namespace speedmapcases;
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.name);
        // One part per stretch of the timeline: the table's pieces without a
        // reverse segment's later passes (over the same stretch as the piece
        // before) and without the empty stretch after a segment at the end.
        std::vector<ExpectedPiece> stretches;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const ExpectedPiece& p = c.pieces[i];
            const bool laterPass = i > 0 && p.sourceStart == c.pieces[i - 1].sourceStart &&
                p.sourceEnd == c.pieces[i - 1].sourceEnd;
            if (!laterPass && p.sourceEnd > p.sourceStart)
                stretches.push_back(p);
        }
        player->setSegments(c.segments);
        player->playMovieWithPlayerItem(MediaAsset::assetWithPath((*dir / "movie.mp4").string()), 0.0, kTimeline);
        ASSERT_EQ(player->partCount(), stretches.size());
        std::vector<timeline::Piece> sound;
        PreviewPlayer::GetRateTimeForBuffer(0.0, kTimeline, sound, player.get());
        ASSERT_EQ(sound.size(), stretches.size());
        for (size_t i = 0; i < stretches.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(player->part(i).source.start, stretches[i].sourceStart, 1e-12);
            EXPECT_NEAR(player->part(i).source.end, stretches[i].sourceEnd, 1e-12);
            EXPECT_EQ(player->part(i).rate, stretches[i].rate);
            // The sound of a forward pass plays each stretch at the same speed.
            EXPECT_NEAR(sound[i].source.start, stretches[i].sourceStart, 1e-12);
            EXPECT_NEAR(sound[i].source.end, stretches[i].sourceEnd, 1e-12);
            EXPECT_EQ(sound[i].rate, stretches[i].rate);
        }
        // Played through, the preview lasts the result's length (its parts
        // are cut on the movie player's grid of hundredths of a second).
        const double from = clock->now();
        player->play();
        runToStop(0.01, 3000);
        EXPECT_FALSE(player->isPlayingMovie());
        EXPECT_NEAR(clock->now() - from, c.resultLength, 0.1);
    }
}

TEST_F(PreviewPlayerTest, AnEmptyPlanPlaysNothing)
{
    player->setSegments({});
    player->playMovieWithPlayerItem(MediaAsset::assetWithPath((*dir / "movie.mp4").string()), 0.0, 0.004);
    EXPECT_EQ(player->partCount(), 0u);
    player->play();
    EXPECT_FALSE(player->isPlayingMovie());
    player->seekToTime(0.5);
    player->tick();
    player->refresh();
    EXPECT_TRUE(reports.times.empty());
    EXPECT_TRUE(sound->calls.empty());
}

struct ExpectedRate {
    double start, end, rate;
};

TEST(PreviewPlayerRates, EachPieceOfABufferGetsTheRateOfItsSegment)
{
    auto clock = std::make_shared<ManualClock>();
    PreviewPlayer player(clock, 1);
    player.setSegments({Segment::speed({2.0, 3.0}, {0.5f, "x1/2"}), Segment::speed({4.0, 4.2}, {4.0f, "x4"})});
    struct Case {
        double a, b;
        std::vector<ExpectedRate> pieces;
    };
    const Case cases[] = {
        {0.0, 0.5, {{0.0, 0.5, 1.0f}}},                                     // before every segment
        {2.2, 2.7, {{2.2, 2.7, 0.5f}}},                                     // inside x1/2
        {1.5, 2.5, {{1.5, 2.0, 1.0f}, {2.0, 2.5, 0.5f}}},                   // across a start
        {2.5, 3.5, {{2.5, 3.0, 0.5f}, {3.0, 3.5, 1.0f}}},                   // across an end
        {3.8, 4.5, {{3.8, 4.0, 1.0f}, {4.0, 4.2, 4.0f}, {4.2, 4.5, 1.0f}}}, // a whole segment inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        std::vector<timeline::Piece> got;
        PreviewPlayer::GetRateTimeForBuffer(c.a, c.b, got, &player);
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].source.start, c.pieces[i].start);
            EXPECT_DOUBLE_EQ(got[i].source.end, c.pieces[i].end);
            EXPECT_DOUBLE_EQ(got[i].rate, c.pieces[i].rate);
        }
    }
    std::vector<timeline::Piece> none;
    PreviewPlayer empty(clock, 1);
    PreviewPlayer::GetRateTimeForBuffer(1.0, 2.0, none, &empty);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_DOUBLE_EQ(none[0].rate, 1.0);
}

} // namespace
