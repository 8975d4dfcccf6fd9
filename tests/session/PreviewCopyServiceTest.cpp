// Preview copies for the players: made in the background when the setting asks
// for them, reported on the main thread, and played in place of the movie
// without a jump in the picture shown.
#include "session/PreviewCopyService.h"

#include "MediaFixtures.h"

#include "common/ExportActivity.h"
#include "common/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "previewcopy/DecodingBudget.h"
#include "previewcopy/PreviewCopySettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <thread>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace orbalo;

namespace fs = std::filesystem;

namespace {

class PreviewCopyServiceTest : public mediatest::MovieSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!startSuite())
            return;
        mediatest::MovieRecipe counter; // 25 fps, groups of 12 with B-frames
        counter.seconds = 3.0;
        counter.audio = false;
        mediatest::makeCounterMovie(*dir / "counter.mp4", counter);
    }
    void SetUp() override
    {
        MovieSuite::SetUp();
        if (IsSkipped())
            return;
        UserDefaults::setStoreFileForTesting((dir->path() / "defaults.ini").string());
    }
    void TearDown() override { UserDefaults::setStoreFileForTesting(""); }

    static std::string movie() { return (*dir / "counter.mp4").string(); }
    static std::string cacheFolder() { return (*dir / "copies").string(); }

    // Runs the event loop until the condition holds; false after 300 s (the copies
    // are made at the lowest priority, so a loaded machine gives them little time).
    static bool waitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

TEST_F(PreviewCopyServiceTest, MakesCopiesOnlyWhenTheSettingAsksForThem)
{
    // Two small movies never need copies on their own; "on" makes them anyway.
    struct Case {
        PreviewCopyMode mode;
        bool made;
    } cases[] = {{PreviewCopyMode::Off, false}, {PreviewCopyMode::Auto, false}, {PreviewCopyMode::On, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(previewCopyModeText(c.mode));
        setPreviewCopyMode(c.mode);
        PreviewCopyService service(nullptr, cacheFolder());
        QSignalSpy ready(&service, &PreviewCopyService::copyReady);
        QSignalSpy making(&service, &PreviewCopyService::makingChanged);
        QSignalSpy decided(&service, &PreviewCopyService::decided);
        service.start({{movie(), {160, 120}}});
        if (c.made) {
            ASSERT_TRUE(waitUntil([&] { return ready.count() == 1 && !service.isMaking(); }));
            EXPECT_EQ(ready.at(0).at(0).toString().toStdString(), movie());
            EXPECT_TRUE(fs::exists(ready.at(0).at(1).toString().toStdString()));
            EXPECT_DOUBLE_EQ(service.progress(), 1.0);
            EXPECT_GE(making.count(), 2); // started and finished
        } else {
            if (c.mode != PreviewCopyMode::Off) { // off decides nothing
                ASSERT_TRUE(waitUntil([&] { return decided.count() == 1; }));
                EXPECT_FALSE(decided.at(0).at(0).toBool());
                // So small a load needs no copies on any machine: its speed is not measured.
                EXPECT_FALSE(UserDefaults::integerForKey(kDecodingSpeedKey));
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(ready.count(), 0);
            EXPECT_FALSE(service.isMaking());
        }
    }
}

TEST_F(PreviewCopyServiceTest, MakingWaitsWhileAnExportRuns)
{
    setPreviewCopyMode(PreviewCopyMode::On);
    PreviewCopyService service(nullptr, (*dir / "copies-during-export").string());
    QSignalSpy ready(&service, &PreviewCopyService::copyReady);
    QSignalSpy decided(&service, &PreviewCopyService::decided);
    {
        const exportactivity::Scope exporting;
        service.start({{movie(), {160, 120}}});
        ASSERT_TRUE(waitUntil([&] { return decided.count() == 1; }));
        EXPECT_TRUE(service.isPaused());
        // A few seconds make this copy many times over; none comes while the export runs.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(ready.count(), 0);
        EXPECT_TRUE(service.isMaking());
    }
    EXPECT_TRUE(waitUntil([&] { return ready.count() == 1; }));
}

TEST_F(PreviewCopyServiceTest, APlayingTileSwitchedToItsCopyKeepsItsTime)
{
    setPreviewCopyMode(PreviewCopyMode::On);
    PreviewCopyService service(nullptr, cacheFolder());
    QString copy;
    QObject::connect(&service, &PreviewCopyService::copyReady, [&](const QString&, const QString& c) { copy = c; });
    service.start({{movie(), {160, 120}}});
    ASSERT_TRUE(waitUntil([&] { return !copy.isEmpty(); }));

    auto clock = std::make_shared<media::ManualClock>();
    media::MoviePlayer player(clock);
    player.replaceItem(media::MediaAsset::assetWithPath(movie()), 0.5, 2.0);
    player.setRate(1.0f);
    auto shownFrame = [&] {
        // Updates until the picture due at the position is on display; its number.
        for (int i = 0; i < 2500; ++i) {
            player.update();
            const auto t = player.currentPictureTime();
            const double p = std::min(player.currentTime(), player.itemDuration() - 1e-4);
            if (t && *t <= p + 0.002 && p < *t + 0.04 - 1e-6)
                return mediatest::readCounter(player.currentPicture());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    };
    clock->advance(0.4);
    ASSERT_EQ(shownFrame(), 22); // 0.9 s at 25 pictures a second
    player.switchSource(media::MediaAsset::assetWithPath(copy.toStdString()));
    for (int step = 0; step < 20; ++step) {
        clock->advance(0.04);
        const int expected = int(std::floor((0.5 + player.currentTime()) * 25 + 1e-6));
        EXPECT_LE(std::abs(shownFrame() - expected), 1) << "at " << player.currentTime();
    }
    EXPECT_EQ(player.currentPicture().width(), 160); // from the copy
}

} // namespace
