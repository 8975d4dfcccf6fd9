/*
 * Writes small movies and WAVE files with MovieWriter and checks them by reading them back through
 * MediaAsset and AssetReader, through ffprobe or byte by byte. The calls run in a fixed order:
 * create the writer, add the inputs, start, append pictures and sound, mark the inputs finished,
 * finish. writeMovie() takes that whole path for the plain cases, with pictures from
 * paintCounter() and sound from tone(); the other tests drive the writer themselves to reach
 * threads, refusals, cancelling, links and a full disk.
 */
#include "media/AssetReader.h"
#include "media/MovieWriter.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace orbalo;

using media::AssetReader;
using media::AudioInputSettings;
using media::FileType;
using media::MediaAsset;
using media::MediaTime;
using media::MediaType;
using media::MovieWriter;
using media::PcmFormat;
using media::VideoInputSettings;
namespace fs = std::filesystem;

namespace {

class MovieWriterTest : public ::testing::Test {
protected:
    // A skip raised in SetUp() keeps the test body from running, so the tests need no check of
    // their own.
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not available";
    }
    // GoogleTest builds a new fixture object for each test, so the file names used in one test
    // can't collide with those of another.
    testsupport::TempDir dir;
};

// Sets just these four fields; the others keep the defaults of VideoInputSettings.
VideoInputSettings videoSettings(int w, int h, int64_t bitRate, MediaTime frameDuration)
{
    VideoInputSettings s;
    s.width = w;
    s.height = h;
    s.averageBitRate = bitRate;
    s.frameDuration = frameDuration;
    return s;
}

// Interleaved sine: the samples of one frame lie side by side and are equal in all channels, since
// the phase depends on the frame index i alone. The peak of 8000 stays well inside the 16-bit
// range.
std::vector<int16_t> tone(int frames, int channels, int rate, double hz = 440)
{
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
    return pcm;
}

// Writes `frames` counter pictures at k x 100 / 2997 s, then `soundSeconds` of sound
// (after all pictures, as the export does).
bool writeMovie(const fs::path& path, int frames, double soundSeconds, int w = 320, int h = 180)
{
    std::string error;
    auto writer = MovieWriter::create(path.string(), FileType::QuickTimeMovie, &error);
    EXPECT_TRUE(writer) << error;
    // EXPECT_TRUE records the failure but goes on, so this return is what keeps the null writer
    // from being used below.
    if (!writer)
        return false;
    // Zero frames or zero seconds means that no such input is added at all, and the pointer stays
    // null. The null checks further down rest on this; the picture loop needs none, as it doesn't
    // run for zero frames.
    auto video = frames > 0 ? writer->addVideoInput(videoSettings(w, h, 2'000'000, MediaTime(100, 2997))) : nullptr;
    auto audio = soundSeconds > 0 ? writer->addAudioInput(AudioInputSettings{}) : nullptr;
    EXPECT_TRUE(writer->startWriting()) << writer->errorString();
    writer->startSessionAtSourceTime(MediaTime::zero());
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < frames; ++k) {
        EXPECT_TRUE(video->isReadyForMoreMediaData());
        mediatest::paintCounter(image, k);
        if (!video->appendPixelBuffer(image, MediaTime(int64_t(k) * 100, 2997)))
            return false;
    }
    if (video)
        video->markAsFinished();
    if (audio) {
        // Counted in frames, not samples: 2.0 s gives 96000, sent as 23 blocks of 4096 and a last
        // one of 1792.
        const int total = static_cast<int>(soundSeconds * 48000);
        auto pcm = tone(total, 2, 48000);
        for (int at = 0; at < total; at += 4096) {
            int n = std::min(4096, total - at);
            // The buffer holds two samples per frame, so frame `at` begins at sample at * 2.
            if (!audio->appendAudioSamples(pcm.data() + at * 2, n, PcmFormat::Int16, 48000, 2))
                return false;
        }
        audio->markAsFinished();
    }
    bool ok = writer->finishWriting();
    // The result of finishWriting() and the status have to agree, whether or not the movie
    // succeeded.
    EXPECT_EQ(writer->status(), ok ? MovieWriter::Status::Completed : MovieWriter::Status::Failed);
    return ok;
}

// With p=0 ffprobe leaves out the section names, so the rows hold bare values separated by commas.
// The exit code isn't looked at: after a failure the caller's check of the text has to catch it.
std::string probe(const fs::path& path, const std::string& entries)
{
    std::vector<std::string> argv{"ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0"};
    argv.push_back(path.string());
    return testsupport::runCommand(argv).output;
}

} // namespace

TEST_F(MovieWriterTest, WrittenMovieReadsBackFrameForFrame)
{
    const fs::path path = dir / "out.mp4"; // the name's extension does not change the container
    ASSERT_TRUE(writeMovie(path, 60, 2.0));
    EXPECT_NE(probe(path, "format_tags=major_brand").find("qt"), std::string::npos);

    auto asset = MediaAsset::assetWithPath(path.string());
    ASSERT_TRUE(asset->isPlayable());
    auto video = asset->firstTrack(MediaType::Video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->naturalSize, QSize(320, 180));
    EXPECT_NEAR(video->nominalFrameRate, 29.97, 0.01);
    auto reader = AssetReader::create(asset);
    ASSERT_TRUE(reader->addVideoOutput(*video));
    ASSERT_TRUE(reader->startReading());
    int k = 0;
    while (auto s = reader->copyNextSampleBuffer()) {
        // Compared as exact fractions: a track that kept its times in thousandths would give
        // 33/1000 for the second picture instead of 100/2997 and fail here.
        EXPECT_EQ(s->presentationTime, MediaTime(int64_t(k) * 100, 2997)) << k;
        // The number painted into the picture is checked besides its time, so pictures swapped
        // under correct time stamps are noticed too.
        EXPECT_EQ(mediatest::readCounter(s->image), k);
        ++k;
    }
    // The loop ends at the first empty result, whatever its cause; the count shows whether reading
    // stopped early.
    EXPECT_EQ(k, 60);

    auto audioTrack = asset->firstTrack(MediaType::Audio);
    ASSERT_TRUE(audioTrack);
    EXPECT_EQ(audioTrack->codecName, "aac");
    EXPECT_EQ(audioTrack->sampleRate, 48000);
    EXPECT_EQ(audioTrack->channelCount, 2);
    auto sound = AssetReader::create(asset);
    ASSERT_TRUE(sound->addAudioOutput(*audioTrack));
    ASSERT_TRUE(sound->startReading());
    int64_t samples = 0;
    while (auto s = sound->copyNextSampleBuffer())
        samples += s->frameCount;
    // AAC packs 1024 samples a frame: 96000 / 1024 = 93.75, so 94 frames hold up to 96256 samples.
    EXPECT_GE(samples, 96000);
    EXPECT_LE(samples, 96000 + 1024); // the last AAC frame's padding
    auto layout = testsupport::runCommand({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                                           "stream=channel_layout", "-of", "csv=p=0", path.string()});
    // Just the first six characters are compared, which leaves out the line end that ffprobe
    // prints.
    EXPECT_EQ(layout.output.substr(0, 6), "stereo");
    // 64000 bit/s per channel, as the encoder keeps it.
    auto rate = testsupport::runCommand({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                                         "stream=bit_rate", "-of", "csv=p=0", path.string()});
    // Accepts 108800 to 147200 bit/s. Text that isn't a number makes atof return 0, which fails as
    // well.
    EXPECT_NEAR(std::atof(rate.output.c_str()), 128000, 128000 * 0.15) << rate.output;
}

TEST_F(MovieWriterTest, SoundAndPictureAreInterleaved)
{
    const fs::path path = dir / "interleaved.mov";
    ASSERT_TRUE(writeMovie(path, 90, 3.0)); // all pictures first, then all sound
    std::istringstream rows(probe(path, "packet=stream_index,pos"));
    std::vector<std::pair<long, int>> packets; // file position, stream
    std::string row;
    while (std::getline(rows, row)) {
        auto comma = row.find(',');
        if (comma == std::string::npos)
            continue;
        packets.emplace_back(std::stol(row.substr(comma + 1)), std::stoi(row.substr(0, comma)));
    }
    // 90 pictures and about 141 AAC frames (144000 / 1024) make some 231 packets; far fewer would
    // mean that the rows were not read properly.
    ASSERT_GT(packets.size(), 200u);
    // Pairs sort by their first member, so this puts the packets in the order of their place in
    // the file, whatever order ffprobe listed them in.
    std::sort(packets.begin(), packets.end());
    int switches = 0;
    for (size_t i = 1; i < packets.size(); ++i)
        switches += packets[i].second != packets[i - 1].second;
    // Three seconds in half-second chunks: about six chunks of each kind.
    EXPECT_GE(switches, 9);
    // Six chunks of each kind in turn change stream 11 times, and the bounds leave some room
    // around that. Pictures and sound written one after the other, as they were appended, would
    // change just once.
    EXPECT_LE(switches, 16);
}

TEST_F(MovieWriterTest, SoundMayComeFromAnotherThreadMeanwhile)
{
    const fs::path path = dir / "threads.mov";
    auto writer = MovieWriter::create(path.string(), FileType::QuickTimeMovie);
    auto video = writer->addVideoInput(videoSettings(160, 96, 1'000'000, MediaTime(1, 25)));
    auto audio = writer->addAudioInput({});
    ASSERT_TRUE(writer->startWriting());
    std::thread sound([&] {
        auto pcm = tone(48000, 2, 48000);
        for (int at = 0; at < 48000; at += 1000)
            audio->appendAudioSamples(pcm.data() + at * 2, 1000, PcmFormat::Int16, 48000, 2);
        audio->markAsFinished();
    });
    QImage image(160, 96, QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < 25; ++k) {
        mediatest::paintCounter(image, k);
        ASSERT_TRUE(video->appendPixelBuffer(image, MediaTime(k, 25)));
    }
    video->markAsFinished();
    // finishWriting() must not start before the sound thread has appended its 48 blocks and marked
    // its input finished. The join also ends the thread's use of `audio`, which it captured by
    // reference.
    sound.join();
    ASSERT_TRUE(writer->finishWriting()) << writer->errorString();
    auto asset = MediaAsset::assetWithPath(path.string());
    // Both tracks last one second: 25 pictures at 25 a second and 48000 frames at 48000 Hz. The
    // margin covers the padding of the last AAC frame.
    EXPECT_NEAR(asset->duration(), 1.0, 0.05);
    EXPECT_EQ(asset->firstTrack(MediaType::Video)->frameCount, 25);
}

TEST_F(MovieWriterTest, PictureOnlyAndSoundOnlyMovies)
{
    ASSERT_TRUE(writeMovie(dir / "picture.mov", 10, 0));
    // Half a second is 24000 frames of sound, with no video input ever added to the writer.
    ASSERT_TRUE(writeMovie(dir / "sound.mov", 0, 0.5));
    auto picture = MediaAsset::assetWithPath((dir / "picture.mov").string());
    EXPECT_TRUE(picture->firstTrack(MediaType::Video));
    EXPECT_FALSE(picture->firstTrack(MediaType::Audio));
    auto sound = MediaAsset::assetWithPath((dir / "sound.mov").string());
    EXPECT_FALSE(sound->firstTrack(MediaType::Video));
    EXPECT_TRUE(sound->firstTrack(MediaType::Audio));
}

TEST_F(MovieWriterTest, WaveFileIs16BitStereoAtTheInputRate)
{
    const fs::path path = dir / "sound.wav";
    auto writer = MovieWriter::create(path.string(), FileType::Wave);
    ASSERT_TRUE(writer);
    // The refusal must not spoil the writer: the same one goes on to take sound and finish.
    EXPECT_FALSE(
        writer->addVideoInput(videoSettings(320, 180, 1000000, MediaTime(1, 25)))); // no pictures in a WAVE file
    auto audio = writer->addAudioInput({48000, 2, 0});
    ASSERT_TRUE(audio);
    ASSERT_TRUE(writer->startWriting());
    // One second of mono float at 44100 Hz: resampled to 48000, both channels filled.
    std::vector<float> mono(44100);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 44100.0));
    ASSERT_TRUE(audio->appendAudioSamples(mono.data(), 44100, PcmFormat::Float32, 44100, 1));
    // The input was not marked as finished here; finishWriting() has to complete the file all the
    // same.
    ASSERT_TRUE(writer->finishWriting());

    std::string bytes = testsupport::readFile(path);
    // An ASSERT, because the header fields below are read at fixed offsets and need these 44 bytes
    // to exist.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(36, 4), "data"); // a plain 44-byte header
    // The bytes go through uint8_t first because a plain char may be signed: a low byte of 0x80
    // would otherwise be extended with ones and overwrite the high byte. 0x80 0x01 gives 384.
    auto le16 = [&](size_t at) { return int16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)); };
    auto le32 = [&](size_t at) {
        // Widened to 32 bits before shifting, so that a top byte of 128 or more doesn't overflow a
        // signed int.
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
            uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(le16(20), 1);      // PCM
    EXPECT_EQ(le16(22), 2);      // channels
    EXPECT_EQ(le32(24), 48000u); // rate
    EXPECT_EQ(le16(34), 16);     // bits
    // A stereo frame of 16-bit samples takes 4 bytes, so a data size of 192000 means 48000 frames.
    uint32_t frames = le32(40) / 4;
    EXPECT_NEAR(double(frames), 48000.0, 64.0);
    int16_t peak = 0;
    // Leaves out 1000 frames at either end, where resampling has no full set of neighbouring
    // samples to work from.
    for (uint32_t i = 1000; i < frames - 1000; ++i) {
        EXPECT_EQ(le16(44 + i * 4), le16(44 + i * 4 + 2)); // left == right
        peak = std::max<int16_t>(peak, le16(44 + i * 4));
    }
    // 0.5 of full scale is 0.5 x 32768 = 16384. A mix lowered by 3 dB would peak near 11585, far
    // outside the margin.
    EXPECT_NEAR(peak, 16384, 400); // full level, not a -3 dB centre mix
}

TEST_F(MovieWriterTest, RefusesBadRequestsAndLeavesNoFileBehind)
{
    // An existing file is never replaced.
    testsupport::writeFile(dir / "precious.mov", "keep me");
    std::string error;
    EXPECT_FALSE(MovieWriter::create((dir / "precious.mov").string(), FileType::QuickTimeMovie, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testsupport::readFile(dir / "precious.mov"), "keep me");
    EXPECT_FALSE(MovieWriter::create((dir / "no" / "such" / "folder.mov").string(), FileType::QuickTimeMovie));

    auto writer = MovieWriter::create((dir / "bad.mov").string(), FileType::QuickTimeMovie);
    ASSERT_TRUE(writer);
    // A refused input leaves the writer usable: after these two the valid request still succeeds,
    // and just the second valid one is turned down.
    EXPECT_FALSE(writer->addVideoInput(videoSettings(321, 180, 1000000, MediaTime(1, 25)))); // odd width
    EXPECT_FALSE(writer->addVideoInput(videoSettings(320, 180, 0, MediaTime(1, 25))));       // no bit rate
    auto video = writer->addVideoInput(videoSettings(320, 180, 1000000, MediaTime(1, 25)));
    ASSERT_TRUE(video);
    EXPECT_FALSE(writer->addVideoInput(videoSettings(320, 180, 1000000, MediaTime(1, 25)))); // a second one
    ASSERT_TRUE(writer->startWriting());
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    EXPECT_TRUE(video->appendPixelBuffer(image, MediaTime(1, 25)));
    EXPECT_FALSE(video->appendPixelBuffer(image, MediaTime(1, 25))); // times must increase
    // Unlike a refused input, a refused picture fails the whole writer: its input takes no more
    // data and finishing is refused too.
    EXPECT_EQ(writer->status(), MovieWriter::Status::Failed);
    EXPECT_FALSE(video->isReadyForMoreMediaData());
    EXPECT_FALSE(writer->finishWriting());
    // The file is looked for after the failed writer is destroyed, so this test asks for its
    // removal by then and not sooner.
    writer.reset();
    EXPECT_FALSE(fs::exists(dir / "bad.mov"));

    auto cancelled = MovieWriter::create((dir / "cancelled.mov").string(), FileType::QuickTimeMovie);
    auto v2 = cancelled->addVideoInput(videoSettings(320, 180, 1000000, MediaTime(1, 25)));
    ASSERT_TRUE(cancelled->startWriting());
    EXPECT_TRUE(v2->appendPixelBuffer(image, MediaTime(0, 25)));
    cancelled->cancelWriting();
    EXPECT_EQ(cancelled->status(), MovieWriter::Status::Cancelled);
    EXPECT_FALSE(v2->appendPixelBuffer(image, MediaTime(1, 25)));
    // Here the writer still exists: cancelling itself has to remove the file, without waiting for
    // the destructor.
    EXPECT_FALSE(fs::exists(dir / "cancelled.mov"));
}

TEST_F(MovieWriterTest, NeverWritesThroughALink)
{
    // A link at the path, pointing nowhere or at a file: refused, nothing made or changed.
    fs::create_directories(dir / "elsewhere");
    // The target doesn't exist, and fs::exists() follows links, so it would report this path as
    // free. Refusing it takes a check that sees the link itself.
    fs::create_symlink(dir / "elsewhere" / "new.mov", dir / "dangling.mov");
    testsupport::writeFile(dir / "elsewhere" / "kept.mov", "keep me");
    fs::create_symlink(dir / "elsewhere" / "kept.mov", dir / "link.mov");
    for (const char* name : {"dangling.mov", "link.mov"}) {
        std::string error;
        EXPECT_FALSE(MovieWriter::create((dir / name).string(), FileType::QuickTimeMovie, &error)) << name;
        EXPECT_FALSE(error.empty());
        // is_symlink() looks at the path without following it: the refused link must still be
        // there, not removed or replaced by a file.
        EXPECT_TRUE(fs::is_symlink(dir / name));
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "new.mov"));
    EXPECT_EQ(testsupport::readFile(dir / "elsewhere" / "kept.mov"), "keep me");
}

TEST_F(MovieWriterTest, WriteErrorsKeepTheirCause)
{
    // Every write to /dev/full fails as on a full disk.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Not every Unix system has this device, so a failed open skips the test instead of failing
    // it.
    if (full < 0)
        GTEST_SKIP() << "no /dev/full";
    auto writer = MovieWriter::createForFile(full, "/dev/full", FileType::QuickTimeMovie);
    ::close(full); // the writer has its own descriptor
    ASSERT_TRUE(writer);
    auto video = writer->addVideoInput(videoSettings(320, 180, 2'000'000, MediaTime(100, 2997)));
    ASSERT_TRUE(video);
    // It fails wherever the first bytes reach the file: the header, a picture or the end.
    bool ok = writer->startWriting();
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    // Stops at the first failed append, so that no later call follows the error whose cause is
    // checked below. k * 4 reaches 236 at most and stays a valid colour value.
    for (int k = 0; k < 60 && ok; ++k) {
        image.fill(QColor(k * 4, 0, 0));
        ok = video->appendPixelBuffer(image, MediaTime(k * 100, 2997));
    }
    // When something failed earlier, `ok` is false and finishWriting() isn't called; otherwise
    // finishing is the last chance for the error to appear.
    EXPECT_FALSE(ok && writer->finishWriting());
    EXPECT_EQ(writer->status(), MovieWriter::Status::Failed);
    // The system's error number has to survive as it was, not just a general failure, and its text
    // has to be part of the message.
    EXPECT_EQ(writer->systemError(), ENOSPC);
    EXPECT_NE(writer->errorString().find(std::strerror(ENOSPC)), std::string::npos) << writer->errorString();
}
