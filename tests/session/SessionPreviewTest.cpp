// The session's preview without windows: two short movies play through it on a
// silent wall-clock output, and edits made while it plays reach the tiles and
// the sound without reopening anything.
#include "session/SessionPreview.h"

#include "session/ProjectSession.h"

#include "model/OpenedMovies.h"
#include "playback/StretchedPlayerSound.h"
#include "playback/PreviewPlayer.h"
#include "playback/SilentAudioOutput.h"

#include "MediaFixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 120000; // generous: sanitizers on a loaded two-core machine

class SessionPreviewTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        // A is 4:3, B is square: a tile tells which movie it shows by its picture's shape.
        mediatest::MovieRecipe a;
        a.seconds = 3;
        mediatest::MovieRecipe b = a;
        b.width = 240;
        mediatest::makeCounterMovie(*dir / "a.mp4", a);
        mediatest::makeCounterMovie(*dir / "b.mp4", b);
    }

    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        preview = std::make_unique<SessionPreview>(session, QString::fromStdString(stats.string()));
        preview->setSoundOutputFactory([] { return std::make_unique<SilentAudioOutput>(); });
        // Tiles are shown at 320 x 240, as views would say.
        QObject::connect(preview.get(), &SessionPreview::tilesChanged, [this] {
            for (size_t i = 0; i < preview->tileCount(); ++i)
                preview->setTileSize(i, QSize(320, 240));
        });
        QSignalSpy ready(preview.get(), &SessionPreview::ready);
        QSignalSpy tiles(preview.get(), &SessionPreview::tilesChanged);
        OpeningRequest request;
        request.movies = {(*dir / "a.mp4").string(), (*dir / "b.mp4").string()};
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        ASSERT_EQ(tiles.count(), 1);
        ASSERT_EQ(preview->tileCount(), 2u);
        ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
    }

    // Waits until the tile shows a picture for which check is true.
    bool waitForPicture(size_t tile, const std::function<bool(const QImage&)>& check)
    {
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            const QImage& picture = preview->picture(tile);
            if (!picture.isNull() && check(picture))
                return true;
            QTest::qWait(10);
        }
        return false;
    }

    const StretchedPlayerSound* soundOf(size_t tile) const
    {
        return dynamic_cast<const StretchedPlayerSound*>(preview->tile(tile)->audioPlayer());
    }

    ProjectSession session{SessionServices::own()};
    testsupport::TempDir files;
    fs::path stats = files / "stats.jsonl";
    std::unique_ptr<SessionPreview> preview;
};

TEST_F(SessionPreviewTest, PlaysTheMoviesWithTheMainSoundAndWritesItsStatistics)
{
    ASSERT_NE(soundOf(0), nullptr);
    EXPECT_EQ(soundOf(0)->wavFile(), *session.contents().itemList()[0]->wavFile());
    EXPECT_EQ(preview->tile(1)->audioPlayer(), nullptr); // only the heard movie has a sound player
    EXPECT_TRUE(waitForPicture(0, [](const QImage& p) { return p.size() == QSize(320, 240); }));
    EXPECT_TRUE(waitForPicture(1, [](const QImage& p) { return p.size() == QSize(240, 240); }));

    QSignalSpy playing(preview.get(), &SessionPreview::playingChanged);
    preview->play();
    ASSERT_TRUE(preview->isPlaying());
    QDeadlineTimer deadline(kWaitMs);
    while (preview->currentTime() < 1.2 && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_GE(preview->currentTime(), 1.2);
    preview->pause();
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_EQ(playing.count(), 2);
    // One line a second while playing, in the format the benchmark reads.
    const std::string lines = testsupport::readFile(stats);
    EXPECT_NE(lines.find("\"timeline\":"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"tiles\":[{"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"audio\":{"), std::string::npos) << lines;

    // Playing to the end of the result stops and returns to the start.
    preview->seek(session.timelineLength() - 0.3);
    preview->play();
    deadline = QDeadlineTimer(kWaitMs);
    while (preview->isPlaying() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_NEAR(preview->currentTime(), 0.0, 1e-9);
}

TEST_F(SessionPreviewTest, EditsWhilePlayingReachTheTilesAndTheSound)
{
    preview->seek(1.0);
    ASSERT_TRUE(waitForPicture(0, [](const QImage& p) { return mediatest::readCounter(p) == 25; }));
    preview->play();

    // Mirroring: the tile's pictures come mirrored.
    session.setMirrored(0, true);
    EXPECT_TRUE(preview->tile(0)->isMirrored());
    preview->pause();
    preview->seek(1.0);
    EXPECT_TRUE(waitForPicture(0, [](const QImage& p) { return mediatest::readCounter(p.mirrored(true, false)) == 25; }));
    preview->play();

    // The main sound: movie B's sound player plays B's file; A has none.
    session.setMainSound(1);
    ASSERT_NE(soundOf(1), nullptr);
    EXPECT_EQ(soundOf(1)->wavFile(), *session.contents().itemList()[1]->wavFile());
    EXPECT_EQ(preview->tile(0)->audioPlayer(), nullptr);
    EXPECT_TRUE(preview->tile(1)->isMainSound());
    EXPECT_TRUE(preview->isPlaying());

    // A new segment: every tile plans its parts from it.
    const size_t partsBefore = preview->tile(0)->partCount();
    session.setSegments({Segment::speed({1.5, 2.0}, {0.5f, "x1/2"})});
    for (size_t i = 0; i < 2; ++i)
        EXPECT_GT(preview->tile(i)->partCount(), partsBefore) << i;

    // Undo reaches the preview too.
    session.undoStack()->undo(); // the segment
    session.undoStack()->undo(); // the main sound
    EXPECT_NE(soundOf(0), nullptr);
    EXPECT_EQ(preview->tile(1)->audioPlayer(), nullptr);
    EXPECT_EQ(preview->tile(0)->partCount(), partsBefore);
    preview->pause();
}

TEST_F(SessionPreviewTest, SwappingTheMoviesRebuildsTheTilesInTheNewOrder)
{
    QSignalSpy tiles(preview.get(), &SessionPreview::tilesChanged);
    session.swapMovies();
    ASSERT_EQ(tiles.count(), 1);
    EXPECT_TRUE(waitForPicture(0, [](const QImage& p) { return p.size() == QSize(240, 240); }));
    EXPECT_TRUE(waitForPicture(1, [](const QImage& p) { return p.size() == QSize(320, 240); }));
    // Movie A's sound went with it to the second place.
    ASSERT_NE(soundOf(1), nullptr);
    EXPECT_EQ(soundOf(1)->wavFile(), *session.contents().itemList()[1]->wavFile());
}

TEST_F(SessionPreviewTest, ADelayedRestartPlaysAgainUnlessSomethingCallsItOff)
{
    const auto waitPlaying = [this] {
        QDeadlineTimer deadline(kWaitMs);
        while (!preview->isPlaying() && !deadline.hasExpired())
            QTest::qWait(20);
        return preview->isPlaying();
    };
    // Asked while playing: it pauses at once and plays again after the delay.
    preview->play();
    ASSERT_TRUE(preview->isPlaying());
    QElapsedTimer waited;
    waited.start();
    preview->restartAfterDelay();
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_TRUE(preview->restartPending());
    ASSERT_TRUE(waitPlaying());
    EXPECT_GE(waited.elapsed(), SessionPreview::kRestartDelayMs - 50);
    EXPECT_FALSE(preview->restartPending());

    // Each of these calls a pending restart off; Play plays at once, only once.
    const std::vector<std::pair<const char*, std::function<void()>>> callsOff = {
        {"cancel", [this] { preview->cancelDelayedRestart(); }},
        {"pause", [this] { preview->pause(); }},
        {"play", [this] { preview->play(); }},
        {"toggle", [this] { preview->togglePlay(); }},
    };
    for (const auto& [name, call] : callsOff) {
        SCOPED_TRACE(name);
        preview->restartAfterDelay();
        ASSERT_TRUE(preview->restartPending());
        QSignalSpy playing(preview.get(), &SessionPreview::playingChanged);
        call();
        EXPECT_FALSE(preview->restartPending());
        const bool playsNow = preview->isPlaying();
        // Past the delay, nothing more happens.
        QTest::qWait(SessionPreview::kRestartDelayMs + 200);
        EXPECT_EQ(preview->isPlaying(), playsNow);
        EXPECT_LE(playing.count(), 1);
        preview->pause();
    }
}

} // namespace
