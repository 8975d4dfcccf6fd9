// The preview shows what the export writes: the movies in the export's boxes
// with the meters, plates, title, date and route map over them, and the times
// of the edited result under them.
#include "ShellFixture.h"
#include "DemoMovies.h"

#include "app/mainwindow/MainWindow.h"
#include "app/preview/PlayerContainer.h"
#include "app/preview/PreviewPart.h"
#include "app/transport/TransportBar.h"
#include "app/transport/TransportPart.h"
#include "render/StillPicture.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using namespace orbalo;

namespace {

// Seeks while paused and waits until every tile and the overlays show the time.
bool seekAndWait(MainWindowController& controller, double t)
{
    SessionPreview& preview = controller.preview();
    QSignalSpy shown(&preview, &SessionPreview::seekShown);
    preview.seek(t);
    if (shown.isEmpty() && !shown.wait(kWaitMs))
        return false;
    return waitUntil([&] { return preview.overlays().time() == preview.currentTime(); });
}

} // namespace

TEST_F(ShellTest, ThePreviewIsTheStillPictureScaled)
{
    const auto footage = testsupport::demoMovies(dir.path() / "footage", 4, 3);
    ASSERT_EQ(footage.size(), 4u);
    for (size_t n : {1u, 2u, 4u}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(open({footage.begin(), footage.begin() + long(n)}), OpeningOutcome::Opened);
        ProjectSession& session = controller->session();
        session.setTitle("Along the river");
        ASSERT_TRUE(session.overlaysShown());
        ASSERT_TRUE(seekAndWait(*controller, 1.5));
        PlayerContainer* container = controller->previewPart()->container();
        ASSERT_FALSE(container->routeMapView()->picture().isNull());
        QApplication::processEvents();
        const QRect frame = container->overlayView()->geometry();
        ASSERT_FALSE(frame.isEmpty());
        const QImage shot = container->grab(frame).toImage().convertToFormat(QImage::Format_RGB32);

        ExportJobDescription job = session.exportDescription();
        std::string error;
        const double t = controller->preview().currentTime();
        const QImage still = composeStillPicture(job, {1920, 1080}, t, &error);
        ASSERT_FALSE(still.isNull()) << error;
        const QImage scaled =
            still.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        const double difference = pictureDifference(shot, scaled);
        EXPECT_LT(difference, 6.0);

        // The overlays are part of what is compared: without them the still is farther away.
        job.overlaysShown = false;
        const QImage bare = composeStillPicture(job, {1920, 1080}, t, &error)
                                .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(pictureDifference(shot, bare), difference + 2.0);
        // ORBALO_TEST_PICTURES=folder keeps both pictures for a look.
        if (const QString keep = qEnvironmentVariable("ORBALO_TEST_PICTURES"); !keep.isEmpty()) {
            shot.save(QStringLiteral("%1/preview%2.png").arg(keep).arg(n));
            scaled.save(QStringLiteral("%1/still%2.png").arg(keep).arg(n));
        }
    }
}

TEST_F(ShellTest, TheTimesAreThoseOfTheEditedResult)
{
    const auto footage = testsupport::demoMovies(dir.path() / "footage", 2, 3);
    ASSERT_EQ(footage.size(), 2u);
    ASSERT_EQ(open({footage[0]}), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    const double length = session.timelineLength();
    ASSERT_NEAR(length, 3.0, 0.1);
    // Half speed from 0.5 to 2.5: the result lasts two seconds longer.
    session.setSegments({Segment::speed({0.5, 2.5}, {0.5f, "x1/2"})});
    TransportBar* bar = controller->transportPart()->bar();
    SessionPreview& preview = controller->preview();
    EXPECT_NEAR(preview.resultLength(), length + 2.0, 1e-6);
    ASSERT_TRUE(waitUntil([&] { return bar->durationTimeTextField->text() == "00:00:05"; }))
        << bar->durationTimeTextField->text().toStdString();

    // Inside the segment the elapsed time runs at half the timeline's pace.
    ASSERT_TRUE(seekAndWait(*controller, 1.5));
    EXPECT_NEAR(preview.resultTime(), 2.5, 1e-6);
    EXPECT_EQ(bar->elapsedTimeTextField->text(), "00:00:03");

    // Played to the end, the elapsed time reaches the total; then everything,
    // the route map too, goes back to the start.
    ASSERT_TRUE(seekAndWait(*controller, 2.8));
    QStringList shownTimes;
    QObject::connect(&preview, &SessionPreview::timeChanged, bar,
                     [&] { shownTimes << bar->elapsedTimeTextField->text(); });
    QSignalSpy playing(&preview, &SessionPreview::playingChanged);
    preview.play();
    ASSERT_TRUE(waitUntil([&] { return playing.count() >= 2 && !preview.isPlaying(); }));
    EXPECT_TRUE(shownTimes.contains("00:00:05")) << shownTimes.join(' ').toStdString();
    EXPECT_EQ(preview.currentTime(), 0.0);
    EXPECT_EQ(preview.overlays().time(), 0.0);
    EXPECT_EQ(bar->elapsedTimeTextField->text(), "00:00:00");

    // The ruler cannot send the players past the result's end.
    preview.seek(1e9);
    EXPECT_NEAR(preview.currentTime(), length, 1e-9);
    preview.seek(-5);
    EXPECT_EQ(preview.currentTime(), 0.0);
}

TEST_F(ShellTest, ChangingTheVolumeTurnsTheSoundOn)
{
    ASSERT_EQ(open({makeMovie(dir.path() / "a.mp4")}), OpeningOutcome::Opened);
    TransportBar* bar = controller->transportPart()->bar();
    bar->soundButton->click();
    ASSERT_TRUE(controller->preview().isMuted());
    EXPECT_EQ(bar->soundButton->accessibleName(), "Unmute");
    bar->volumeSlider->setValue(bar->volumeSlider->value() / 2);
    EXPECT_FALSE(controller->preview().isMuted());
    EXPECT_EQ(bar->soundButton->accessibleName(), "Mute");
    EXPECT_NEAR(controller->preview().volume(), 0.5f, 0.01f);
}

TEST_F(ShellTest, AResizeWhilePlayingPausesAndPlaysOnAfterADelay)
{
    ASSERT_EQ(open({makeMovie(dir.path() / "a.mp4", 6)}), OpeningOutcome::Opened);
    SessionPreview& preview = controller->preview();
    // Stopped, a resize changes nothing.
    controller->window()->resize(controller->window()->size() + QSize(10, 10));
    EXPECT_FALSE(preview.restartPending());
    EXPECT_FALSE(preview.isPlaying());

    preview.play();
    ASSERT_TRUE(preview.isPlaying());
    controller->window()->resize(controller->window()->size() + QSize(20, 10));
    ASSERT_TRUE(waitUntil([&] { return !preview.isPlaying(); }));
    EXPECT_TRUE(preview.restartPending());
    EXPECT_TRUE(waitUntil([&] { return preview.isPlaying(); }));
    preview.pause();
}
