/*
 * Runs the converter in its two modes, whole-file conversion to the extraction folder and trimming
 * to a given path, and checks the WAV files, flags and progress reports they leave. Both calls are
 * checked as soon as they return, with no waiting, so the tests rely on the work being finished by
 * then. The sources come from the shared fixture; its ramp, whose sample values encode the frame
 * position, shows exactly which part of the source a trim copied.
 */
#include "extract/WavConverter.h"

#include "ExtractFixture.h"

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

// Counts completions and keeps the progress values in order of arrival. A test can share one
// recorder between converters, and the count then adds up over them.
struct Recorder : WavConverterDelegate {
    int finished = 0;
    std::vector<float> progress;
    void AACAudioConverterDidFinishConversion(WavConverter*) override { ++finished; }
    void AACAudioConverter(WavConverter*, float p) override { progress.push_back(p); }
};

using ConverterTest = ExtractTest;

} // namespace

TEST_F(ConverterTest, ConvertsMovieSoundAtTheRequestedRate)
{
    struct Case {
        const char* source;
        int rate;
        bool throughMediaLayer;
        std::vector<std::string> files; // the extraction folder afterwards
    } cases[] = {
        {"movie.mp4", 48000, false, {"movie.wav"}},
        {"movie.mp4", 8000, false, {"movie.wav"}},
        {"mono.mp4", 48000, false, {"mono.wav"}},
        {"camera.mov", 8000, true, {"camera (1).wav"}}, // the intermediate "camera.wav" is gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " at " + std::to_string(c.rate));
        // SetUp clears this folder only once per test, so without this the WAV of an earlier row
        // would appear in the listing and could affect the name of the next one.
        fs::remove_all(extractionFolder());
        auto converter = WavConverter::init();
        EXPECT_EQ(converter->sampleRate, 0);
        converter->sampleRate = c.rate;
        std::vector<float> progress;
        converter->progressBlock = [&](float p, std::atomic<bool>*) { progress.push_back(p); };
        std::string out;
        converter->convertFile(file(c.source).string(), &out);
        EXPECT_FALSE(converter->processing());
        EXPECT_EQ(converter->needConvertByAVF(), c.throughMediaLayer);
        EXPECT_EQ(extractedNames(), c.files);
        EXPECT_EQ(fs::path(out).parent_path(), extractionFolder());
        EXPECT_EQ(fs::path(out).filename(), c.files.front());

        Wav wav = readWav(out);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.rate, c.rate);
        // Two seconds, plus at most one AAC frame of encoder padding.
        EXPECT_GE(wav.frames, 2 * c.rate - 8);
        // At 48000 Hz the limits are 95992 and 97032 frames. At 8000 Hz the AAC frame shrinks to
        // 1024 * 8000 / 48000 = 170, which gives 15992 and 16178.
        EXPECT_LE(wav.frames, 2 * c.rate + 1024 * c.rate / 48000 + 8);
        if (std::string(c.source) == "mono.mp4") {
            int64_t differing = 0;
            // Left and right samples alternate, so frame i has its pair at 2 * i and 2 * i + 1.
            for (int64_t i = 0; i < wav.frames; ++i)
                differing += wav.samples[2 * i] != wav.samples[2 * i + 1];
            EXPECT_EQ(differing, 0); // the one channel fills both
        }

        // This has to be an ASSERT: front() and back() below are undefined on an empty vector.
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_GE(progress.front(), 0.0f);
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        if (c.throughMediaLayer) {
            EXPECT_LE(progress.front(), 0.5f); // decoding reports the first half
            // The strict comparison asks for a report from inside the first half, not just one at
            // the 0.5 mark.
            EXPECT_GT(std::count_if(progress.begin(), progress.end(), [](float p) { return p < 0.5f; }), 0);
        }
    }
}

TEST_F(ConverterTest, BadSourcesGiveNoWavButAPath)
{
    for (const char* name : {"silent.mp4", "text.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        auto converter = WavConverter::init();
        converter->sampleRate = 48000;
        std::string out;
        converter->convertFile(file(name).string(), &out);
        // The output path is filled in even when the conversion fails, so a caller must test for
        // the file and not for an empty string.
        EXPECT_FALSE(out.empty());
        EXPECT_FALSE(fs::exists(out));
        // The flag is set here even for names ending in mp4, while the readable mp4 movies of the
        // first test leave it false.
        EXPECT_TRUE(converter->needConvertByAVF());
        EXPECT_FALSE(converter->processing());
    }
}

TEST_F(ConverterTest, StopFlagDeletesTheWavBeingWritten)
{
    auto converter = WavConverter::init();
    converter->sampleRate = 48000;
    // The flag is raised at the first report, so the conversion is cancelled while it is under
    // way.
    converter->progressBlock = [](float, std::atomic<bool>* stop) { *stop = true; };
    std::string out;
    converter->convertFile(file("ramp.wav").string(), &out);
    EXPECT_TRUE(converter->cancelled());
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ConverterTest, TrimKeepsTheSpanInChunksOf128Frames)
{
    auto recorder = std::make_shared<Recorder>();
    const fs::path out = *dir / "trim.wav";
    auto converter = WavConverter::initWithDelegate(recorder, file("ramp.wav").string(), out.string());
    // A converter made for trimming starts at 8000 Hz, while one from init() starts at 0, so the
    // rate is set explicitly before the run.
    EXPECT_EQ(converter->sampleRate, 8000);
    converter->sampleRate = 48000;
    converter->startTime = 10;
    converter->endTime = 20;
    converter->startTrimAudio();
    EXPECT_FALSE(converter->processing());
    EXPECT_EQ(recorder->finished, 1); // no application object: reported at once
    Wav wav = readWav(out);
    ASSERT_EQ(wav.rate, 48000);
    ASSERT_EQ(wav.channels, 2);
    // The ramp's value tells where the first frame came from.
    // The trim starts with the chunk in which 10 s falls: at most 128 frames early.
    const int64_t firstFrame = 480000 - 128;
    // 480000 is exactly 3750 chunks of 128, yet the trim begins one chunk earlier, at frame
    // 479872. The ramp wraps every 32768 frames, so the value expected here is 479872 - 14 * 32768
    // = 21120.
    EXPECT_EQ(wav.samples[0], int16_t(firstFrame % 32768));
    EXPECT_GE(wav.frames, 480000);
    EXPECT_LE(wav.frames, 480000 + 2 * 128);
    // If 480128 frames were written, the last one would be 479872 + 480128 - 1 = 959999, the final
    // frame before 20 s. That is the least the lower limit below accepts.
    const int64_t lastSourceFrame = firstFrame + wav.frames - 1;
    // The index is doubled because the samples are interleaved stereo; it picks the left sample of
    // the last frame. A match at both ends shows that no frames were dropped or repeated in
    // between, short of a whole ramp period.
    EXPECT_EQ(wav.samples[2 * (wav.frames - 1)], int16_t(lastSourceFrame % 32768));
    EXPECT_GE(lastSourceFrame, 960000 - 1);
    EXPECT_LE(lastSourceFrame, 960000 + 128);
    for (size_t i = 1; i < recorder->progress.size(); ++i)
        EXPECT_GE(recorder->progress[i], recorder->progress[i - 1]);
}

TEST_F(ConverterTest, TrimToldToStopEndsAtTheNextChunkAndLeavesNoFile)
{
    auto recorder = std::make_shared<Recorder>();
    const fs::path out = *dir / "stopped.wav";
    auto converter = WavConverter::initWithDelegate(recorder, file("ramp.wav").string(), out.string());
    converter->sampleRate = 48000;
    converter->endTime = 20;
    int asked = 0;
    bool wasWriting = false;
    converter->shouldStop = [&] {
        // The first 99 questions are answered with no, so the trim is well under way when the
        // hundredth stops it.
        if (++asked < 100)
            return false;
        // Noting that the file exists at this moment proves that its absence afterwards comes from
        // deletion and not from never having been created.
        wasWriting = fs::exists(out);
        return true;
    };
    converter->startTrimAudio();
    // Exactly 100 means that the trim does not ask again once it has been told to stop.
    EXPECT_EQ(asked, 100);
    EXPECT_TRUE(wasWriting);
    EXPECT_TRUE(converter->cancelled());
    EXPECT_FALSE(converter->processing());
    EXPECT_FALSE(fs::exists(out));
    // A stopped trim does not report completion, so a delegate cannot count on a final call after
    // every start.
    EXPECT_EQ(recorder->finished, 0);
}

TEST_F(ConverterTest, TrimWithoutDelegateReportsToItsProgressBlock)
{
    const fs::path out = *dir / "reported.wav";
    auto converter = WavConverter::initWithDelegate({}, file("ramp.wav").string(), out.string());
    converter->sampleRate = 48000;
    converter->startTime = 10;
    converter->endTime = 20;
    std::vector<float> progress;
    converter->progressBlock = [&](float p, std::atomic<bool>*) { progress.push_back(p); };
    converter->startTrimAudio();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first report comes only after some of the span is done, so it is above zero.
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_LE(progress.back(), 1.0f);
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(ConverterTest, TrimOfAnUnreadableSourceWritesNothing)
{
    auto recorder = std::make_shared<Recorder>();
    const fs::path out = *dir / "nothing.wav";
    for (const char* name : {"missing.wav", "text.mp4"}) {
        auto converter = WavConverter::initWithDelegate(recorder, file(name).string(), out.string());
        converter->sampleRate = 48000;
        converter->endTime = 5;
        converter->startTrimAudio();
        EXPECT_FALSE(converter->processing());
        EXPECT_FALSE(fs::exists(out)) << name;
    }
    // The recorder is shared by both sources, so zero here means that neither failure was reported
    // as a completion.
    EXPECT_EQ(recorder->finished, 0);
}
