// The matching run over WAV files: formats, messages, offsets, results.
#include "SyncRecordings.h"
#include "TestSupport.h"

#include "sync/SoundMatchingGenerator.h"

#include "audio/WavFile.h"
#include "common/LogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace orbalo;

using testsupport::TempDir;

namespace {

using synctest::writeWav;

std::vector<int16_t> stereo(const std::vector<int16_t>& mono)
{
    // Interleaves the sound with itself, left then right: {5, 7} becomes {5, 5, 7, 7}.
    std::vector<int16_t> s(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        s[2 * i] = mono[i];
        s[2 * i + 1] = mono[i];
    }
    return s;
}

std::vector<int16_t> mic(double start, double length, double gain = 1.0, uint32_t noise = 1)
{
    // One scene seed for the suite, so that any two recordings overlap in the same sound wherever
    // their times in the scene do.
    return synctest::mic(77, start, length, gain, noise);
}

class SoundMatchingRunTest : public testing::Test {
protected:
    // The generator is shared with the other suites, and a cancelled state left behind would make
    // their runs fail.
    void TearDown() override { gen->setCancelled(false); }
    SoundMatchingGenerator* gen = SoundMatchingGenerator::generator();
    TempDir dir;
};

} // namespace

TEST_F(SoundMatchingRunTest, IdenticalStereoFilesGiveOffsetZero)
{
    const auto s = stereo(mic(3.0, 14.0));
    const QStringList files = {writeWav(dir / "a.wav", s, 2), writeWav(dir / "b.wav", s, 2)};
    EXPECT_EQ(gen->matchWavFiles(files, 300.0f), 0);
    ASSERT_TRUE(gen->startTimeInSeconds());
    ASSERT_EQ(gen->startTimeInSeconds()->size(), 1u);
    // Compared exactly: equal files must give zero itself, not a value within one unit of it.
    EXPECT_EQ((*gen->startTimeInSeconds())[0], 0.0f);
    EXPECT_GT(gen->lastScores()[0], 1.1);
}

TEST_F(SoundMatchingRunTest, TheTableOfResultsIsADebugLineWithARowPerMovie)
{
    const auto s = stereo(mic(3.0, 14.0));
    const QStringList files = {writeWav(dir / "a.wav", s, 2), writeWav(dir / "b.wav", s, 2),
                               writeWav(dir / "c.wav", s, 2)};
    std::vector<std::pair<LogLevel, std::string>> lines;
    // The sink refers to the local vector, so it must be taken out again before the test returns.
    logsink::setSink([&lines](LogLevel level, const char*, const std::string& line) { lines.emplace_back(level, line); });
    EXPECT_EQ(gen->matchWavFiles(files, 300.0f), 0);
    logsink::setSink({});
    bool table = false;
    for (const auto& [level, line] : lines) {
        // The table is known by its column heading; other lines the run logs are passed over.
        if (line.find("delay(sec)") == std::string::npos)
            continue;
        table = true;
        EXPECT_EQ(level, LogLevel::Debug) << line;
        // The whole table is a single log message. Three movies give two rows after the heading,
        // each begun by a newline, hence two newlines.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 2) << "a row per movie after the first: " << line;
        // A row starts with the delay to four decimals and a tab; equal files give 0.0000.
        EXPECT_NE(line.find("\n0.0000\t"), std::string::npos) << line;
    }
    // Without this the loop would pass even if no table had been logged.
    EXPECT_TRUE(table);

    // Without ORBALO_VERBOSE nothing of it reaches the standard error.
    unsetenv("ORBALO_VERBOSE");
    // The sink was reset above, so this second run logs by the default route, which is what a user
    // of the program would see.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen->matchWavFiles(files, 300.0f), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("delay(sec)"), std::string::npos) << said;
    EXPECT_EQ(said.find("-----"), std::string::npos) << said;
}

TEST_F(SoundMatchingRunTest, SoundLaterInTheFirstFileGivesAPositiveOffset)
{
    // The common sound comes 2 s later in file 0 (mono) than in file 1 (stereo,
    // quieter, other noise), of different lengths.
    const QStringList files = {writeWav(dir / "first.wav", mic(1.0, 20.0)),
                               writeWav(dir / "second.wav", stereo(mic(3.0, 16.0, 0.4, 2)), 2)};
    // The result table is a debug line of the log, never the standard output.
    testing::internal::CaptureStdout();
    // Both streams are captured during the same run; each capture must be ended by its own Get
    // call before that stream can be captured again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen->matchWavFiles(files, 60.0f), 0);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(out.find("delay(sec)"), std::string::npos) << out;
    ASSERT_TRUE(gen->startTimeInSeconds());
    // The starts in the scene are 1 s and 3 s, so the offset is 3 - 1 = +2 s, allowed to be off by
    // one search unit.
    EXPECT_NEAR((*gen->startTimeInSeconds())[0], 2.0, 0.032);

    // Exchanging the files must turn the sign round. Range 0 also takes this run through the
    // search over every delay, where the first was limited to 60 s.
    const QStringList swapped = {files[1], files[0]};
    EXPECT_EQ(gen->matchWavFiles(swapped, 0.0f), 0);
    ASSERT_TRUE(gen->startTimeInSeconds());
    EXPECT_NEAR((*gen->startTimeInSeconds())[0], -2.0, 0.032);
}

TEST_F(SoundMatchingRunTest, MonoIsAnalysedAsTwoEqualChannels)
{
    const auto m = mic(5.0, 12.0);
    const QStringList files = {writeWav(dir / "mono.wav", m, 1), writeWav(dir / "stereo.wav", stereo(m), 2),
                               writeWav(dir / "mono2.wav", m, 1)};
    EXPECT_EQ(gen->matchWavFiles(files, 60.0f), 0);
    ASSERT_TRUE(gen->startTimeInSeconds());
    // Exact zeros, because the mono and stereo files must lead to the same features and not just
    // to similar ones.
    EXPECT_EQ(*gen->startTimeInSeconds(), (std::vector<double>{0.0, 0.0}));
    // Identical records: the same score for both pairs with the first file.
    EXPECT_EQ(gen->lastScores()[0], gen->lastScores()[1]);
}

TEST_F(SoundMatchingRunTest, OneUnmatchedMovieMeansNoResultsAtAll)
{
    // The first two files would match on their own, at 4 - 2 = +2 s; the silent third is there to
    // spoil the set.
    const QStringList files = {writeWav(dir / "a.wav", mic(2.0, 12.0)), writeWav(dir / "b.wav", mic(4.0, 12.0)),
                               writeWav(dir / "silent.wav", std::vector<int16_t>(8000 * 12, 0))};
    EXPECT_EQ(gen->matchWavFiles(files, 60.0f), 0);
    // Offsets are given for all movies or for none, so a caller never gets a partly filled list.
    EXPECT_FALSE(gen->startTimeInSeconds());
    ASSERT_EQ(gen->lastScores().size(), 2u);
    // The scores are kept per pair even when the offsets are withheld, which shows which movie
    // failed to match.
    EXPECT_NE(gen->lastScores()[0], 0.0);
    EXPECT_EQ(gen->lastScores()[1], 0.0);
}

struct BadInput {
    const char* name;
    int rate;
    int bits;
    double seconds;
    // When set, no file is written and the rate, bits and seconds are not used.
    bool missing;
    const char* message;
};

// The base fixture is not parameterised, so the parameter comes in through the interface class;
// the reset in TearDown() is inherited.
class SoundMatchingRefusal : public SoundMatchingRunTest, public testing::WithParamInterface<BadInput> { };

TEST_P(SoundMatchingRefusal, EndsWithoutResultsAndSaysWhy)
{
    const BadInput& c = GetParam();
    // A valid file goes first, so that the refusal can be due to the second one alone.
    const QString good = writeWav(dir / "good.wav", mic(0.0, 10.0));
    QString bad = QString::fromStdString((dir / "bad.wav").string());
    if (!c.missing) {
        audio::WavFileWriter w;
        ASSERT_TRUE(w.open(dir / "bad.wav", 1, c.rate, c.bits));
        // Size is seconds times rate times bytes per sample: 5.0 s at 8000 Hz and 16 bits is 80000
        // bytes. The content is a constant, since these files are to be refused for their format
        // or length.
        std::vector<uint8_t> bytes(size_t(c.seconds * c.rate) * size_t(c.bits / 8), 0x10);
        ASSERT_TRUE(w.write(bytes.data(), int64_t(bytes.size())));
        w.finish();
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_NE(gen->matchWavFiles({good, bad}, 60.0f), 0);
    // The two outputs are joined, so the message may appear on either of them.
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(gen->startTimeInSeconds());
    // The failure text is compared whole, so rewording a message in the driver means changing it
    // in the table below too.
    EXPECT_EQ(gen->lastFailure(), c.message);
    EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << out;
}

// matchWavFiles() takes 16-bit sound at 8000 Hz and does not convert; conversion belongs to the
// extraction before it. The 5.0 s case holds 40000 samples, just under the 40960 of the 5.12 s
// that the sync command asks for.
INSTANTIATE_TEST_SUITE_P(SoundMatching, SoundMatchingRefusal,
                         testing::Values(BadInput{"rate48000", 48000, 16, 6.0, false, "Input file format error"},
                                         BadInput{"eightBit", 8000, 8, 6.0, false, "Input file format error"},
                                         BadInput{"shorterThan5s", 8000, 16, 5.0, false,
                                                  "syncSearchSetInputSize error"},
                                         BadInput{"missing", 8000, 16, 0.0, true, "can't open file"}),
                         [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(SoundMatchingRunTest, NotAWavFileIsRefused)
{
    // The file opens and has plenty of bytes but no RIFF header, so the refusal must come from
    // parsing, with another message than for a missing file.
    testsupport::writeFile(dir / "text.wav", std::string(20000, 'x'));
    const QString good = writeWav(dir / "good.wav", mic(0.0, 10.0));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_NE(gen->matchWavFiles({good, QString::fromStdString((dir / "text.wav").string())}, 60.0f), 0);
    // The text is dropped; the calls are needed to end the captures.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gen->lastFailure(), "parse_riff_wave_header Error");
    EXPECT_FALSE(gen->startTimeInSeconds());
}

TEST_F(SoundMatchingRunTest, CancelledRunGivesNothing)
{
    const auto m = mic(0.0, 10.0);
    const QStringList files = {writeWav(dir / "a.wav", m), writeWav(dir / "b.wav", m)};
    // Set before the run: matchWavFiles() does not clear the flag itself but ends with an error,
    // and TearDown() clears it afterwards.
    gen->setCancelled(true);
    EXPECT_NE(gen->matchWavFiles(files, 60.0f), 0);
    EXPECT_FALSE(gen->startTimeInSeconds());
}

TEST_F(SoundMatchingRunTest, VersionAndAnalyser)
{
    EXPECT_TRUE(gen->initializeFeatureAnalysis());
    EXPECT_EQ(gen->matchingVersion().major, 1);
    EXPECT_EQ(gen->matchingVersion().minor, 2);
    EXPECT_EQ(gen->matchingVersion().branch, 0);
    // These three sizes fix the time scale: 64 samples at 8000 Hz make a frame of 8 ms, stored in
    // 16 bytes. The hand-made records of the search tests are built on the same numbers.
    EXPECT_EQ(gen->analysisSamplingFreq(), 8000);
    EXPECT_EQ(gen->frameSize(), 64);
    EXPECT_EQ(gen->frameFeatureSize(), 16);
    testing::internal::CaptureStderr();
    gen->getMatchingVersion();
    // The branch number, 0 here, is not part of the printed version.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " -- QUAVEL (library version 1.2) --\n");
}
