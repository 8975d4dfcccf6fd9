// A tile view paints the picture its tile of the session's preview has on
// display: made at the view's pixel size, unscaled and centred, black around;
// or a message when the movie cannot be shown.
#include "app/preview/TileView.h"

#include "TestSupport.h"

#include "common/Localization.h"
#include "playback/SilentAudioOutput.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orbalo;

namespace {

// One three-second movie open in a session, its tile shown in a 400 x 300 view.
class TileViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is not available";
        ASSERT_TRUE(testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=3", "-c:v",
                                         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", movie.string()}));
        preview.setSoundOutputFactory([] { return std::make_unique<SilentAudioOutput>(); });
        QObject::connect(&preview, &SessionPreview::tilesChanged, [this] {
            view = std::make_unique<TileView>(preview, 0);
            view->resize(400, 300);
            view->show();
        });
    }

    testsupport::TempDir dir;
    const std::filesystem::path movie = dir / "movie.mp4";
    ProjectSession session{SessionServices::own()};
    SessionPreview preview{session};
    std::unique_ptr<TileView> view;
};

} // namespace

TEST_F(TileViewTest, PaintsItsTilesPictureMadeAtItsSize)
{
    QSignalSpy ready(&preview, &SessionPreview::ready);
    OpeningRequest request;
    request.movies = {movie.string()};
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->accessibleName(), "Movie A");
    ASSERT_TRUE(ready.count() > 0 || ready.wait(120000));
    // Made at the view's size (16:9 fitted into 400 x 300).
    const QDeadlineTimer deadline(120000);
    while (preview.picture(0).size() != QSize(400, 225) && !deadline.hasExpired())
        QTest::qWait(10);
    const QImage picture = preview.picture(0);
    ASSERT_EQ(picture.size(), QSize(400, 225));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(200, 150), picture.pixel(200, 112));
    EXPECT_EQ(QColor(shown.pixel(200, 10)), QColor(Qt::black));

    // Grown, the view fills itself with the picture it has until the one made
    // for its new size comes: no part of it keeps the old size.
    view->resize(800, 600);
    const QImage grown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(QColor(grown.pixel(8, 300)), QColor(Qt::black));
    EXPECT_NE(QColor(grown.pixel(792, 300)), QColor(Qt::black));
    EXPECT_EQ(QColor(grown.pixel(400, 20)), QColor(Qt::black)); // above the 16:9 picture
}

TEST_F(TileViewTest, AMovieWhosePicturesCannotBeReadShowsAMessageNotASpinner)
{
    OpeningRequest request;
    request.movies = {movie.string()};
    ASSERT_EQ(session.openAndWait(request, nullptr, nullptr).outcome, OpeningOutcome::Opened);

    // The file goes bad under the open project; its tile is made again.
    testsupport::writeFile(movie, std::string(4096, 'x'));
    session.setStartTime(0, 0.5);
    ASSERT_TRUE(view);
    const QDeadlineTimer deadline(120000);
    while (!preview.isTileFailed(0) && !deadline.hasExpired())
        QTest::qWait(10);
    ASSERT_TRUE(preview.isTileFailed(0));
    EXPECT_FALSE(preview.isTileLoading(0));
    // The view says so, in words and for assistive tools.
    while (view->accessibleDescription().isEmpty() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_EQ(view->accessibleDescription(), localizedText("MOVIE_CANNOT_BE_SHOWN_MSG"));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            lit += qGray(shown.pixel(x, y)) > 128;
    EXPECT_GT(lit, 20); // the message's letters on black
}
