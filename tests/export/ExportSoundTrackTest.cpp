#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>
#include <sys/resource.h>

#include "../timeline/SpeedMapCases.h"
#include "TestSupport.h"
#include "audio/WavFile.h"
#include "common/CommonUtility.h"
#include "export/ExportSoundSource.h"
#include "export/ExportSoundTrack.h"

using namespace orbalo;

namespace {

// A frame is one sample per channel, so frame n starts at index n * kChannels and one second holds
// 96000 samples.
constexpr int kRate = 48000;
constexpr int kChannels = 2;

using Frames = std::vector<int16_t>; // interleaved stereo

// Writes interleaved 16-bit stereo at 48000 Hz with the project's writer.
void writeWav(const std::filesystem::path& path, const Frames& samples)
{
    audio::WavFileWriter writer;
    // A failed assertion leaves only this helper; the calling test carries on and fails at its own
    // checks.
    ASSERT_TRUE(writer.open(path, kChannels, kRate, 16));
    ASSERT_TRUE(writer.write(samples.data(), static_cast<int64_t>(samples.size() * sizeof(int16_t))));
    ASSERT_TRUE(writer.finish());
}

Frames readWav(const std::filesystem::path& path)
{
    audio::WavFileReader reader;
    EXPECT_TRUE(reader.open(path)) << reader.error();
    EXPECT_EQ(reader.channels(), kChannels);
    EXPECT_EQ(reader.sampleRate(), kRate);
    // The buffer is sized in samples, while readFrames counts frames.
    Frames samples(static_cast<size_t>(reader.frameCount()) * kChannels);
    if (!samples.empty()) {
        EXPECT_EQ(reader.readFrames(samples.data(), reader.frameCount()), reader.frameCount());
    }
    return samples;
}

double seconds(const Frames& samples)
{
    return static_cast<double>(samples.size() / kChannels) / kRate;
}

// Every frame tells where it came from: left = a sawtooth rising over each
// second, right = its negation.
Frames sawtooth(double length)
{
    Frames out;
    int frames = static_cast<int>(length * kRate);
    for (int n = 0; n < frames; ++n) {
        // Rises from -12000 to 11999 and drops back at each full second. The integer division
        // gives two neighbouring frames the same value, which fallingShare() has to allow for.
        auto left = static_cast<int16_t>((n % kRate) / 2 - 12000);
        out.push_back(left);
        out.push_back(static_cast<int16_t>(-left));
    }
    return out;
}

// Left = the frame index modulo 32768, right = a different pattern: any
// reordering or channel mix-up shows.
Frames counting(double length)
{
    Frames out;
    int frames = static_cast<int>(length * kRate);
    for (int n = 0; n < frames; ++n) {
        // Frame 48000 holds 48000 - 32768 = 15232. A left value repeats only after 32768 frames,
        // so within a shorter stretch it names its frame.
        out.push_back(static_cast<int16_t>(n % 32768));
        out.push_back(static_cast<int16_t>(-((n * 7) % 32768)));
    }
    return out;
}

Frames tone(double length, double frequency)
{
    Frames out;
    int frames = static_cast<int>(length * kRate);
    for (int n = 0; n < frames; ++n) {
        auto v = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * frequency * n / kRate)));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

std::vector<Segment> segments(std::initializer_list<Segment> list)
{
    return list;
}

// A reverse segment whose three passes play at normal speed.
Segment replayAtNormalSpeed(double start, double end)
{
    Segment reverse = Segment::reverse({start, end});
    for (SegmentRate& pass : reverse.passes)
        pass = {1.0f, "x1"};
    return reverse;
}

// A source that fails, or raises a flag, on a chosen call.
class FaultySource : public ExportSoundSource {
public:
    // Holds only a reference, so the wrapped source must outlive this object.
    FaultySource(ExportSoundSource& inner) : inner_(inner) { }
    int channels() const override { return inner_.channels(); }
    int sampleRate() const override { return inner_.sampleRate(); }
    int bitsPerSample() const override { return inner_.bitsPerSample(); }
    bool seekToFrame(int64_t frame) override
    {
        ++seeks;
        // Calls are counted from 1, so the default of -1 never matches. A failing seek does not
        // move the inner source.
        return seeks == failingSeek ? false : inner_.seekToFrame(frame);
    }
    int readFrames(uint8_t* buffer, int maxFrames) override
    {
        ++reads;
        // Runs before the read itself, so a flag raised here is already set when the sound track
        // gets these frames back.
        if (onRead)
            onRead(reads);
        return reads == failingRead ? -1 : inner_.readFrames(buffer, maxFrames);
    }

    int reads = 0;
    int seeks = 0;
    int failingRead = -1;
    int failingSeek = -1;
    std::function<void(int)> onRead;

private:
    ExportSoundSource& inner_;
};

class ExportSoundTrackTest : public ::testing::Test {
protected:
    std::filesystem::path source() const { return dir / "source.wav"; }
    std::filesystem::path output() const { return dir / "sound.wav"; }

    Frames build(const Frames& input, std::vector<Segment> list)
    {
        writeWav(source(), input);
        ExportSoundTrack track({}, std::move(list), &forceClose);
        EXPECT_EQ(track.exportWaveFile(source().string(), output().string()), ExportSoundResult::Finished)
            << track.error();
        return readWav(output());
    }

    testsupport::TempDir dir;
    std::atomic<bool> forceClose{false};
};

TEST_F(ExportSoundTrackTest, WithoutSegmentsTheSamplesAreCopiedExactly)
{
    Frames input = counting(1.3);
    EXPECT_EQ(build(input, segments({})), input);
}

TEST_F(ExportSoundTrackTest, HalfSpeedOverTwoSecondsAddsAboutTwoSecondsAndStaysInStep)
{
    Frames input = counting(6.0);
    Frames out = build(input, segments({Segment::speed({2.0, 4.0}, {0.5f, "x1/2"})}));
    EXPECT_EQ(out.size(), input.size() + 2 * kRate * kChannels);
    // The sound from 2 s to 4 s is stretched to exactly twice its length; the
    // sound after it continues unchanged right there, at 6 s.
    const size_t firstCopied = 4 * kRate;
    const size_t where = 6 * kRate;
    ASSERT_GE(out.size(), (where + kRate) * kChannels);
    for (size_t k = 0; k < kRate; ++k) {
        ASSERT_EQ(out[(where + k) * kChannels], input[(firstCopied + k) * kChannels]) << k;
        ASSERT_EQ(out[(where + k) * kChannels + 1], input[(firstCopied + k) * kChannels + 1]) << k;
    }
}

TEST_F(ExportSoundTrackTest, QuarterOfFourSecondsKeepsEveryFourthFrameOfBothChannels)
{
    Frames input = counting(6.0);
    Frames out = build(input, segments({Segment::speed({1.0, 5.0}, {4.0f, "x4"})}));
    EXPECT_NEAR(seconds(out), 3.0, 0.05);
    // The first second is copied; from 1 s on, output frame 48000 + k is source frame 48000 + 4k.
    for (size_t k = 0; k < kRate * 2; ++k)
        ASSERT_EQ(out[k], input[k]) << k;
    for (size_t k = 0; k + 16 < kRate; ++k) {
        size_t from = (kRate + 4 * k) * kChannels;
        size_t to = (kRate + k) * kChannels;
        ASSERT_EQ(out[to], input[from]) << k;
        ASSERT_EQ(out[to + 1], input[from + 1]) << k;
    }
}

// Of the frame steps in [from, to) seconds that change the left sample, the
// fraction that lower it.
double fallingShare(const Frames& samples, double from, double to)
{
    int falling = 0, changing = 0;
    for (auto n = static_cast<size_t>(from * kRate); n + 1 < static_cast<size_t>(to * kRate); ++n) {
        int step = samples[(n + 1) * kChannels] - samples[n * kChannels];
        // Steps without a change are not counted: the sawtooth holds each value for two frames, so
        // even a purely backward pass would otherwise reach only about one half.
        changing += step != 0;
        falling += step < 0;
    }
    // A stretch without any change gives 0 instead of a division by zero.
    return changing ? static_cast<double>(falling) / changing : 0.0;
}

TEST_F(ExportSoundTrackTest, ReplayAtNormalSpeedPlaysForwardBackwardForward)
{
    const Segment reverse = replayAtNormalSpeed(1.0, 2.0);
    Frames out = build(sawtooth(3.0), segments({reverse}));
    EXPECT_NEAR(seconds(out), 5.0, 0.05);

    // The sawtooth rises through each second; the backward pass falls.
    EXPECT_LT(fallingShare(out, 0.1, 0.9), 0.01);
    EXPECT_LT(fallingShare(out, 1.1, 1.9), 0.01);
    EXPECT_GT(fallingShare(out, 2.1, 2.9), 0.98);
    EXPECT_LT(fallingShare(out, 3.1, 3.9), 0.01);
    EXPECT_LT(fallingShare(out, 4.1, 4.9), 0.01);
    // Whole frames are reversed: the right channel stays the negated left one.
    for (auto n = static_cast<size_t>(2.1 * kRate); n < static_cast<size_t>(2.9 * kRate); ++n)
        ASSERT_EQ(out[n * kChannels + 1], -out[n * kChannels]) << n;
}

TEST_F(ExportSoundTrackTest, ReplayReachingPastTheEndTurnsBackBeforeTheEnd)
{
    const Segment reverse = replayAtNormalSpeed(1.0, 5.0);
    Frames out = build(sawtooth(2.0), segments({reverse}));
    // 1 s plain, then the last second forward, backward and forward again.
    EXPECT_NEAR(seconds(out), 4.0, 0.05);
    EXPECT_GT(fallingShare(out, 2.1, 2.9), 0.98);
}

TEST_F(ExportSoundTrackTest, ReplayFromTheVeryStartEndsItsBackwardPassAtTheStart)
{
    const Segment reverse = replayAtNormalSpeed(0.0, 1.0);
    Frames out = build(sawtooth(2.0), segments({reverse}));
    EXPECT_NEAR(seconds(out), 4.0, 0.05);
    EXPECT_GT(fallingShare(out, 1.1, 1.9), 0.98);
    EXPECT_LT(fallingShare(out, 2.1, 2.9), 0.01);
}

TEST_F(ExportSoundTrackTest, ToneKeepsItsPitchInAQuarterSpeedSegment)
{
    const double frequency = 1000.0;
    Frames out = build(tone(3.0, frequency), segments({Segment::speed({1.0, 2.0}, {0.25f, "x1/4"})}));
    EXPECT_NEAR(seconds(out), 6.0, 0.05);
    // Count rising zero crossings of the left channel inside the stretched second (1 s to 5 s of output).
    const auto from = static_cast<size_t>(1.5 * kRate), to = static_cast<size_t>(4.5 * kRate);
    int crossings = 0;
    for (size_t n = from; n + 1 < to; ++n)
        if (out[n * kChannels] < 0 && out[(n + 1) * kChannels] >= 0)
            ++crossings;
    double measured = crossings / 3.0;
    EXPECT_NEAR(measured, frequency, frequency * 0.01);
}

TEST_F(ExportSoundTrackTest, LengthFollowsTheEditedResultForMixedSegments)
{
    const Segment reverse = Segment::reverse({5.0, 6.0});
    std::vector<Segment> list{Segment::speed({1.0, 2.0}, {0.5f, "x1/2"}),
                     Segment::speed({2.5, 4.5}, {8.0f, "x8"}), reverse,
                     Segment::speed({7.0, 7.5}, {0.125f, "x1/8"})};
    // 9 s, +1 for the x1/2 second, -1.75 for the x8 two seconds, +4 for the
    // reverse second (1 + 2 + 2), +3.5 for the x1/8 half second.
    const double expected = 9.0 + 1.0 - 1.75 + 4.0 + 3.5;
    Frames out = build(sawtooth(9.0), list);
    EXPECT_NEAR(seconds(out), expected, 0.05);
}

TEST_F(ExportSoundTrackTest, EveryRowOfTheWorkedTableLastsItsResultLength)
{
    // The sound is cut at the speed map's pieces on the sample grid: as many
    // sample frames as the worked result length.
    for (const speedmapcases::MapCase& c : speedmapcases::mapCases()) {
        SCOPED_TRACE(c.name);
        Frames out = build(sawtooth(speedmapcases::kTimeline), c.segments);
        EXPECT_NEAR(static_cast<double>(out.size() / kChannels), c.resultLength * kRate, 1.0);
    }
}

TEST_F(ExportSoundTrackTest, ManyReverseSegmentsLastExactlyTheirResultLength)
{
    // Each pass takes its exact share of the result: no chunk of any pass
    // spills over, so sixteen segments add nothing up.
    std::vector<Segment> list;
    for (int i = 0; i < 16; ++i)
        list.push_back(Segment::reverse({0.5 + i * 0.6, 0.8 + i * 0.6 + (i % 3) * 0.01}));
    // Each lasts five times its length (x1, x1/2 backward, x1/2): 4 more. The
    // lengths are 0.3 s and 0.01 s for every second and 0.02 s for every third
    // of i % 3, together 16 x 0.3 + 5 x 0.03 = 4.95 s.
    const double expected = 10.0 + 4 * 4.95;
    Frames out = build(sawtooth(10.0), list);
    EXPECT_NEAR(static_cast<double>(out.size() / kChannels), expected * kRate, 1.0);
}

TEST_F(ExportSoundTrackTest, CancellingLeavesNoFile)
{
    writeWav(source(), sawtooth(2.0));
    std::string error;
    auto wav = ExportSoundWavSource::open(source().string(), error);
    ASSERT_TRUE(wav) << error;
    FaultySource faulty(*wav);
    faulty.onRead = [&](int reads) {
        if (reads == 100)
            forceClose = true;
    };
    ExportSoundTrack track({}, segments({Segment::speed({0.1, 1.0}, {0.5f, "x1/2"})}), &forceClose);
    EXPECT_EQ(track.exportWaveFile(faulty, output().string()), ExportSoundResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(output()));
}

TEST_F(ExportSoundTrackTest, ReadOrSeekErrorDeletesTheUnfinishedFile)
{
    writeWav(source(), sawtooth(2.0));
    const Segment reverse = Segment::reverse({0.5, 1.0});
    struct Case {
        const char* what;
        int failingRead;
        int failingSeek;
    };
    for (const Case& c : {Case{"read", 50, -1}, Case{"seek", -1, 3}}) {
        std::string error;
        auto wav = ExportSoundWavSource::open(source().string(), error);
        ASSERT_TRUE(wav) << error;
        FaultySource faulty(*wav);
        faulty.failingRead = c.failingRead;
        faulty.failingSeek = c.failingSeek;
        ExportSoundTrack track({}, segments({reverse}), &forceClose);
        EXPECT_EQ(track.exportWaveFile(faulty, output().string()), ExportSoundResult::Failed) << c.what;
        EXPECT_NE(track.error().find(c.what), std::string::npos) << track.error();
        EXPECT_FALSE(std::filesystem::exists(output())) << c.what;
    }
}

TEST_F(ExportSoundTrackTest, FullDiskDeletesTheUnfinishedFile)
{
    // Written before the limit is set: 2 s take 384000 bytes, far more than 64 KB.
    writeWav(source(), sawtooth(2.0));
    // A file size limit stands in for a full disk: writes past 64 KB fail.
    struct rlimit saved { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // returns an error that the sound track can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers only the soft limit; the hard limit stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ExportSoundTrack track({}, segments({}), &forceClose);
    const auto result = track.exportWaveFile(source().string(), output().string());
    // The limit and the signal handler apply to the whole process, so both are put back before the
    // checks, which may write output themselves.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, ExportSoundResult::Failed);
    EXPECT_NE(track.error().find("write"), std::string::npos) << track.error();
    EXPECT_FALSE(std::filesystem::exists(output()));
}

TEST_F(ExportSoundTrackTest, ATruncatedSourceFailsWithoutOutput)
{
    writeWav(source(), sawtooth(1.0));
    std::string error;
    auto wav = ExportSoundWavSource::open(source().string(), error);
    ASSERT_TRUE(wav) << error;
    // The file shrinks after it was opened: the data chunk now promises more than there is.
    std::filesystem::resize_file(source(), 44 + 4 * 1000);
    ExportSoundTrack track({}, segments({}), &forceClose);
    EXPECT_EQ(track.exportWaveFile(*wav, output().string()), ExportSoundResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(output()));
}

TEST_F(ExportSoundTrackTest, UnusableSourceOrOutputGivesNoFile)
{
    // One object serves all the calls below, so a failed export must not keep a later one from
    // reporting its own result.
    ExportSoundTrack track({}, segments({}), &forceClose);
    EXPECT_EQ(track.exportWaveFile((dir / "missing.wav").string(), output().string()), ExportSoundResult::Failed);
    // The outer marks of a WAV file are there, but no format or data follows them.
    testsupport::writeFile(source(), "RIFF....WAVEjunk");
    EXPECT_EQ(track.exportWaveFile(source().string(), output().string()), ExportSoundResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(output()));

    writeWav(source(), sawtooth(0.5));
    EXPECT_EQ(track.exportWaveFile(source().string(), (dir / "no-such-folder" / "sound.wav").string()),
              ExportSoundResult::Failed);
    // Something that is not ours at the output path is left alone.
    std::filesystem::create_directory(output());
    EXPECT_EQ(track.exportWaveFile(source().string(), output().string()), ExportSoundResult::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(output()));
}

TEST(ExportSoundReverse, ReversesWholeFrames)
{
    const uint8_t frames[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t reversed[12] = {};
    // Three frames of 4 bytes swap places, but the bytes inside a frame keep their order;
    // otherwise samples would be torn apart or channels exchanged.
    ExportSoundTrack::reverseData(frames, 3, reversed, 4);
    const uint8_t expected[] = {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<uint8_t>(reversed, reversed + 12), std::vector<uint8_t>(expected, expected + 12));
}

} // namespace

// The whole build from the extracted sound of a movie, in a private temporary folder.
class ExportSoundBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These directories are set by a static call and not per object, so they must point into
        // the temporary folder before a build looks up where to work.
        CommonUtility::setBaseDirectoriesForTesting((dir / "support").string(), dir.path().string());
    }
    void TearDown() override { CommonUtility::setBaseDirectoriesForTesting("", ""); }

    ExportSoundInput input(double start, double length)
    {
        ExportSoundInput in;
        // Only the path of the movie is given; these tests never create the movie itself, because
        // the sound comes from the WAV file beside it.
        in.moviePath = (dir / "ZEN_0001.MP4").string();
        in.wavFile = (dir / "ZEN_0001.wav").string();
        in.startTime = start;
        in.durationSoundMatching = length;
        return in;
    }

    std::filesystem::path folder() const { return dir / "TIL" / "ZentraExportSound"; }

    testsupport::TempDir dir;
    std::atomic<bool> forceClose{false};
};

TEST_F(ExportSoundBuildTest, WithoutSegmentsTheSoundIsTheTrimmedSpan)
{
    Frames source = counting(4.0);
    writeWav(dir / "ZEN_0001.wav", source);
    std::filesystem::create_directories(folder());
    // Leftovers of an earlier build must be gone afterwards, so one is planted before the build
    // starts.
    testsupport::writeFile(folder() / "stale.wav", "left over");

    ExportSoundTrack track(input(1.0, 2.0), segments({}), &forceClose);
    ASSERT_TRUE(track.convertWavFiles()) << track.error();
    EXPECT_EQ(std::filesystem::path(track.finalSoundWavPath()), folder() / "sound.wav");
    EXPECT_FALSE(std::filesystem::exists(folder() / "stale.wav"));

    // The trimmed sound keeps the name of the source file but lies in the build folder. Without
    // segments the final track must equal it sample for sample.
    Frames trimmed = readWav(folder() / "ZEN_0001.wav");
    Frames sound = readWav(track.finalSoundWavPath());
    EXPECT_EQ(sound, trimmed);
    // The trim keeps whole chunks of 128 frames around the span.
    EXPECT_NEAR(seconds(sound), 2.0, 256.0 / kRate);
    // It starts with the chunk in which 1 s falls.
    ASSERT_GE(sound.size(), 2u);
    // Tries the 129 frames from 47872 to 48000 as the start. The left values of counting() do not
    // repeat within so short a range, so a match identifies the frame.
    bool found = false;
    for (size_t first = kRate - 128; first <= kRate && !found; ++first)
        found = sound[0] == source[first * kChannels] && sound[1] == source[first * kChannels + 1];
    EXPECT_TRUE(found);
}

TEST_F(ExportSoundBuildTest, LengthMatchesTheEditedResult)
{
    writeWav(dir / "ZEN_0001.wav", sawtooth(12.0));
    std::vector<Segment> list;
    // Added out of order: the build orders them itself.
    list.push_back(Segment::speed({6.0, 7.0}, {16.0f, "x16"}));
    list.push_back(Segment::speed({0.5, 1.5}, {0.125f, "x1/8"}));
    list.push_back(Segment::reverse({2.0, 3.0}));
    list.push_back(Segment::speed({4.0, 5.0}, {2.0f, "x2"}));
    list.push_back(Segment::speed({8.0, 8.5}, {0.25f, "x1/4"}));

    ExportSoundTrack track(input(2.0, 9.0), list, &forceClose);
    ASSERT_TRUE(track.convertWavFiles()) << track.error();
    // 9 s, -0.9375 for the x16 second, +7 for the x1/8 second, +4 for the
    // reverse second, -0.5 for the x2 second, +1.5 for the x1/4 half second.
    EXPECT_NEAR(seconds(readWav(track.finalSoundWavPath())), 9.0 - 0.9375 + 7.0 + 4.0 - 0.5 + 1.5, 0.05);
}

TEST_F(ExportSoundBuildTest, MissingSoundGivesNoSoundFile)
{
    // No WAV file was written, so the build fails at its first input and must leave an empty
    // result path and an error text.
    ExportSoundTrack track(input(0.0, 2.0), segments({}), &forceClose);
    EXPECT_FALSE(track.convertWavFiles());
    EXPECT_TRUE(track.finalSoundWavPath().empty());
    EXPECT_FALSE(track.error().empty());
    EXPECT_FALSE(std::filesystem::exists(folder() / "sound.wav"));
}

// A main movie without sound gives a silent track as long as the edited result.
TEST_F(ExportSoundBuildTest, AMovieWithoutSoundGivesSilenceOfTheResultsLength)
{
    const auto list = segments({Segment::speed({0.5, 1.5}, {0.125f, "x1/8"}), Segment::reverse({2.0, 3.0})});
    ExportSoundInput in = input(0.0, 4.0);
    in.wavFile.clear();
    in.silent = true;
    ExportSoundTrack track(in, list, &forceClose);
    ASSERT_TRUE(track.convertWavFiles()) << track.error();
    const Frames sound = readWav(track.finalSoundWavPath());
    // 4 s, +7 for the x1/8 second, +4 for the reverse second.
    EXPECT_NEAR(seconds(sound), 4.0 + 7.0 + 4.0, 0.05);
    EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(ExportSoundBuildTest, CancelledBeforeTheBuildLeavesNoSoundFile)
{
    writeWav(dir / "ZEN_0001.wav", sawtooth(2.0));
    // The flag is already up before the build begins, so a complete source must still give no
    // result.
    forceClose = true;
    ExportSoundTrack track(input(0.0, 2.0), segments({}), &forceClose);
    EXPECT_FALSE(track.convertWavFiles());
    EXPECT_FALSE(std::filesystem::exists(folder() / "sound.wav"));
}

TEST_F(ExportSoundBuildTest, CancelledWhileTrimmingStopsTheTrimWithoutAFile)
{
    writeWav(dir / "ZEN_0001.wav", sawtooth(12.0));
    ExportSoundTrack track(input(0.0, 12.0), segments({}), &forceClose);
    std::vector<float> reports;
    track.setProgressHandler([&](float done) {
        reports.push_back(done);
        // A first report of 0 does not cancel yet; the flag goes up only after some sound has been
        // handled.
        if (done > 0.0f)
            forceClose = true; // the trim has read its first chunk
    });
    EXPECT_FALSE(track.convertWavFiles());
    EXPECT_EQ(track.error(), "cancelled");
    // The trim stopped at once: nothing of it or of the sound track is left.
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(reports.back(), 0.0f);
    // A trim that ignored the flag would go on reporting towards its end. A last report below one
    // half shows that it stopped early in the 12 s sound.
    EXPECT_LT(reports.back(), 0.5f);
    // The build folder itself remains after a cancel; only the sound files in it must be gone, the
    // partly trimmed one included.
    for (const auto& e : std::filesystem::directory_iterator(folder()))
        EXPECT_NE(e.path().extension(), ".wav") << e.path();
}
