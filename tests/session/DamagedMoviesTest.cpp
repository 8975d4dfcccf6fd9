// Damaged movies: a copy cut short opens with a note and plays as far as its
// data goes; one whose header is garbled is refused by name, and the others of
// its set are said to be usable.
#include "session/MovieFacts.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include "media/MediaAsset.h"
#include "model/OpenedMovies.h"
#include "playback/SilentAudioOutput.h"

#include "DamagedMovies.h"
#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace orbalo;

namespace {

constexpr int kWaitMs = 120000; // generous: sanitizers on a loaded two-core machine
constexpr double kSeconds = 4;

// Makes one sound movie and three damaged copies of it once for the whole suite; the tests only
// read them, so they can run in any order.
class DamagedMoviesTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        // When the suite can't start, no movie is made.
        if (!startSuite())
            return;
        mediatest::MovieRecipe recipe;
        recipe.seconds = kSeconds;
        // This movie has to exist first, as the three copies below are made from it.
        mediatest::makeCounterMovie(path("good.mp4"), recipe);
        testsupport::makeTruncatedCopy(path("good.mp4"), path("cut.mp4"));
        testsupport::makeGarbledCopy(path("good.mp4"), path("garbled.mp4"), testsupport::Garbling::FileStart);
        testsupport::makeGarbledCopy(path("good.mp4"), path("nopicture.mp4"), testsupport::Garbling::PictureSetup);
    }
    // Dereferences dir, so it may be called only once the suite's folder is set.
    static std::string path(const char* name) { return (*dir / name).string(); }
};

} // namespace

// Compares two ways to the same answer, the asset itself and inspectMovies, which must agree on
// playable, damaged and duration for each file.
TEST_F(DamagedMoviesTest, TheAssetAndTheFactsTellWhetherAndHowFarAMoviePlays)
{
    // Damaged means that the movie still plays, but not to the end its index gives. A file that
    // doesn't play at all therefore has both flags false.
    struct Case {
        const char* name;
        bool playable;
        bool damaged;
    } cases[] = {
        {"good.mp4", true, false},
        {"cut.mp4", true, true},         // its index goes on after its data
        {"garbled.mp4", false, false},   // no movie any more
        {"nopicture.mp4", false, false}, // a header, but no picture decodes
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(path(c.name));
    // Facts come back in the order of the paths, so one index serves cases, paths and facts below.
    const std::vector<MovieFacts> facts = inspectMovies(paths);
    ASSERT_EQ(facts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto asset = media::MediaAsset::assetWithPath(paths[i]);
        EXPECT_EQ(asset->isPlayable(), c.playable);
        EXPECT_EQ(asset->isDamaged(), c.damaged);
        EXPECT_EQ(facts[i].playable, c.playable);
        EXPECT_EQ(facts[i].damaged, c.damaged);
        EXPECT_DOUBLE_EQ(facts[i].duration, asset->duration());
        if (!c.playable) {
            // Stops before the reason is dereferenced when there is none.
            ASSERT_TRUE(facts[i].reason);
            EXPECT_NE(facts[i].reason->find(paths[i]), std::string::npos) << *facts[i].reason;
        }
        if (c.damaged) {
            // Cut to 60 % of its size: a good part plays, and the tracks end with it.
            EXPECT_GT(asset->duration(), 0.3 * kSeconds);
            // With a movie of 4 s the two limits are 1.2 s and 3.2 s, wide enough because a share
            // of the bytes is not exactly the same share of the time.
            EXPECT_LT(asset->duration(), 0.8 * kSeconds);
            // The indexed duration keeps the full 4 s, while duration() gives only what can be
            // read.
            EXPECT_NEAR(asset->indexedDuration().seconds(), kSeconds, 0.1);
            EXPECT_NEAR(facts[i].indexedDuration, kSeconds, 0.1);
            for (const auto& track : asset->tracksWithMediaType(media::MediaType::Video))
                EXPECT_LE(track.timeRange.end().seconds(), asset->duration() + 1e-9);
        } else if (c.playable) {
            EXPECT_NEAR(asset->duration(), kSeconds, 0.1);
            EXPECT_DOUBLE_EQ(asset->indexedDuration().seconds(), asset->duration());
        }
    }
}

// The whole movie lasts 4 s, so it is the shorter, cut one that sets the length of the timeline.
TEST_F(DamagedMoviesTest, AMovieCutShortOpensWithANoteAndTheTimelineEndsWithItsData)
{
    ProjectSession session(SessionServices::own());
    OpeningRequest request;
    request.movies = {path("good.mp4"), path("cut.mp4")};
    const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
    ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
    // One note for two movies: the whole one gets none. The size is asserted because notes[0] is
    // read next.
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_NE(result.notes[0].find(path("cut.mp4")), std::string::npos) << result.notes[0];
    EXPECT_NE(result.notes[0].find("damaged"), std::string::npos) << result.notes[0];
    const double readable = media::MediaAsset::assetWithPath(path("cut.mp4"))->duration();
    EXPECT_NEAR(session.timelineLength(), readable, 1e-6);
    EXPECT_LT(session.timelineLength(), kSeconds - 0.5);
    EXPECT_LE(session.exportDescription().timelineLength, readable + 1e-6);
    // Its sound, as far as it goes, is there to be heard.
    EXPECT_TRUE(session.contents().itemList()[1]->wavFile());
}

// One unreadable movie fails the whole opening, and even the good one is not kept: the session
// stays empty, and the good path is only listed as usable. Both kinds of garbling give the same
// failure and code.
TEST_F(DamagedMoviesTest, AGarbledMovieIsRefusedByNameAndTheOthersAreUsable)
{
    for (const char* garbled : {"garbled.mp4", "nopicture.mp4"}) {
        SCOPED_TRACE(garbled);
        ProjectSession session(SessionServices::own());
        OpeningRequest request;
        request.movies = {path("good.mp4"), path(garbled)};
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        EXPECT_EQ(result.outcome, OpeningOutcome::Failed);
        EXPECT_EQ(result.failure, OpeningFailure::Unsupported);
        EXPECT_EQ(result.unsupportedCode, 1);
        EXPECT_NE(result.message.find(path(garbled)), std::string::npos) << result.message;
        ASSERT_EQ(result.unusable.size(), 1u);
        EXPECT_EQ(result.unusable[0].path, path(garbled));
        EXPECT_NE(result.unusable[0].reason.find(path(garbled)), std::string::npos);
        EXPECT_EQ(result.usable, std::vector<std::string>{path("good.mp4")});
        EXPECT_EQ(session.movieCount(), 0u);
    }
}

TEST_F(DamagedMoviesTest, ThePreviewPlaysAMovieCutShortToItsEnd)
{
    ProjectSession session(SessionServices::own());
    SessionPreview preview(session);
    preview.setSoundOutputFactory([] { return std::make_unique<SilentAudioOutput>(); });
    QObject::connect(&preview, &SessionPreview::tilesChanged, [&] { preview.setTileSize(0, QSize(320, 240)); });
    int lastFrame = -1;
    // Keeps the highest counter seen, so the jump back to the start after playing can't lower it.
    QObject::connect(&preview, &SessionPreview::pictureChanged,
                     [&] { lastFrame = std::max(lastFrame, mediatest::readCounter(preview.picture(0))); });
    // Set up before opening, since the signal may already come during openAndWait. The wait
    // further down sees only new signals, which is why the count is looked at first.
    QSignalSpy ready(&preview, &SessionPreview::ready);
    OpeningRequest request;
    request.movies = {path("cut.mp4")};
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
    EXPECT_FALSE(preview.isTileLoading(0));
    EXPECT_FALSE(preview.isTileFailed(0));

    const double end = session.timelineLength();
    // Only the last 0.6 s is played, to keep the test short; a movie shorter than that starts at
    // 0.
    const double from = std::max(0.0, end - 0.6);
    preview.seek(from);
    // Played from the picture sought, once it is shown (a loaded machine may take a while).
    QDeadlineTimer shown(kWaitMs);
    // Counters are reckoned at 25 pictures a second, with one picture of slack. If the data ends
    // at 2.5 s, the seek goes to 1.9 s and the loop waits for counter int(47.5) - 1 = 46.
    while (lastFrame < int(from * 25) - 1 && !shown.hasExpired())
        QTest::qWait(20);
    ASSERT_GE(lastFrame, int(from * 25) - 1);
    preview.play();
    ASSERT_TRUE(preview.isPlaying());
    QDeadlineTimer deadline(kWaitMs);
    // Qt's events run while waiting, so playback can go on; the deadline ends the loop if it never
    // stops.
    while (preview.isPlaying() && !deadline.hasExpired())
        QTest::qWait(20);
    // The end of the result came: stopped and back at the start, after the last readable pictures.
    EXPECT_FALSE(preview.isPlaying());
    EXPECT_NEAR(preview.currentTime(), 0.0, 1e-9);
    // Three pictures of slack at the end: for 2.5 s the counter must reach int(62.5) - 3 = 59,
    // well past the 46 awaited after the seek, so playback must really have moved on.
    EXPECT_GE(lastFrame, int(end * 25) - 3);
    EXPECT_FALSE(preview.isTileFailed(0));
}
