// orbalo-cli sync: offsets, start points and the common length, as text and JSON.
#include "SyncRecordings.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::cliPath;
using testsupport::runCommand;
using testsupport::TempDir;

namespace {

std::string writeWav(const std::filesystem::path& path, const std::vector<int16_t>& mono)
{
    // Returns a std::string, as the paths go straight into command lines.
    return synctest::writeWav(path, mono).toStdString();
}

std::vector<int16_t> mic(double start, double length, double gain = 1.0, uint32_t noise = 1)
{
    // The suite's own scene seed; recordings made with it share their sound and can be matched
    // with each other.
    return synctest::mic(123, start, length, gain, noise);
}

// The JSON object the command printed (its output also holds the standard
// error, which comes first).
QJsonObject jsonOf(const std::string& output)
{
    // The object is taken to start at the first brace followed by a newline, which skips error
    // output printed before it.
    const auto start = output.find("{\n");
    EXPECT_NE(start, std::string::npos) << output;
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // above and an empty object is returned.
    if (start == std::string::npos) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(output.substr(start))).object();
}

class SyncCommandTest : public testing::Test {
protected:
    TempDir dir;
};

} // namespace

TEST_F(SyncCommandTest, PrintsOffsetsStartPointsAndCommonLength)
{
    // The common sound comes 2 s later in the first file (12 s long) than in
    // the second (10 s): movie 0 starts at 2 s, movie 1 at 0; common length
    // min(12 - 2, 10 - 0) = 10 s.
    const std::string a = writeWav(dir / "a.wav", mic(3.0, 12.0));
    const std::string b = writeWav(dir / "b.wav", mic(5.0, 10.0, 0.5, 2));
    auto r = runCommand({cliPath().string(), "sync", "--json", a, b});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonObject o = jsonOf(r.output);
    // Checked before indexing, because the value is null when nothing matched.
    ASSERT_TRUE(o["offsets"].isArray()) << r.output;
    EXPECT_NEAR(o["offsets"].toArray()[0].toDouble(), 2.0, 0.032);
    EXPECT_GT(o["scores"].toArray()[0].toDouble(), 1.0);
    const QJsonArray starts = o["startTimes"].toArray();
    // One start time per movie, the first included, whereas offsets has one entry fewer.
    ASSERT_EQ(starts.size(), 2);
    EXPECT_NEAR(starts[0].toDouble(), 2.0, 0.032);
    // Exact, because the movie that began recording last plays from its very beginning and the
    // others skip ahead to it.
    EXPECT_EQ(starts[1].toDouble(), 0.0);
    EXPECT_NEAR(o["commonLength"].toDouble(), 10.0, 0.032);

    // The same pair in the other order and as text: movie 1 is now the file that starts at 3 s, so
    // its offset is 3 - 5 = -2 s, while the common length stays 10 s.
    r = runCommand({cliPath().string(), "sync", "--range", "60", b, a});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto offsetAt = r.output.find("movie 1: offset ");
    ASSERT_NE(offsetAt, std::string::npos) << r.output;
    // 16 is the length of the label searched for; stod reads the number behind it and stops at the
    // first character that does not belong to it.
    EXPECT_NEAR(std::stod(r.output.substr(offsetAt + 16)), -2.0, 0.032);
    const auto lengthAt = r.output.find("common length: ");
    ASSERT_NE(lengthAt, std::string::npos) << r.output;
    // 15 is the length of this label.
    EXPECT_NEAR(std::stod(r.output.substr(lengthAt + 15)), 10.0, 0.032);
}

TEST_F(SyncCommandTest, NoMatchGivesNullOffsetsAndStartsAtZero)
{
    const std::string sound = writeWav(dir / "sound.wav", mic(0.0, 10.0));
    const std::string silence = writeWav(dir / "silence.wav", std::vector<int16_t>(8000 * 8, 0));
    // A limited search and the search over every delay must treat a missing match alike.
    for (const char* range : {"300", "0"}) {
        SCOPED_TRACE(range);
        const auto r = runCommand({cliPath().string(), "sync", "--range", range, "--json", sound, silence});
        // No match is a valid answer, not an error, so the exit code is 0.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const QJsonObject o = jsonOf(r.output);
        EXPECT_TRUE(o["offsets"].isNull());
        EXPECT_EQ(o["startTimes"].toArray(), (QJsonArray{0.0, 0.0}));
        // With both starts at 0 the common length is that of the shorter file, min(10, 8) = 8 s.
        // No estimated offset enters it, hence the narrow tolerance.
        EXPECT_NEAR(o["commonLength"].toDouble(), 8.0, 0.001);
    }
}

TEST_F(SyncCommandTest, UnreadableInputIsAnError)
{
    const std::string sound = writeWav(dir / "sound.wav", mic(0.0, 10.0));
    testsupport::writeFile(dir / "garbage.mp4", std::string(5000, 'x'));
    const std::string shortSound = writeWav(dir / "short.wav", mic(0.0, 3.0));
    struct Case {
        std::string file;
        std::string message;
    };
    // The three files fail at different points: finding the file, reading it, and having enough
    // sound, 3 s being under the 5.12 s required.
    for (const Case& c :
         {Case{(dir / "missing.wav").string(), "no such file"}, Case{(dir / "garbage.mp4").string(), "cannot read"},
          Case{shortSound, "less than 5.12 s of sound"}}) {
        SCOPED_TRACE(c.file);
        const auto r = runCommand({cliPath().string(), "sync", sound, c.file});
        // Bad input exits with 1, which a script can tell from the 64 of a wrong command line.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(SyncCommandTest, UsageErrors)
{
    // Six seconds are enough sound, so the errors below come from the arguments and not from the
    // file.
    const std::string a = writeWav(dir / "a.wav", mic(0.0, 6.0));
    // 64 is the usual exit code for wrong usage. It is expected for too few files, too many, a
    // negative range, a range without its value and an unknown option.
    EXPECT_EQ(runCommand({cliPath().string(), "sync", a}).exitCode, 64);
    EXPECT_EQ(runCommand({cliPath().string(), "sync", a, a, a, a, a}).exitCode, 64);
    EXPECT_EQ(runCommand({cliPath().string(), "sync", "--range", "-5", a, a}).exitCode, 64);
    EXPECT_EQ(runCommand({cliPath().string(), "sync", "--range"}).exitCode, 64);
    EXPECT_EQ(runCommand({cliPath().string(), "sync", "--loud", a, a}).exitCode, 64);
    const auto help = runCommand({cliPath().string(), "sync", "--help"});
    // Asking for help is a success and needs no input files.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: orbalo-cli sync"), std::string::npos);
}

TEST_F(SyncCommandTest, RealDamagedAndShortMoviesAreRefused)
{
    const auto data = testsupport::sharedDataDir();
    // The shared movies are not present on every machine, so the test is skipped without them.
    if (data.empty()) {
        GTEST_SKIP() << "no shared data";
    }
    const std::string sound = writeWav(dir / "sound.wav", mic(0.0, 10.0));
    // A one-second camera movie has too little sound; damaged ones cannot be read.
    for (const char* name : {"sample.mp4", "chunk_out_of_range.mp4", "no_timescale.mp4"}) {
        SCOPED_TRACE(name);
        const auto r = runCommand({cliPath().string(), "sync", "--json", sound, (data / "mp4" / name).string()});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("orbalo-cli: sync: "), std::string::npos) << r.output;
        // Even with --json a failed command prints no result object, so a reader cannot take an
        // error for a result.
        EXPECT_EQ(r.output.find("\"offsets\""), std::string::npos) << r.output;
    }
}
