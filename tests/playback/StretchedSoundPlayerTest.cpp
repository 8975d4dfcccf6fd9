/*
 * Checks the stretching sound player against a test output that keeps the bytes written to it, so
 * played sound can be compared with the file's own bytes. A test writes a counter WAV, opens it
 * and starts the queue; the player's worker then fills the output, and consume() plays some of it
 * to make room for more. Since the worker runs on its own, waitUntilIdle() comes before most looks
 * at the results. takeWritten() and takeWriteSizes() hand over only what came since they were last
 * called.
 */
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>

#include "PlaybackFixtures.h"
#include "TestAudioOutput.h"
#include "TestSupport.h"
#include "playback/StretchedSoundPlayer.h"

using namespace orbalo;

using namespace playbacktest;

namespace {

class StretchedSoundPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto output = std::make_unique<TestAudioOutput>();
        // The player owns the output; this pointer only borrows it and is valid as long as the
        // player keeps it.
        out = output.get();
        player = std::make_unique<StretchedSoundPlayer>(std::move(output));
    }

    // Opens a counter WAV of frames frames; with a rate map when given.
    void open(std::int64_t frames, RateMap* map = nullptr)
    {
        // Kept so that fileBytes() can give the expected sound without reading the file back.
        samples = counterSamples(frames);
        writeWav(dir / "sound.wav", samples);
        player->CreateQueueForFile((dir / "sound.wav").string());
        if (map)
            player->SetRateTimeCallback(&RateMap::answer, map);
        // The opening must be finished before the check below. A failed ASSERT in this helper
        // returns from the helper only, not from the calling test.
        player->waitUntilIdle();
        ASSERT_TRUE(player->isInitialized());
    }

    // The file's bytes of frames [first, first + count).
    std::vector<char> fileBytes(std::int64_t first, std::int64_t count) const
    {
        const char* base = reinterpret_cast<const char*>(samples.data());
        return {base + first * kFrameBytes, base + (first + count) * kFrameBytes};
    }

    // Cuts whole frames out of written sound. Bounds are not checked, so the range must lie inside
    // bytes.
    static std::vector<char> slice(const std::vector<char>& bytes, std::int64_t firstFrame, std::int64_t frames)
    {
        return {bytes.begin() + firstFrame * kFrameBytes, bytes.begin() + (firstFrame + frames) * kFrameBytes};
    }

    testsupport::TempDir dir;
    TestAudioOutput* out = nullptr;
    std::unique_ptr<StretchedSoundPlayer> player;
    std::vector<std::int16_t> samples;
};

// Half a second of sound, held between 16384 and 90112 bytes. At 48000 Hz and 4 bytes a frame that
// would be 96000 bytes, cut to 90112 or 22528 packets; at 8000 Hz and 2 bytes it is 8000, raised
// to 16384. The 48000 bytes of the second case lie in between and stay.
TEST(StretchedSoundPlayerSizing, BuffersFollowTheFormat)
{
    struct Case {
        double rate;
        std::uint32_t frameBytes, bytes, packets;
    };
    for (const Case& c : {Case{48000, 4, 90112, 22528}, Case{48000, 2, 48000, 24000}, Case{8000, 2, 16384, 8192},
                          Case{192000, 32, 90112, 2816}}) {
        StreamFormat format;
        format.sampleRate = c.rate;
        format.framesPerPacket = 1;
        format.bytesPerPacket = c.frameBytes;
        const BufferSize size = StretchedSoundPlayer::CalculateBytesForTime(format, c.frameBytes, 0.5);
        EXPECT_EQ(size.bytes, c.bytes) << c.rate << " " << c.frameBytes;
        EXPECT_EQ(size.packets, c.packets) << c.rate << " " << c.frameBytes;
    }
}

TEST_F(StretchedSoundPlayerTest, WithoutSegmentsEachRefillPlaysOneBufferUnchanged)
{
    open(5 * kBufferFrames);
    EXPECT_EQ(player->numPacketsToRead(), kBufferFrames);
    player->StartQueue();
    player->waitUntilIdle();
    // A start fills three buffers ahead, and each buffer played afterwards brings one refill,
    // which makes four file reads in all.
    EXPECT_EQ(out->takeWriteSizes(), std::vector<std::size_t>(3, kBufferBytes));
    EXPECT_EQ(out->takeWritten(), fileBytes(0, 3 * kBufferFrames));
    EXPECT_EQ(player->currentPacket(), 3 * kBufferFrames);

    out->consume(kBufferBytes);
    player->waitUntilIdle();
    EXPECT_EQ(out->takeWriteSizes(), std::vector<std::size_t>(1, kBufferBytes));
    EXPECT_EQ(out->takeWritten(), fileBytes(3 * kBufferFrames, kBufferFrames));
    EXPECT_EQ(player->fileReads(), 4u);
    // The played position follows what the output consumed, about 0.469 s, not the three buffers
    // read ahead.
    EXPECT_NEAR(player->playedSourceTime(), double(kBufferFrames) / kRate, 1e-6);
}

TEST_F(StretchedSoundPlayerTest, BufferInsideHalfSpeedPlaysTwoBuffersAndTheSecondComesFromTheRing)
{
    RateMap map{{rateSegment(0, 100, 0.5f)}};
    open(4 * kBufferFrames, &map);
    // With room for just one buffer, the worker has to stop after each write, so the use of the
    // surplus can be seen step by step.
    out->setCapacityLimit(kBufferBytes);
    player->StartQueue();
    player->waitUntilIdle();
    // One buffer read at x1/2 makes about two buffers of sound: the first fills the output and the
    // rest waits in the ring.
    EXPECT_EQ(player->fileReads(), 1u);
    EXPECT_EQ(out->takeWriteSizes(), std::vector<std::size_t>(1, kBufferBytes));

    out->consume(kBufferBytes);
    player->waitUntilIdle();
    EXPECT_EQ(player->fileReads(), 1u) << "the surplus is played before the file is read again";
    EXPECT_EQ(player->currentPacket(), kBufferFrames);
    const std::vector<std::size_t> sizes = out->takeWriteSizes();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_GT(sizes[0], kBufferBytes * 3 / 4); // the stretch holds back a few tens of milliseconds

    out->consume(kBufferBytes);
    player->waitUntilIdle();
    // The surplus is used up by now, so this refill has to read the file again.
    EXPECT_EQ(player->fileReads(), 2u);
    EXPECT_EQ(player->currentPacket(), 2 * kBufferFrames);
}

// Plays a file one buffer long to its end and answers everything the player wrote.
std::vector<char> playOneBuffer(StretchedSoundPlayer& player, TestAudioOutput& out)
{
    // The loop keeps making room until the player has read and written everything. The output
    // gathers it all, so a single takeWritten() at the end returns the whole sound.
    player.StartQueue();
    player.waitUntilIdle();
    while (!player.isDone()) {
        out.consume(kBufferBytes);
        player.waitUntilIdle();
    }
    return out.takeWritten();
}

TEST_F(StretchedSoundPlayerTest, BufferAcrossASegmentEdgeIsSplit)
{
    const std::int64_t edge = 14400; // 0.3 s
    RateMap map{{rateSegment(0.3, 100, 0.5f)}};
    open(kBufferFrames, &map);
    const std::vector<char> written = playOneBuffer(*player, *out);
    // The rate is asked for once per buffer, and the answer's two pieces split that buffer.
    EXPECT_EQ(map.questions, 1);
    ASSERT_GE(written.size(), std::size_t(edge * kFrameBytes));
    EXPECT_EQ(slice(written, 0, edge), fileBytes(0, edge)) << "the piece before the edge plays unchanged";
    // What follows the edge is 22528 - 14400 = 8128 frames of the file, which should give 16256 at
    // x1/2, within 2 frames.
    const double slowFrames = double(written.size()) / kFrameBytes - edge;
    EXPECT_NEAR(slowFrames, 2.0 * double(kBufferFrames - edge), 2.0);
}

TEST_F(StretchedSoundPlayerTest, PieceInsideOneBufferGetsItsOwnRate)
{
    // The 4800 frames in the middle become 19200 at x1/4, with 4800 unchanged before them and
    // 12928 after, 36928 in all.
    const std::int64_t from = 4800, to = 9600; // 0.1 s to 0.2 s at x1/4
    RateMap map{{rateSegment(0.1, 0.2, 0.25f)}};
    open(kBufferFrames, &map);
    const std::vector<char> written = playOneBuffer(*player, *out);
    const std::int64_t writtenFrames = std::int64_t(written.size()) / kFrameBytes;
    const std::int64_t tail = kBufferFrames - to;
    EXPECT_NEAR(double(writtenFrames - from - tail), 4.0 * double(to - from), 2.0);
    EXPECT_EQ(slice(written, 0, from), fileBytes(0, from));
    ASSERT_GE(writtenFrames, tail);
    // Counted back from the end, because the stretched middle may be a frame or two off its exact
    // length.
    EXPECT_EQ(slice(written, writtenFrames - tail, tail), fileBytes(to, tail)) << "the piece after plays at x1 again";
}

TEST_F(StretchedSoundPlayerTest, EndOfFileStopsAndRewinds)
{
    // One and a half buffers fit into the three filled at a start, so the end of the file is
    // reached before anything has been consumed.
    open(kBufferFrames + kBufferFrames / 2);
    player->StartQueue();
    player->waitUntilIdle();
    EXPECT_TRUE(player->isDone());
    EXPECT_FALSE(player->isRunning());
    // Reaching the end puts the read position back to the start, which lets the next StartQueue()
    // play the file from its beginning.
    EXPECT_EQ(player->currentPacket(), 0);
    EXPECT_TRUE(out->isFinishing()) << "what is queued plays to its end";
    EXPECT_EQ(out->takeWritten(), fileBytes(0, kBufferFrames + kBufferFrames / 2));

    player->StartQueue();
    player->waitUntilIdle();
    EXPECT_FALSE(out->takeWritten().empty());
    EXPECT_TRUE(player->isDone()) << "a start plays the rewound file again";
}

TEST_F(StretchedSoundPlayerTest, UnopenableFileLeavesThePlayerSilent)
{
    testing::internal::CaptureStderr();
    player->CreateQueueForFile((dir / "missing.wav").string());
    player->StartQueue();
    player->waitUntilIdle();
    // Read only after waitUntilIdle(), so the capture also holds what was printed while the worker
    // was still busy.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: can't open file\n"), std::string::npos) << err;
    EXPECT_FALSE(player->isInitialized());
    EXPECT_EQ(player->outputName(), std::nullopt);
    EXPECT_TRUE(out->takeWritten().empty());
}

TEST_F(StretchedSoundPlayerTest, SeekBeforeStartTakesEffectFirst)
{
    open(3 * kRate);
    player->Seek(1.0f);
    player->StartQueue();
    player->waitUntilIdle();
    EXPECT_EQ(slice(out->takeWritten(), 0, 1000), fileBytes(kRate, 1000));
    // Half a second of sound, which takes the played time from the seek's 1.0 s to 1.5 s.
    out->consume(kRate / 2 * kFrameBytes);
    EXPECT_NEAR(player->playedSourceTime(), 1.5, 1e-3);
}

TEST_F(StretchedSoundPlayerTest, BackwardPlayGivesTheSpanReversed)
{
    // 46056 frames, more than two buffers, so the reversal must also join up correctly across
    // blocks.
    const std::int64_t from = 4800, to = 4800 + 2 * kBufferFrames + 1000; // several blocks
    open(4 * kBufferFrames);
    player->PlayBackward(double(from) / kRate, double(to) / kRate, 1.0);
    player->waitUntilIdle();
    while (player->isRunning()) {
        out->consume(kBufferBytes);
        player->waitUntilIdle();
    }
    const std::vector<char> written = out->takeWritten();
    ASSERT_EQ(std::int64_t(written.size()), (to - from) * kFrameBytes);
    const std::vector<char> source = fileBytes(from, to - from);
    // The order of the frames is reversed, but not the bytes or channels inside a frame: frame 0
    // of the output is frame 46055 of the span, with its four bytes as they were.
    for (std::int64_t i = 0; i < to - from; ++i)
        ASSERT_EQ(std::memcmp(&written[std::size_t(i * kFrameBytes)],
                              &source[std::size_t((to - from - 1 - i) * kFrameBytes)], kFrameBytes),
                  0)
            << "frame " << i;
    EXPECT_TRUE(out->isFinishing());
}

TEST_F(StretchedSoundPlayerTest, BackwardPlayAtHalfSpeedLastsTwiceAsLong)
{
    open(2 * kBufferFrames);
    player->PlayBackward(0.0, 0.5, 0.5);
    player->waitUntilIdle();
    std::size_t total = 0;
    while (player->isRunning()) {
        // Taken before each consume() and once more after the loop, since the last refill can
        // arrive in the same round that ends the playing.
        total += out->takeWritten().size();
        out->consume(kBufferBytes);
        player->waitUntilIdle();
    }
    total += out->takeWritten().size();
    // 0.5 s is 24000 frames, so x1/2 should give 48000.
    EXPECT_NEAR(double(total) / kFrameBytes, 2 * 0.5 * kRate, 2.0);
}

// Holds the worker inside the rate question until released.
struct BlockingRate {
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    static void answer(double start, double end, std::vector<timeline::Piece>& pieces, void* userData)
    {
        auto* self = static_cast<BlockingRate*>(userData);
        std::unique_lock guard(self->lock);
        // Tells the test that the worker is inside. The wait then lets go of the lock, so the test
        // can take it to set release.
        self->inside = true;
        self->changed.notify_all();
        self->changed.wait(guard, [&] { return self->release; });
        // One piece over the whole question, so the buffer is not split.
        timeline::Piece whole;
        whole.source = {start, end};
        pieces.push_back(whole);
    }
};

TEST_F(StretchedSoundPlayerTest, VolumeTakesEffectAtOnceWhileTheWorkerIsBusy)
{
    open(2 * kBufferFrames);
    BlockingRate blocking;
    player->SetRateTimeCallback(&BlockingRate::answer, &blocking);
    player->StartQueue();
    {
        std::unique_lock guard(blocking.lock);
        // The condition is checked before waiting, so it does not matter whether the worker got
        // there first.
        blocking.changed.wait(guard, [&] { return blocking.inside; });
    }
    player->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(out->volume(), 0.25f);
    // Volumes above 1 are cut to 1.
    player->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(out->volume(), 1.0f);
    {
        // Changed under the lock the worker waits with, so the wake-up cannot fall between its
        // check and its wait. The flag stays set, and later questions pass straight through.
        std::lock_guard guard(blocking.lock);
        blocking.release = true;
    }
    blocking.changed.notify_all();
    // The blocking object is a local, so the worker has to be finished with it before the test
    // returns.
    player->waitUntilIdle();
}

TEST_F(StretchedSoundPlayerTest, PauseStopsRefillsAndResumeDropsWhatWasQueued)
{
    open(5 * kBufferFrames);
    player->StartQueue();
    player->PauseQueue();
    player->waitUntilIdle();
    EXPECT_FALSE(out->isRunning());
    // Nothing waits between the start and the pause, so the worker may have written anything from
    // no buffer to three; only the upper limit is certain.
    const std::size_t before = out->takeWritten().size();
    out->consume(kBufferBytes);
    player->waitUntilIdle();
    EXPECT_TRUE(out->takeWritten().empty()) << "no refills while paused";
    EXPECT_LE(before, 3 * kBufferBytes);

    const int resets = out->resets();
    player->Seek(0.0f);
    player->ResumeQueue();
    player->waitUntilIdle();
    // Resuming resets the output exactly once. That drops the sound queued before the pause, so
    // the next bytes written are those from the seek's position.
    EXPECT_EQ(out->resets(), resets + 1);
    EXPECT_TRUE(out->isRunning());
    EXPECT_EQ(slice(out->takeWritten(), 0, 100), fileBytes(0, 100));
}

TEST_F(StretchedSoundPlayerTest, AHandOverLosesNoSoundReadBetweenItsSeekAndItsResume)
{
    // The forward pass after a backward one: a seek, then a resume, while the
    // output that played the backward pass has room, so the worker may refill
    // in between.
    open(12 * kBufferFrames);
    // The first 0.2 s, played backward to its end, so that the hand-over begins with an output
    // that has already been used.
    player->PlayBackward(0.0, 0.2, 1.0);
    player->waitUntilIdle();
    while (player->isRunning()) {
        out->consume(kBufferBytes);
        player->waitUntilIdle();
    }
    out->consume(4 * kBufferBytes);
    // Throws away the bytes of the backward pass; what is compared below starts with the seek.
    out->takeWritten();
    const std::int64_t to = 2 * kRate; // a time a float holds exactly
    player->Seek(double(to) / kRate);
    player->waitUntilIdle();
    // Whatever the worker wrote between the seek and the resume is kept and joined with the later
    // sound, so a loss at the resume would show as a gap.
    std::vector<char> written = out->takeWritten();
    player->ResumeQueue();
    player->waitUntilIdle();
    out->consume(1000 * kFrameBytes);
    // The clock counts from the seek: 96000 + 1000 frames is about 2.021 s.
    EXPECT_NEAR(player->playedSourceTime(), double(to + 1000) / kRate, 1e-3);
    out->consume(2 * kBufferBytes);
    player->waitUntilIdle();
    const std::vector<char> more = out->takeWritten();
    written.insert(written.end(), more.begin(), more.end());
    const auto frames = std::int64_t(written.size()) / kFrameBytes;
    // More than one buffer must have come, or the comparison would prove little; the next check
    // keeps the expected range inside the file.
    ASSERT_GT(frames, kBufferFrames);
    ASSERT_LE(to + frames, 12 * kBufferFrames);
    EXPECT_TRUE(written == fileBytes(to, frames)) << "the sound from the seek on, whole";
}

TEST(StretchedSoundPlayerFallback, NoDeviceFallsBackToASilentOutput)
{
    testsupport::TempDir dir;
    writeWav(dir / "s.wav", counterSamples(kRate));
    auto output = std::make_unique<TestAudioOutput>();
    // Set before the output is moved into the player, which then fails to open it.
    output->refuseOpen = true;
    StretchedSoundPlayer player(std::move(output));
    player.CreateQueueForFile((dir / "s.wav").string());
    player.StartQueue();
    player.waitUntilIdle();
    EXPECT_TRUE(player.isInitialized());
    // No name is reported for the silent output, though the player counts as initialized and goes
    // on reading the file.
    EXPECT_EQ(player.outputName(), std::nullopt);
    EXPECT_GE(player.fileReads(), 1u) << "the silent output takes the sound on the wall clock";
}

} // namespace
