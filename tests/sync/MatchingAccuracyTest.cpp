// Offsets found between synthetic recordings of one scene, written as the
// 8000 Hz WAV files of extracted sound and matched by the driver.
#include "SyncRecordings.h"
#include "SyntheticScene.h"
#include "TestSupport.h"

#include "sync/SoundMatchingGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace orbalo;

using namespace scene;
using testsupport::TempDir;

namespace {

// At 8000 Hz this is 256 samples, or four feature frames of 64 samples. It is the error allowed
// for a found offset.
constexpr double kUnitSeconds = 0.032; // one unit of the search

// Four microphones of one 95-second scene, offsets against the first between
// -20 s and +20 s, different gains and lengths, one behind a low-pass.
std::vector<Microphone> microphones(double snrDb)
{
    // The first number is where in the scene a microphone starts, the second how long it records.
    // Offsets are differences of starts: 5 - 20 = -15 s, 37 - 20 = +17 s. The latest recording
    // ends at 37 + 55 = 92 s, inside the 95-second scene.
    return {
        {20.0, 52.0, 1.0, false, snrDb, 11},
        {5.0, 46.0, 0.35, false, snrDb, 12}, // -15 s
        {37.0, 55.0, 1.8, true, snrDb, 13},  // +17 s, low-passed
        {0.0, 49.0, 0.6, false, snrDb, 14},  // -20 s
    };
}

const std::vector<float>& sceneSound()
{
    // Built at the first call and kept, since the parameterised cases and the silence test below
    // use the same scene.
    static const std::vector<float> sound = makeSceneSound(95.0, 42);
    return sound;
}

struct Case {
    const char* name;
    double snrDb;
    // Indices into microphones(). Their order matters: {0, 1} expects -15 s and {1, 0} expects +15
    // s.
    std::vector<int> streams; // which microphones, the first is the reference
    int searchSeconds;        // 0: every delay
};

class MatchingAccuracy : public testing::TestWithParam<Case> {
protected:
    // The shared generator may come from a cancelled run.
    void SetUp() override { gen->setCancelled(false); }
    // One generator serves the whole program and holds the results of its last run, so a test has
    // to read them before it starts another.
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
    TempDir dir;
};

} // namespace

TEST_P(MatchingAccuracy, OffsetsWithinOneUnit)
{
    const Case& c = GetParam();
    const std::vector<Microphone> mics = microphones(c.snrDb);
    QStringList files;
    // Files are listed in the order of the case's streams, which makes the first entry the
    // reference.
    for (int i : c.streams) {
        const std::string name = "mic" + std::to_string(i) + ".wav";
        files << synctest::writeWav(dir / name, record(sceneSound(), mics[size_t(i)]));
    }
    // Zero means that the run went through, not that something matched; a run without a match also
    // returns 0 and leaves the offsets empty.
    ASSERT_EQ(gen->matchWavFiles(files, float(c.searchSeconds)), 0) << gen->lastFailure();
    ASSERT_TRUE(gen->startTimeInSeconds()) << "nothing matched";
    const std::vector<double>& offsets = *gen->startTimeInSeconds();
    ASSERT_EQ(offsets.size(), c.streams.size() - 1);
    // The reference has no entry of its own, so the offset and score of stream k stand at k - 1.
    for (size_t k = 1; k < c.streams.size(); ++k) {
        const double expected = expectedOffset(mics[size_t(c.streams[0])], mics[size_t(c.streams[k])]);
        const double found = offsets[k - 1];
        // Puts the score into the test report for comparison; no limit is set on it here.
        RecordProperty("score" + std::to_string(k), std::to_string(gen->lastScores()[k - 1]));
        EXPECT_LE(std::abs(found - expected), kUnitSeconds)
            << "stream " << k << ": found " << found << " s, expected " << expected << " s";
    }
}

// Where a range is given it is wider than the true offsets, as with 25 s for the -20 s of
// microphone 3, so a correct answer is always within reach. The names become part of the test
// names and so must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Synthetic, MatchingAccuracy,
    testing::Values(Case{"two_20dB", 20.0, {0, 1}, 0}, Case{"two_reversed_20dB", 20.0, {1, 0}, 0},
                    Case{"two_lowpass_20dB", 20.0, {0, 2}, 0}, Case{"two_range60_20dB", 20.0, {3, 0}, 60},
                    Case{"two_range25_20dB", 20.0, {0, 3}, 25}, Case{"three_20dB", 20.0, {0, 1, 2}, 0},
                    Case{"three_range300_20dB", 20.0, {1, 3, 0}, 300}, Case{"four_20dB", 20.0, {0, 1, 2, 3}, 0},
                    Case{"four_range60_20dB", 20.0, {0, 3, 2, 1}, 60}, Case{"two_10dB", 10.0, {0, 3}, 0},
                    Case{"three_10dB", 10.0, {0, 2, 1}, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(MatchingAccuracyEdges, SilenceAgainstSoundIsNoMatch)
{
    TempDir dir;
    const std::vector<Microphone> mics = microphones(20.0);
    const QString silence = synctest::writeWav(dir / "silence.wav", std::vector<int16_t>(size_t(40 * kRate), 0));
    const QString first = synctest::writeWav(dir / "mic0.wav", record(sceneSound(), mics[0]));
    const QString second = synctest::writeWav(dir / "mic1.wav", record(sceneSound(), mics[1]));
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
    gen->setCancelled(false);
    // Silence is tried as the reference and as the other stream, because either side could be the
    // one without features to compare.
    for (const QStringList& files : {QStringList{silence, first}, QStringList{second, silence}}) {
        ASSERT_EQ(gen->matchWavFiles(files, 0.0f), 0) << gen->lastFailure();
        EXPECT_FALSE(gen->startTimeInSeconds());
        ASSERT_EQ(gen->lastScores().size(), 1u);
        // The score is exactly zero, not merely low, and the pair still gets its entry.
        EXPECT_EQ(gen->lastScores()[0], 0.0);
    }
}
