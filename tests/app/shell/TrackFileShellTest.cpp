// Track files in the window: File > Track Files and the panel's buttons ask
// for a GPX or FIT file, a file dropped on a tile is that movie's, the offset
// field is one edit per change, a file the session refuses is named in an
// alert, and a track that misses its movie in time shows no meters but says
// so with both spans. The movies are recorded at 2026-01-01 10:00:00 UTC; the
// tracks (TrackFixtures.h) run one point a second from 09:59:50 for 30 s.
#include "ShellFixture.h"
#include "TrackFixtures.h"

#include "app/dialogs/Alerts.h"
#include "app/mainwindow/MainMenus.h"
#include "app/notices/NoticeBar.h"
#include "app/preview/PreviewPart.h"
#include "app/preview/TileView.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/tracks/TrackFilePart.h"
#include "session/ProjectSession.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

using namespace orbalo;

namespace {

constexpr double kRecorded = 1767261600; // 2026-01-01 10:00:00 UTC

std::string makeDatedMovie(const fs::path& path)
{
    testsupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=2", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-metadata",
                         "creation_time=2026-01-01T10:00:00Z", path.string()});
    return path.string();
}

// Sends a drag of the files over the widget and drops it; whether the widget took the drop.
bool dropFiles(QWidget* target, const std::vector<fs::path>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

class TrackFileShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        fs::create_directories(dir / "tracks");
        testsupport::writeFile(fit, testsupport::fitBytes(testsupport::eastwardPath(kRecorded - 10, 30)));
        testsupport::writeFile(gpx, testsupport::gpxText(testsupport::eastwardPath(kRecorded - 10, 30)));
        testsupport::writeFile(broken, "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>");
    }

    // Opens that many dated movies; the file dialog answers with the file given in answer.
    void openDated(size_t count)
    {
        std::vector<std::string> movies;
        for (size_t i = 0; i < count; ++i)
            movies.push_back(makeDatedMovie(dir / ("ZNT" + std::string(1, char('A' + i)) + "0001.MP4")));
        ASSERT_EQ(open(movies), OpeningOutcome::Opened);
        controller->trackFilePart()->setFileAsker([this](size_t movie) {
            asked.push_back(movie);
            return QString::fromStdString(answer.string());
        });
    }

    fs::path fit = dir / "tracks" / "ride.fit", gpx = dir / "tracks" / "ride.gpx", broken = dir / "broken.gpx";
    fs::path answer;
    std::vector<size_t> asked;
};

} // namespace

TEST_F(TrackFileShellTest, TheMenuGivesAMovieItsTrackFileAndUndoTakesItBack)
{
    openDated(2);
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    const MainMenus& menus = controller->menus();
    ASSERT_TRUE(menus.trackFileMenu);
    QAction* chooseB = menus.movieAction(Command::ChooseTrackFile, 1);
    QAction* removeB = menus.movieAction(Command::RemoveTrackFile, 1);
    ASSERT_TRUE(chooseB && removeB);
    EXPECT_EQ(chooseB->text(), "Track File of Movie B…");
    EXPECT_EQ(removeB->text(), "Remove Track File of Movie B");
    EXPECT_TRUE(chooseB->isEnabled());
    EXPECT_FALSE(removeB->isEnabled()); // nothing chosen yet
    EXPECT_FALSE(menus.movieAction(Command::ChooseTrackFile, 2)->isVisible()); // no movie C
    // Without tracks the panel offers a file for each movie, and no meters.
    EXPECT_FALSE(session.anyMovieHasGPS());
    EXPECT_FALSE(panel->trackFileRow->isHidden());
    EXPECT_EQ(panel->trackFileRow->fileButton(1)->accessibleName(), "Track File of Movie B");
    EXPECT_TRUE(panel->trackFileRow->offsetField()->isHidden());
    const int edits = session.undoStack()->count();

    // A file that is no track: named in the alert, and nothing changes.
    answer = broken;
    chooseB->trigger();
    EXPECT_TRUE(alerts::shownKeys().contains("TRACK_FILE_REFUSED_MSG"));
    EXPECT_EQ(session.undoStack()->count(), edits);
    EXPECT_FALSE(session.trackFile(1));

    answer = fit;
    chooseB->trigger();
    EXPECT_EQ(asked, (std::vector<size_t>{1, 1}));
    ASSERT_TRUE(session.trackFile(1));
    EXPECT_EQ(session.trackFile(1)->file, fit.string());
    EXPECT_EQ(session.trackSource(1), "fit");
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    EXPECT_EQ(session.undoStack()->undoText(), "Track File for Movie B");
    EXPECT_EQ(session.mainGPS(), 1u);
    EXPECT_TRUE(session.overlaysShown());
    // The track choice and the offset of B's file are shown.
    EXPECT_TRUE(panel->gpsCellB->isEnabled());
    EXPECT_TRUE(panel->gpsCellB->isChecked());
    EXPECT_FALSE(panel->gpsCellA->isEnabled());
    QDoubleSpinBox* offset = panel->trackFileRow->offsetField();
    EXPECT_FALSE(offset->isHidden());
    EXPECT_EQ(offset->accessibleName(), "Track Offset of Movie B");
    EXPECT_EQ(offset->value(), 0.0);
    EXPECT_TRUE(removeB->isEnabled());
    EXPECT_FALSE(menus.movieAction(Command::RemoveTrackFile, 0)->isEnabled());

    // Removed by its menu item, put back by Undo, and taken away by Undo again.
    removeB->trigger();
    EXPECT_FALSE(session.trackFile(1));
    EXPECT_FALSE(session.overlaysShown());
    session.undoStack()->undo();
    ASSERT_TRUE(session.trackFile(1));
    EXPECT_TRUE(session.overlaysShown());
    session.undoStack()->undo();
    EXPECT_FALSE(session.trackFile(1));
    EXPECT_FALSE(session.anyMovieHasGPS());
    EXPECT_FALSE(session.movieHasGPS(1));
    EXPECT_FALSE(session.overlaysShown());
    EXPECT_TRUE(offset->isHidden());
    EXPECT_TRUE(panel->gpsIconImageView->isHidden());
    EXPECT_FALSE(removeB->isEnabled());
}

// A drop on a tile gives that movie the track as one edit; other files are
// not the tile's (movies go on to the window, which opens them), and a bad
// track file is refused in words. The
// rows of three movies have a track file button each.
TEST_F(TrackFileShellTest, ATrackFileDroppedOnATileIsThatMoviesTrack)
{
    openDated(3);
    controller->showWindow();
    ProjectSession& session = controller->session();
    const auto& tiles = controller->previewPart()->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    const int edits = session.undoStack()->count();

    testsupport::writeFile(dir / "notes.txt", "a ride");
    EXPECT_FALSE(dropFiles(tiles[2], {dir / "notes.txt"}));
    EXPECT_FALSE(dropFiles(tiles[2], {broken}) && session.trackFile(2));
    EXPECT_TRUE(alerts::shownKeys().contains("TRACK_FILE_REFUSED_MSG"));
    EXPECT_EQ(session.undoStack()->count(), edits);

    EXPECT_TRUE(dropFiles(tiles[2], {dir / "notes.txt", gpx}));
    ASSERT_TRUE(session.trackFile(2));
    EXPECT_EQ(session.trackFile(2)->file, gpx.string());
    EXPECT_EQ(session.trackSource(2), "gpx");
    EXPECT_FALSE(session.trackFile(0));
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    EXPECT_TRUE(session.overlaysShown());
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    EXPECT_TRUE(panel->movieRows[2]->trackCell()->isChecked());
    EXPECT_EQ(panel->trackFileRow->offsetField()->accessibleName(), "Track Offset of Movie C");
    session.undoStack()->undo();
    EXPECT_FALSE(session.trackFile(2));
    EXPECT_FALSE(session.overlaysShown());

    // The row's button, pressed as a screen reader does, asks for movie C's file.
    QPushButton* rowButton = panel->movieRows[2]->trackFileButton();
    EXPECT_EQ(rowButton->accessibleName(), "Track File of Movie C");
    EXPECT_TRUE(panel->trackFileRow->fileButton(0)->isHidden()); // the rows have them
    answer = fit;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rowButton);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return session.trackFile(2).has_value(); }));
    EXPECT_EQ(asked, std::vector<size_t>{2});
    EXPECT_EQ(session.trackSource(2), "fit");
}

// One movie: the one-movie panel's button, then the offset field. An offset
// that moves the track away from the movie shows no meters and says so.
TEST_F(TrackFileShellTest, TheOffsetIsOneEditPerChangeAndATrackBesideTheMovieGivesNoMeters)
{
    openDated(1);
    controller->showWindow();
    ProjectSession& session = controller->session();
    RightPanelPart* part = controller->rightPanelPart();
    ASSERT_TRUE(part->oneMoviePanel()->isVisible());
    QPushButton* button = part->oneMoviePanel()->trackFileButton;
    EXPECT_EQ(button->accessibleName(), "Track File of Movie A");
    answer = gpx;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(session.trackFile(0));
    EXPECT_TRUE(session.overlaysShown());
    // The panel with the track's controls replaces the one-movie panel.
    EXPECT_FALSE(part->oneMoviePanel()->isVisible());
    QDoubleSpinBox* offset = part->panel()->trackFileRow->offsetField();
    ASSERT_TRUE(offset->isVisible());
    const int edits = session.undoStack()->count();

    // Typed: taken as one edit when Return finishes it.
    offset->setFocus();
    offset->selectAll();
    QTest::keyClicks(offset, "3600");
    EXPECT_EQ(session.undoStack()->count(), edits);
    QTest::keyClick(offset, Qt::Key_Return);
    ASSERT_TRUE(session.trackFile(0));
    EXPECT_EQ(session.trackFile(0)->offset, 3600.0);
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    EXPECT_EQ(session.undoStack()->undoText(), "Track Offset of Movie A");
    // The track now runs 10:59:50 to 11:00:19: no meters, and the notice says why.
    EXPECT_FALSE(session.overlaysShown());
    const QStringList notices = controller->notices()->notices();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].contains("(2026-01-01 10:59:50 to 11:00:19 UTC) and the movie (2026-01-01 10:00:00 to"))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("do not overlap in time")) << notices[0].toStdString();
    // Its controls stay, so that the offset can be mended.
    EXPECT_TRUE(offset->isVisible());

    // An arrow step is an edit of its own.
    QTest::keyClick(offset, Qt::Key_Down);
    EXPECT_EQ(session.trackFile(0)->offset, 3599.0);
    EXPECT_EQ(session.undoStack()->count(), edits + 2);

    session.undoStack()->undo();
    session.undoStack()->undo();
    EXPECT_EQ(session.trackFile(0)->offset, 0.0);
    EXPECT_EQ(offset->value(), 0.0);
    EXPECT_TRUE(session.overlaysShown());
    EXPECT_TRUE(controller->notices()->notices().isEmpty());
}
