// The whole driver: extraction at 8000 Hz on the worker thread, matching,
// progress, completion and cancelling.
#include "SyncRecordings.h"
#include "TestSupport.h"

#include "sync/SoundMatchingGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace orbalo;

using testsupport::TempDir;
using namespace std::chrono_literals;

namespace {

// Mono 16-bit sound at the rate given.
QString writeWav(const std::filesystem::path& path, const std::vector<int16_t>& mono, int rate = 8000)
{
    // The 1 is the channel count; the rate goes through so that a test can write sources that need
    // converting.
    return synctest::writeWav(path, mono, 1, rate);
}

std::vector<int16_t> mic(double start, double length, double gain = 1.0, uint32_t noise = 1)
{
    // A fixed scene seed makes the recordings of this suite share their sound, while the noise
    // seed can differ per microphone. The scene is 40 s long, so start + length should stay within
    // that.
    return synctest::mic(91, start, length, gain, noise);
}

struct Outcome {
    // Tells a completion that delivered no offsets from one that was never called; offsets is
    // empty in both cases.
    bool completed = false;
    std::optional<std::vector<double>> offsets;
    std::vector<float> progress;
};

class SoundMatchingGeneratorTest : public testing::Test {
protected:
    // Runs the driver and waits for its end; stopAt >= 0 sets the stop flag
    // at the first progress report at or above that value.
    Outcome run(const QStringList& list, float range, float stopAt = -1.0f)
    {
        auto gen = SoundMatchingGenerator::generator();
        // The callbacks share ownership of the outcome and its lock, so a call that comes after
        // run() has given up waiting still finds them alive.
        auto outcome = std::make_shared<Outcome>();
        auto lock = std::make_shared<std::mutex>();
        gen->matchFiles(
            list, range,
            [outcome, lock, stopAt](float p, std::atomic<bool>* stop) {
                std::lock_guard<std::mutex> g(*lock);
                outcome->progress.push_back(p);
                // The default of -1 turns stopping off, while 0 stops at the first report, as
                // progress is not negative.
                if (stopAt >= 0.0f && p >= stopAt && stop) {
                    *stop = true;
                }
            },
            [outcome, lock](std::optional<std::vector<double>> offsets) {
                std::lock_guard<std::mutex> g(*lock);
                EXPECT_FALSE(outcome->completed) << "completion called twice";
                outcome->completed = true;
                outcome->offsets = std::move(offsets);
            });
        // Bounds the wait, so that a driver that hangs fails the test instead of blocking the
        // program.
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (gen->isRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_FALSE(gen->isRunning());
        // The extracted sound files outlive the run, so they are removed here, once the driver no
        // longer works on them.
        for (const std::string& p : gen->lastExtractedPaths()) {
            std::filesystem::remove(p);
        }
        // The copy is made while the lock is held, because a driver still running after the
        // deadline could be writing to the outcome.
        std::lock_guard<std::mutex> g(*lock);
        return *outcome;
    }
    TempDir dir;
};

} // namespace

// Range 0 has another meaning here than in matchWavFiles(), where it searches every delay: the
// driver completes at once with no offsets and leaves no extracted files.
TEST_F(SoundMatchingGeneratorTest, RangeZeroExtractsNothingAndGivesNone)
{
    const QStringList files = {writeWav(dir / "a.wav", mic(0, 8)), writeWav(dir / "b.wav", mic(0, 8))};
    const Outcome o = run(files, 0.0f);
    EXPECT_TRUE(o.completed);
    EXPECT_FALSE(o.offsets);
    EXPECT_TRUE(SoundMatchingGenerator::generator()->lastExtractedPaths().empty());
}

// A single movie has nothing to be compared with, yet the completion must still be called, with no
// offsets.
TEST_F(SoundMatchingGeneratorTest, OneMovieGivesNone)
{
    const Outcome o = run({writeWav(dir / "a.wav", mic(0, 8))}, 60.0f);
    EXPECT_TRUE(o.completed);
    EXPECT_FALSE(o.offsets);
}

TEST_F(SoundMatchingGeneratorTest, FindsTheOffsetOfExtractedSound)
{
    // 48000 Hz sources: the extraction converts them to 8000 Hz.
    auto upsample = [](const std::vector<int16_t>& s) {
        // Six output samples per input sample, as 48000 / 8000 = 6. The last six stay zero,
        // because the last input sample has no successor to interpolate towards.
        std::vector<int16_t> out(s.size() * 6);
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            for (size_t k = 0; k < 6; ++k) {
                // Linear steps between neighbours: from 0 to 60 they are 0, 10, 20, 30, 40, 50.
                // The arithmetic is done in int, so the difference of two 16-bit samples cannot
                // overflow.
                out[6 * i + k] = int16_t(s[i] + (s[i + 1] - s[i]) * int(k) / 6);
            }
        }
        return out;
    };
    // The starts in the scene are 2.5 s and 0.5 s, so the expected offset is 0.5 - 2.5 = -2 s.
    const QStringList files = {writeWav(dir / "first.wav", upsample(mic(2.5, 14.0)), 48000),
                               writeWav(dir / "second.wav", upsample(mic(0.5, 12.0, 0.5, 3)), 48000)};
    const Outcome o = run(files, 300.0f);
    ASSERT_TRUE(o.completed);
    ASSERT_TRUE(o.offsets);
    ASSERT_EQ(o.offsets->size(), 1u);
    EXPECT_NEAR((*o.offsets)[0], -2.0, 0.032);
    ASSERT_FALSE(o.progress.empty());
    for (float p : o.progress) {
        EXPECT_GE(p, 0.0f);
        // Progress stops short of 1; the end is told by the completion callback alone.
        EXPECT_LE(p, 0.99f);
    }
}

TEST_F(SoundMatchingGeneratorTest, MovieSoundIsMatchedToo)
{
    if (!testsupport::haveFfmpeg()) {
        GTEST_SKIP() << "no ffmpeg";
    }
    const QString wav = writeWav(dir / "source.wav", mic(4.0, 12.0));
    const auto movie = dir / "camera.mp4";
    // The generated gray picture has no end of its own, so -shortest cuts the movie at the end of
    // the sound. The sound is stored as AAC at 48000 Hz, so the extraction has to decode and
    // convert it.
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=10", "-i", wav.toStdString(),
                                     "-shortest", "-c:v", "mpeg4", "-c:a", "aac", "-ar", "48000", movie.string()}));
    const Outcome o =
        run({QString::fromStdString(movie.string()), writeWav(dir / "other.wav", mic(1.0, 14.0, 0.7, 5))}, 60.0f);
    ASSERT_TRUE(o.offsets);
    // The common sound comes 3 s earlier in the movie than in the WAV file;
    // allow the encoder's start delay on top of one unit.
    EXPECT_NEAR((*o.offsets)[0], -3.0, 0.032 + 0.05);
}

TEST_F(SoundMatchingGeneratorTest, StopDuringExtractionMeansNoCompletion)
{
    const QStringList files = {writeWav(dir / "a.wav", mic(0, 20)), writeWav(dir / "b.wav", mic(1, 18))};
    // A stopAt of 0 raises the stop flag at the first progress report, before any matching can
    // have ended.
    const Outcome o = run(files, 60.0f, 0.0f);
    // A cancelled run ends silently: a caller that waits for the completion callback would wait
    // forever, so it has to look at isRunning() or cancelled().
    EXPECT_FALSE(o.completed);
    EXPECT_TRUE(SoundMatchingGenerator::generator()->cancelled());
}
