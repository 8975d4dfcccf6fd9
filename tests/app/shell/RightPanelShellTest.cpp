// The right-hand panel on opened movies: the mirror views show the movies'
// stills, follow the mirroring and the swap, and make the pressed one main.
#include "ShellFixture.h"
#include "DemoMovies.h"

#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "session/PreviewOverlays.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace orbalo;

namespace {

// A movie of one plain colour with a tone.
std::string makeColourMovie(const fs::path& path, const std::string& colour)
{
    testsupport::ffmpeg({"-f", "lavfi", "-i", "color=c=" + colour + ":s=160x90:r=25:d=1.5", "-f", "lavfi", "-i",
                         "sine=frequency=660:sample_rate=48000:d=1.5", "-c:a", "aac", "-b:a", "64k", "-c:v", "libx264",
                         "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-shortest", path.string()});
    return path.string();
}

bool isRed(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

void pressAccessibly(QPushButton* button)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The overlays of the preview as they are drawn now.
QImage overlayPicture(const SessionPreview& preview)
{
    QImage picture(preview.overlays().pictureSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    preview.overlays().paint(painter, QRegion(picture.rect()));
    return picture;
}

} // namespace

TEST_F(ShellTest, MirrorViewsShowTheMoviesStillsAndFollowMirroringAndTheSwap)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeColourMovie(dir / "B.MP4", "red")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    MirrorView* a = panel->selectMirrorView1;
    MirrorView* b = panel->selectMirrorView2;
    EXPECT_EQ(a->mainButton()->accessibleName(), "Main Movie A");
    EXPECT_EQ(b->mainButton()->accessibleName(), "Main Movie B");
    ASSERT_TRUE(waitUntil([&] { return !a->picture().isNull() && !b->picture().isNull(); }));
    EXPECT_FALSE(isRed(a->picture()));
    EXPECT_TRUE(isRed(b->picture()));
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());

    // Mirroring A mirrors its picture, and undoing it turns it back.
    const QImage upright = a->picture();
    QTest::mouseClick(a->mirrorButton(), Qt::LeftButton);
    EXPECT_LT(pictureDifference(a->picture(), upright.mirrored(true, false)), 1);
    EXPECT_GT(pictureDifference(a->picture(), upright), 5); // the test pattern is not symmetric
    controller->session().undoStack()->undo();
    EXPECT_LT(pictureDifference(a->picture(), upright), 1);
    QTest::mouseClick(a->mirrorButton(), Qt::LeftButton);

    // The swap moves the pictures, the mirroring and the mark with their movies.
    QTest::mouseClick(panel->swapMovieButton, Qt::LeftButton);
    EXPECT_TRUE(isRed(a->picture()));
    EXPECT_LT(pictureDifference(b->picture(), upright.mirrored(true, false)), 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
}

// A click on a mirror view, its keyboard press and a screen reader's "Press"
// all make that movie the main one, as one edit.
TEST_F(ShellTest, PressingAMirrorViewMakesItsMovieTheMainOne)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    MirrorView* a = panel->selectMirrorView1;
    MirrorView* b = panel->selectMirrorView2;
    const int edits = session.undoStack()->count();

    QTest::mouseClick(b->mainButton(), Qt::LeftButton);
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_TRUE(panel->soundCellB->isChecked());
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    EXPECT_EQ(session.undoStack()->undoText(), "Make Movie B the Main Movie");

    a->mainButton()->setFocus();
    QTest::keyClick(a->mainButton(), Qt::Key_Space);
    EXPECT_EQ(session.mainSound(), 0u);
    EXPECT_TRUE(a->isSelected());

    pressAccessibly(b->mainButton());
    ASSERT_TRUE(waitUntil([&] { return session.mainSound() == 1; })); // a press clicks after a moment
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
}

// With tracks, the main movie's track is chosen with its sound.
TEST_F(ShellTest, TheMainMovieBringsItsTrack)
{
    const auto movies = twoMoviesWithTracks();
    if (movies.size() < 2)
        GTEST_SKIP() << "the camera footage could not be made";
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    ASSERT_TRUE(session.movieHasGPS(0) && session.movieHasGPS(1));
    QTest::mouseClick(panel->selectMirrorView2->mainButton(), Qt::LeftButton);
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_EQ(session.mainGPS(), 1u);
    EXPECT_EQ(panel->getSelectedGPSIndex(), 1);
    // Hiding the track keeps it hidden until a main movie is chosen again.
    QTest::mouseClick(panel->noGPSCell, Qt::LeftButton);
    EXPECT_FALSE(session.routeShown());
    QTest::mouseClick(panel->selectMirrorView1->mainButton(), Qt::LeftButton);
    EXPECT_EQ(session.mainGPS(), 0u);
    EXPECT_TRUE(session.routeShown());
    EXPECT_EQ(panel->getSelectedGPSIndex(), 0);
}

// The title field takes no more than the plate shows, and the plate follows
// the typing while the title stays one edit.
TEST_F(ShellTest, TheTitleFieldStopsAtThePlatesWidthAndThePlateFollowsIt)
{
    const auto movies = twoMoviesWithTracks();
    if (movies.size() < 2)
        GTEST_SKIP() << "the camera footage could not be made";
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    SessionPreview& preview = controller->preview();
    TitleField* title = controller->rightPanelPart()->panel()->titleTextField;
    ASSERT_TRUE(waitUntil([&] { return !preview.overlays().pictureSize().isEmpty(); }));
    const QImage untitled = overlayPicture(preview);
    const int edits = session.undoStack()->count();

    title->setFocus();
    QTest::keyClicks(title, "Col du Galibier");
    EXPECT_TRUE(waitUntil([&] { return pictureDifference(overlayPicture(preview), untitled) > 0.05; }));
    EXPECT_EQ(session.title(), "");
    EXPECT_EQ(session.undoStack()->count(), edits);
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(session.title(), "Col du Galibier");
    EXPECT_EQ(session.undoStack()->count(), edits + 1);

    // A pasted text too long is cut with a notice; past the limit keys are refused; deleting works.
    QSignalSpy cuts(title, &TitleField::titleCut);
    const QString pasted = QString(95, QLatin1Char('W'));
    QGuiApplication::clipboard()->setText(pasted);
    title->selectAll();
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(cuts.size(), 1);
    const QString kept = title->text();
    EXPECT_GT(kept.size(), 5);
    EXPECT_LT(kept.size(), pasted.size());
    EXPECT_TRUE(pasted.startsWith(kept));
    QTest::keyClicks(title, "W");
    EXPECT_EQ(title->text(), kept);
    EXPECT_EQ(cuts.size(), 2);
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_EQ(title->text(), kept.left(kept.size() - 1));
    QTest::keyClicks(title, "i"); // narrower: it fits again
    EXPECT_EQ(title->text(), kept.left(kept.size() - 1) + QLatin1Char('i'));
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(session.title(), (kept.left(kept.size() - 1) + QLatin1Char('i')).toStdString());
    EXPECT_EQ(session.undoStack()->count(), edits + 2);

    // Undo shows the title before, and the field keeps counting from it.
    session.undoStack()->undo();
    EXPECT_EQ(title->text(), "Col du Galibier");
}

// Three and four movies: a compact row per movie with the names the two-movie
// panel uses, each control acting on its own movie.
TEST_F(ShellTest, ThreeMoviesGetARowEachInThePanel)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4"),
                                             makeColourMovie(dir / "C.MP4", "red")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    controller->showWindow();
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    EXPECT_FALSE(panel->selectMirrorView1->isVisible());
    EXPECT_FALSE(panel->swapMovieButton->isVisible());
    EXPECT_FALSE(panel->soundMatrix->isVisible());
    ASSERT_TRUE(panel->movieRows[2]->isVisible());
    EXPECT_FALSE(panel->movieRows[3]->isVisible());
    MovieRow* c = panel->movieRows[2];
    EXPECT_EQ(c->view()->mirrorButton()->accessibleName(), "Mirror Movie C");
    EXPECT_EQ(c->view()->mainButton()->accessibleName(), "Main Movie C");
    EXPECT_EQ(c->soundCell()->accessibleName(), "Sound of Movie C");
    EXPECT_FALSE(c->trackCell()->isVisible()); // no movie has a track
    ASSERT_TRUE(waitUntil([&] { return isRed(c->view()->picture()); }));
    // Every control is whole inside the panel.
    for (MovieRow* row : {panel->movieRows[0], panel->movieRows[1], c})
        for (QWidget* w : std::initializer_list<QWidget*>{row->view()->mainButton(), row->view()->mirrorButton(),
                                                          row->soundCell()}) {
            const QRect inPanel(w->mapTo(panel, QPoint(0, 0)), w->size());
            EXPECT_TRUE(panel->rect().contains(inPanel)) << w->accessibleName().toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width() - 4) << w->accessibleName().toStdString();
        }

    QTest::mouseClick(c->soundCell(), Qt::LeftButton);
    EXPECT_EQ(session.mainSound(), 2u);
    EXPECT_TRUE(c->view()->isSelected());
    EXPECT_FALSE(panel->movieRows[0]->view()->isSelected());
    QTest::mouseClick(c->view()->mirrorButton(), Qt::LeftButton);
    EXPECT_TRUE(session.isMirrored(2));
    EXPECT_FALSE(session.isMirrored(0));
    // A screen reader's Press on Main Movie A, and its Toggle on Mirror Movie C.
    pressAccessibly(panel->movieRows[0]->view()->mainButton());
    ASSERT_TRUE(waitUntil([&] { return session.mainSound() == 0; }));
    EXPECT_TRUE(panel->movieRows[0]->soundCell()->isChecked());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c->view()->mirrorButton());
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(session.isMirrored(2));
    EXPECT_FALSE(c->view()->mirrorButton()->isChecked());
    // Undo shows the choice before in the rows.
    session.undoStack()->undo();
    EXPECT_TRUE(c->view()->mirrorButton()->isChecked());
}

TEST_F(ShellTest, FourMoviesWithTracksChooseTheTrackInTheirRows)
{
    const auto movies = testsupport::demoMovies(dir / "footage", 4, 2, QSize(160, 90));
    if (movies.size() < 4)
        GTEST_SKIP() << "the camera footage could not be made";
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    MovieRow* d = panel->movieRows[3];
    ASSERT_TRUE(session.movieHasGPS(3));
    EXPECT_EQ(d->trackCell()->accessibleName(), "Track of Movie D");
    EXPECT_EQ(d->soundCell()->accessibleName(), "Sound of Movie D");
    EXPECT_TRUE(panel->movieRows[0]->trackCell()->isChecked());
    QTest::mouseClick(d->trackCell(), Qt::LeftButton);
    EXPECT_EQ(session.mainGPS(), 3u);
    QTest::mouseClick(panel->noGPSCell, Qt::LeftButton);
    EXPECT_FALSE(session.routeShown());
    EXPECT_FALSE(d->trackCell()->isChecked());
    QTest::mouseClick(panel->movieRows[1]->view()->mainButton(), Qt::LeftButton);
    EXPECT_EQ(session.mainGPS(), 1u);
    EXPECT_EQ(session.mainSound(), 1u);
    EXPECT_TRUE(session.routeShown());
    EXPECT_TRUE(panel->movieRows[1]->trackCell()->isChecked());
}
