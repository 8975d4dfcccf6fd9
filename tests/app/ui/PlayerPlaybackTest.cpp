// The player view with a preview player attached: the busy indicator while the
// movie loads, its pictures painted as they come (made at the view's size),
// the frame tick while playing and none after a pause.
#include "app/mainwindow/ORBPlayerView.h"

#include "TestSupport.h"

#include "media/MediaAsset.h"
#include "playback/PreviewClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

TEST(PlayerPlayback, PaintsThePlayersPicturesAndTicksWhilePlaying)
{
    if (!testsupport::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    testsupport::TempDir dir;
    const auto movie = dir / "movie.mp4";
    ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=3", "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", movie.string()}));
    QThreadPool pool;
    ORBPlayerView view(&pool);
    view.resize(400, 300);
    view.show();
    auto clock = std::make_shared<PreviewClock>();
    view.attachPlayer(std::make_unique<ORBPlayer>(clock, 1));
    QSignalSpy ready(&view, &ORBPlayerView::orbPlayerDidReadyToPlay);
    QSignalSpy frames(&view, &ORBPlayerView::orbPlayerDidPlayToFrameAtTime);
    view.player()->playMovieWithPlayerItem(media::MediaAsset::assetWithPath(movie.string()), 0.5, 2.0);
    EXPECT_TRUE(view.isLoading());
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_FALSE(view.isLoading());
    // Made at the view's size (16:9 fitted into 400 x 300) and painted unscaled, centred.
    const QImage picture = view.picture();
    ASSERT_EQ(picture.size(), QSize(400, 225));
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(200, 150), picture.pixel(200, 112));
    EXPECT_EQ(QColor(shown.pixel(200, 10)), QColor(Qt::black));

    view.play();
    QTest::qWait(700);
    ASSERT_GE(frames.count(), 10);
    const double first = frames.first().at(1).toDouble(), last = frames.last().at(1).toDouble();
    EXPECT_NEAR(last - first, 0.6, 0.25);
    view.pause();
    const int atPause = frames.count();
    QTest::qWait(200);
    EXPECT_EQ(frames.count(), atPause);
    EXPECT_FALSE(view.player()->isPlayingMovie());
}
