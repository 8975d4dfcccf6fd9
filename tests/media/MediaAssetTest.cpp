/*
 * Checks what is learned about a movie when it is opened: tracks, duration, date, protection and
 * whether it can be played. Small movies are made once for the suite; tests that need another
 * variant write it under a new name, so the shared ones stay as they were. Several tests question
 * an asset directly without loading it first, while one goes through asynchronous loading and its
 * status per key. Pictures are fetched as well where decoding has to agree with what was read of
 * the tracks.
 */
#include "media/AssetReader.h"
#include "media/ImageGenerator.h"
#include "media/MediaAsset.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>

using namespace orbalo;

using media::AffineTransform;
using media::KeyValueStatus;
using media::MediaAsset;
using media::MediaType;
namespace fs = std::filesystem;

namespace {

class MediaAssetTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe portrait;
        portrait.width = 160;
        portrait.height = 96;
        portrait.seconds = 1;
        mediatest::makeCounterMovie(*dir / "portrait.mp4", portrait);
        mediatest::setQuarterTurnMatrix(*dir / "portrait.mp4", portrait.height);
        mediatest::MovieRecipe small;
        small.seconds = 1;
        small.width = 160;
        small.height = 96;
        mediatest::makeCounterMovie(*dir / "small.mp4", small);
        // Differs from small.mp4 in both size and length, so a result shows which of the two it
        // came from.
        mediatest::MovieRecipe larger;
        larger.seconds = 2;
        larger.width = 320;
        larger.height = 192;
        mediatest::makeCounterMovie(*dir / "larger.mp4", larger);
    }
};

// fps is compared only when the movie has a video track, so the 0 of the sound-only case is not
// looked at.
struct TrackCase {
    const char* name;
    mediatest::MovieRecipe desc;
    float fps;
};

} // namespace

TEST_F(MediaAssetTest, ReadsTheTracksOfCameraLikeMovies)
{
    auto desc = [](int w, int h, const char* rate, bool video, bool audio, int channels = 2) {
        mediatest::MovieRecipe s;
        s.width = w;
        s.height = h;
        s.rate = rate;
        s.video = video;
        s.audio = audio;
        s.audioChannels = channels;
        // The duration checks below rely on one second for every case.
        s.seconds = 1;
        return s;
    };
    const TrackCase cases[] = {
        {"hd25.mp4", desc(1920, 1080, "25", true, true), 25.0f},
        {"hd2997.mp4", desc(1280, 720, "30000/1001", true, true), 29.97f},
        {"odd60.mov", desc(854, 480, "60", true, true, 1), 60.0f},
        {"silent.mp4", desc(320, 240, "30000/1001", true, false), 29.97f},
        {"sound.m4a", desc(0, 0, "25", false, true), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mediatest::MovieRecipe s = c.desc;
        // ffmpeg is given the container by name, so it has to be chosen here to suit the
        // extension; ipod is its muxer for .m4a files.
        if (std::string(c.name).ends_with(".mov"))
            s.container = "mov";
        if (std::string(c.name).ends_with(".m4a"))
            s.container = "ipod";
        ASSERT_TRUE(mediatest::makeCounterMovie(*dir / c.name, s));
        auto asset = MediaAsset::assetWithPath((*dir / c.name).string());
        EXPECT_TRUE(asset->isPlayable());
        EXPECT_FALSE(asset->hasProtectedContent());
        EXPECT_NEAR(asset->duration(), 1.0, 0.05);
        auto video = asset->firstTrack(MediaType::Video);
        // Ends the test if a track is missing or unexpected, before anything is read from it.
        ASSERT_EQ(video.has_value(), s.video);
        if (video) {
            EXPECT_EQ(video->naturalSize, QSize(s.width, s.height));
            EXPECT_NEAR(video->nominalFrameRate, c.fps, 0.01);
            EXPECT_TRUE(video->preferredTransform.isIdentity());
            EXPECT_NEAR(video->timeRange.duration.seconds(), 1.0, 0.05);
        }
        auto audio = asset->firstTrack(MediaType::Audio);
        ASSERT_EQ(audio.has_value(), s.audio);
        if (audio) {
            EXPECT_EQ(audio->sampleRate, 48000);
            EXPECT_EQ(audio->channelCount, s.audioChannels);
        }
        EXPECT_EQ(asset->tracksWithMediaType(MediaType::Video).size(), s.video ? 1u : 0u);
    }
}

TEST_F(MediaAssetTest, TurnedMovieHasQuarterTurnTransform)
{
    auto asset = MediaAsset::assetWithPath((*dir / "portrait.mp4").string());
    auto video = asset->firstTrack(MediaType::Video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->naturalSize, QSize(160, 96)); // stored size, before the turn
    // Maps a stored point (x, y) to (96 - y, x): the top left corner goes to the top right, and
    // the 160 x 96 picture becomes 96 x 160. Without the 96 the turned picture would lie left of
    // the origin.
    EXPECT_EQ(video->preferredTransform, (AffineTransform{0, 1, -1, 0, 96, 0}));
}

TEST_F(MediaAssetTest, SharedRotatedSampleAndExtraTracks)
{
    fs::path data = testsupport::sharedDataDir();
    if (data.empty() || !fs::exists(data / "mp4" / "video_rotation_90.mp4"))
        GTEST_SKIP() << "no shared data";
    auto asset = MediaAsset::assetWithPath((data / "mp4" / "video_rotation_90.mp4").string());
    auto video = asset->firstTrack(MediaType::Video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->preferredTransform.a, 0);
    EXPECT_EQ(video->preferredTransform.d, 0);
    // Either direction of the quarter turn will do; the zeros in a and d already rule out a half
    // turn or none.
    EXPECT_EQ(std::abs(video->preferredTransform.b), 1);

    // A data track (timecode) beside the picture is not a track of either kind.
    ASSERT_TRUE(testsupport::ffmpeg({"-i", (*dir / "small.mp4").string(), "-c", "copy", "-timecode", "01:00:00:00",
                                     (*dir / "timecode.mov").string()}));
    auto tc = MediaAsset::assetWithPath((*dir / "timecode.mov").string());
    EXPECT_TRUE(tc->isPlayable());
    EXPECT_EQ(tc->tracksWithMediaType(MediaType::Video).size(), 1u);
    EXPECT_EQ(tc->tracksWithMediaType(MediaType::Audio).size(), 1u);

    // So is a timed-text track, as cameras write for their sensor readings; the
    // pictures still come out.
    testsupport::writeFile(*dir / "sensor.srt",
                           "1\n00:00:00,000 --> 00:00:00,500\nGPS 35.6 139.7 12.5\n\n"
                           "2\n00:00:00,500 --> 00:00:01,000\nGPS 35.6 139.7 12.9\n");
    // The two -map options take the streams of both inputs. The later -c:s overrides copying for
    // the subtitles, because SRT text has to be converted to go into a mov file.
    ASSERT_TRUE(
        testsupport::ffmpeg({"-i", (*dir / "small.mp4").string(), "-i", (*dir / "sensor.srt").string(), "-map", "0",
                             "-map", "1", "-c", "copy", "-c:s", "mov_text", (*dir / "sensor.mov").string()}));
    auto sensor = MediaAsset::assetWithPath((*dir / "sensor.mov").string());
    EXPECT_TRUE(sensor->isPlayable());
    EXPECT_EQ(sensor->tracksWithMediaType(MediaType::Video).size(), 1u);
    EXPECT_EQ(sensor->tracksWithMediaType(MediaType::Audio).size(), 1u);
    EXPECT_FALSE(media::ImageGenerator(sensor).copyImageAtTime(media::MediaTime::withSeconds(0.5, 600)).isNull());
}

TEST_F(MediaAssetTest, CreationTimeComesBackAsUtcDate)
{
    ASSERT_TRUE(testsupport::ffmpeg({"-i", (*dir / "small.mp4").string(), "-c", "copy", "-metadata",
                                     "creation_time=2014-07-01T09:30:00Z", (*dir / "dated.mp4").string()}));
    auto date = MediaAsset::assetWithPath((*dir / "dated.mp4").string())->creationDate();
    ASSERT_TRUE(date);
    EXPECT_EQ(date->toSecsSinceEpoch(), 1404207000);
    // The seconds alone would also match a date held in local time, so the time spec is checked as
    // well.
    EXPECT_EQ(date->timeSpec(), Qt::UTC);
}

TEST_F(MediaAssetTest, BadFilesAreNotPlayableAndFailToLoad)
{
    testsupport::writeFile(*dir / "text.mp4", "this is not a movie at all\n");
    std::string full = testsupport::readFile(*dir / "small.mp4");
    testsupport::writeFile(*dir / "truncated.mp4", full.substr(0, full.size() / 3));
    for (const char* name : {"missing.mp4", "text.mp4"}) {
        SCOPED_TRACE(name);
        auto asset = MediaAsset::assetWithPath((*dir / name).string());
        EXPECT_FALSE(asset->isPlayable());
        EXPECT_FALSE(asset->firstTrack(MediaType::Video));
        EXPECT_EQ(asset->duration(), 0.0);
        std::string error;
        // Asked after the getters above, because a new asset reports Unknown as long as nothing
        // has been loaded.
        EXPECT_EQ(asset->statusOfValueForKey("playable", &error), KeyValueStatus::Failed);
        EXPECT_FALSE(error.empty());
    }
    // The truncated file (movie header at the end, cut off) cannot be opened either.
    auto truncated = MediaAsset::assetWithPath((*dir / "truncated.mp4").string());
    EXPECT_FALSE(truncated->isPlayable());
}

TEST_F(MediaAssetTest, EncryptedStreamsAreProtected)
{
    // The streams are copied and only encrypted on writing, so protected.mp4 differs from
    // small.mp4 in its protection and not in its pictures; the last check uses small.mp4 as the
    // counterpart.
    ASSERT_TRUE(
        testsupport::ffmpeg({"-i", (*dir / "small.mp4").string(), "-c", "copy", "-encryption_scheme", "cenc-aes-ctr",
                             "-encryption_key", "76a6c65c5ea762046bd749a2e632ccbb", "-encryption_kid",
                             "a7e61c373e219033c21091fa607bf3b8", (*dir / "protected.mp4").string()}));
    auto protectedAsset = MediaAsset::assetWithPath((*dir / "protected.mp4").string());
    EXPECT_TRUE(protectedAsset->hasProtectedContent());
    // Its pictures and sound are not handed out.
    std::string error;
    EXPECT_FALSE(media::AssetReader::create(protectedAsset, &error));
    // The reason has to name the protection, so that some other failure to open does not pass for
    // a refusal.
    EXPECT_NE(error.find("protected"), std::string::npos);
    EXPECT_TRUE(media::ImageGenerator(protectedAsset).copyImageAtTime(media::MediaTime::zero()).isNull());
    EXPECT_FALSE(MediaAsset::assetWithPath((*dir / "small.mp4").string())->hasProtectedContent());
}

TEST_F(MediaAssetTest, AsynchronousLoadReportsStatusPerKey)
{
    auto good = MediaAsset::assetWithPath((*dir / "small.mp4").string());
    auto bad = MediaAsset::assetWithPath((*dir / "missing.mp4").string());
    const std::vector<std::string> keys{"playable", "hasProtectedContent", "tracks", "duration"};
    // Has to be asked before the loading below starts, or the key could already be Loaded.
    EXPECT_EQ(good->statusOfValueForKey("duration"), KeyValueStatus::Unknown);
    // The callbacks may run on other threads, hence the atomic. They hold it by reference, so both
    // waits must be over before this test returns.
    std::atomic<int> done{0};
    good->loadValuesAsynchronouslyForKeys(keys, [&] { ++done; });
    bad->loadValuesAsynchronouslyForKeys(keys, [&] { ++done; });
    good->waitForLoading();
    bad->waitForLoading();
    // A failed load calls back too, and waitForLoading returns only once the callback has run;
    // otherwise the count could be below 2 here.
    EXPECT_EQ(done.load(), 2);
    for (const auto& key : keys) {
        EXPECT_EQ(good->statusOfValueForKey(key), KeyValueStatus::Loaded) << key;
        EXPECT_EQ(bad->statusOfValueForKey(key), KeyValueStatus::Failed) << key;
    }
    std::string error;
    // An unknown key fails even on an asset that loaded well, and the reason names the key.
    EXPECT_EQ(good->statusOfValueForKey("colour", &error), KeyValueStatus::Failed);
    EXPECT_NE(error.find("colour"), std::string::npos);
}

// Damaged copies of a small movie: opening and inspecting them never crashes or hangs.
TEST_F(MediaAssetTest, MutatedFilesOpenSafely)
{
    const std::string original = testsupport::readFile(*dir / "small.mp4");
    // Keeps the positions counted from the end in range: with 1001 bytes the lowest is 1001 - 1 -
    // 599 = 401.
    ASSERT_GT(original.size(), 1000u);
    // The fixed seed repeats the same damage on each run as long as the movie itself is the same.
    std::mt19937 rng(1234);
    for (int round = 0; round < 24; ++round) {
        std::string bytes = original;
        // Rounds 2, 5, 8 and so on, 8 of the 24, are cut; the others get 1 to 16 bytes
        // overwritten. A cut can be at 0, so an empty file is possible too.
        if (round % 3 == 2) {
            bytes.resize(rng() % bytes.size()); // cut anywhere
        } else {
            int flips = 1 + static_cast<int>(rng() % 16);
            for (int i = 0; i < flips; ++i) {
                // Aim half of the changes at the box headers near the start and the end.
                size_t pos =
                    (i % 2) ? rng() % bytes.size() : (rng() % 2 ? rng() % 600 : bytes.size() - 1 - rng() % 600);
                bytes[pos] = static_cast<char>(rng());
            }
        }
        fs::path p = *dir / ("mutated" + std::to_string(round) + ".mp4");
        testsupport::writeFile(p, bytes);
        // The answers are thrown away, since some damage leaves a movie readable and some does
        // not; what counts is getting through the calls.
        auto asset = MediaAsset::assetWithPath(p.string());
        (void)asset->isPlayable();
        (void)asset->hasProtectedContent();
        (void)asset->duration();
        (void)asset->tracksWithMediaType(MediaType::Video);
        (void)asset->creationDate();
    }
}

TEST_F(MediaAssetTest, AFileChangedAfterItWasReadIsReadAgain)
{
    // What was read of a file is kept while the file stays the same; every
    // change of it (written over in place, cut short, replaced) is read afresh,
    // by the asset and by the reader's own opening of the file.
    const fs::path changing = *dir / "changing.mp4";
    // Opens the file twice in a row: the second time it is unchanged and has to give the same
    // answers. A failed ASSERT leaves only this lambda, so the later steps still run.
    const auto check = [&](const char* what, bool playable, QSize size, double seconds) {
        SCOPED_TRACE(what);
        for (int reading = 0; reading < 2; ++reading) {
            auto asset = MediaAsset::assetWithPath(changing.string());
            ASSERT_EQ(asset->isPlayable(), playable);
            // An unplayable file has no video track to look into, so size and seconds are not used
            // for it.
            if (!playable)
                return;
            EXPECT_EQ(asset->firstTrack(MediaType::Video)->naturalSize, size);
            EXPECT_NEAR(asset->duration(), seconds, 0.05);
            const QImage picture = media::ImageGenerator(asset).copyImageAtTime(media::MediaTime::withSeconds(0.5, 600));
            EXPECT_EQ(picture.size(), size);
        }
    };
    // A copy is changed here and not small.mp4 itself, which other tests share.
    fs::copy_file(*dir / "small.mp4", changing);
    check("first", true, QSize(160, 96), 1.0);
    testsupport::writeFile(changing, testsupport::readFile(*dir / "larger.mp4")); // the same file, written over
    check("written over", true, QSize(320, 192), 2.0);
    const std::string bytes = testsupport::readFile(changing);
    testsupport::writeFile(changing, bytes.substr(0, bytes.size() / 3));
    check("cut short", false, {}, 0);
    // copy_file throws if the target exists, so the name is freed first. This also makes it a new
    // file and not the old one with other contents.
    fs::remove(changing);
    fs::copy_file(*dir / "small.mp4", changing); // a new file by the same name
    check("replaced", true, QSize(160, 96), 1.0);
}
