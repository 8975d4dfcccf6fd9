// The start points in the window: the playback-point button's dialog and its
// progress window (start, cancel in the dialog and while it runs), and the
// start-point field with its Sync check box, each an edit the undo takes back.
#include "ShellFixture.h"
#include "DemoMovies.h"

#include "app/dialogs/Alerts.h"
#include "app/dialogs/ProgressWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/startpoints/AlignmentDialog.h"
#include "app/startpoints/StartPointPart.h"
#include "app/transport/TransportBar.h"
#include "app/segments/SegmentPart.h"
#include "app/timeline/TimelineView.h"
#include "app/transport/TransportPart.h"
#include "demo/DemoFootage.h"
#include "session/ProjectSession.h"
#include "session/SegmentEditing.h"
#include "session/SessionPreview.h"
#include "session/StartPointAdjustment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

class StartPointShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip or a failed assertion in the base SetUp leaves just that function. Without this
        // check the code would go on with a controller that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!testsupport::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        // Long enough for the sound to be matched; movie B starts later in the scene.
        const auto footage = testsupport::demoMovies(dir / "footage", 2, 7, QSize(160, 90));
        ASSERT_EQ(footage.size(), 2u);
        ASSERT_EQ(open(footage), OpeningOutcome::Opened);
        part = controller->startPointPart();
        panel = controller->rightPanelPart()->panel();
        alerts::clearShownKeys();
    }

    std::vector<double> startTimes() const
    {
        // Seconds into each movie at which the common timeline begins, movie A first. The tests
        // expect at least one of them to be 0, as the other alone can express the shift.
        return {controller->session().startTime(0), controller->session().startTime(1)};
    }

    // Presses the playback-point button, chooses the row and Start; waits for the end.
    StartPointAdjustmentResult align(int row, const std::function<void()>& whileRunning = nullptr)
    {
        QSignalSpy ended(part, &StartPointPart::adjustmentEnded);
        QTest::mouseClick(panel->btnAdjustPlayback, Qt::LeftButton);
        AlignmentDialog* dialog = part->dialog();
        EXPECT_TRUE(dialog && dialog->isVisible());
        if (!dialog)
            return {};
        QTest::mouseClick(dialog->option(row), Qt::LeftButton);
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        if (whileRunning)
            whileRunning();
        EXPECT_TRUE(waitUntil([&] { return ended.count() > 0; }));
        EXPECT_FALSE(part->isAdjusting());
        return ended.isEmpty() ? StartPointAdjustmentResult{}
                               : ended.at(0).at(0).value<StartPointAdjustmentResult>();
    }

    StartPointPart* part = nullptr;
    RightPanelContent* panel = nullptr;
};

TEST_F(StartPointShellTest, TheButtonAlignsTheMoviesByTheirSoundAsOneEdit)
{
    ProjectSession& session = controller->session();
    ASSERT_TRUE(panel->btnAdjustPlayback->isEnabled());
    // Counted before the run, so the check below sees the growth and doesn't depend on how many
    // edits the setup made.
    const int edits = session.undoStack()->count();
    bool progressShown = false;
    // Row 1 matches the movies by their sound. What the lambda sees is kept in a flag and checked
    // after the run.
    const auto r = align(1, [&] {
        ProgressWindow* progress = part->progressWindow();
        progressShown = progress && progress->isVisible() && progress->isModal() &&
                        progress->windowModality() == Qt::ApplicationModal;
        EXPECT_FALSE(progress == nullptr || progress->cancelButton()->accessibleName().isEmpty());
    });
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(r.outcome, StartPointAdjustmentResult::Outcome::Applied);
    EXPECT_TRUE(alerts::shownKeys().isEmpty()) << alerts::shownKeys().join(QLatin1Char(' ')).toStdString();
    // Movie B begins this much later in the scene, so movie A has to skip that much. With an
    // offset of 2 s the start times would be 2 and 0, the field would show -2, and 7 - 2 = 5 s
    // would be common to both.
    const double offset = demo::demoSceneOffset(1);
    EXPECT_NEAR(startTimes()[0], offset, 0.1);
    EXPECT_EQ(startTimes()[1], 0.0);
    EXPECT_EQ(session.undoStack()->count(), edits + 1);
    // The field shows movie B against movie A; the timeline is as long as the common part.
    EXPECT_NEAR(panel->adjustStartPointTextField->text().toDouble(), -offset, 0.1);
    // The timeline may follow the session a little later, so it is awaited.
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(controller->segmentPart()->timeline()->duration() - session.timelineLength()) < 1e-6;
    }));
    EXPECT_NEAR(session.timelineLength(), 7.0 - offset, 0.15);

    session.undoStack()->undo();
    // A single undo puts back the start times and the field, because the run was recorded as one
    // edit.
    EXPECT_EQ(startTimes(), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(panel->adjustStartPointTextField->text(), "0.00");
}

// After an alignment the movies are watched from the start: the marker and
// the elapsed time return to 0.
TEST_F(StartPointShellTest, AligningReturnsTheMarkerAndTheElapsedTimeToTheStart)
{
    SessionPreview& preview = controller->preview();
    preview.seek(2.0);
    ASSERT_TRUE(waitUntil([&] { return controller->segmentPart()->editing().marker() > 1.9; }));
    ASSERT_EQ(align(1).outcome, StartPointAdjustmentResult::Outcome::Applied);
    EXPECT_TRUE(waitUntil([&] {
        return preview.currentTime() == 0.0 && controller->segmentPart()->editing().marker() == 0.0 &&
            controller->transportPart()->bar()->elapsedTimeTextField->text() == "00:00:00";
    }));
}

TEST_F(StartPointShellTest, CancelInTheDialogOrWhileRunningChangesNothing)
{
    ProjectSession& session = controller->session();
    const ProjectChoices before = session.choices();
    // The dialog: a changed option that is not started is put back.
    QTest::mouseClick(panel->btnAdjustPlayback, Qt::LeftButton);
    AlignmentDialog* dialog = part->dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->selectedRow(), 1);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(dialog->option(row)->accessibleName().isEmpty());
    QTest::mouseClick(dialog->option(3), Qt::LeftButton);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(part->isAdjusting());
    QTest::mouseClick(panel->btnAdjustPlayback, Qt::LeftButton);
    EXPECT_EQ(dialog->selectedRow(), 1);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);

    // The progress window's Cancel, answered No: the run goes on; then Yes: it stops.
    int asked = 0;
    bool answer = false;
    part->setCancelConfirmation([&] {
        ++asked;
        return answer;
    });
    const auto r = align(2, [&] {
        ProgressWindow* progress = part->progressWindow();
        ASSERT_NE(progress, nullptr);
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(part->isAdjusting());
        answer = true;
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        // It stays until the run has stopped, so that nothing else starts meanwhile.
        EXPECT_TRUE(!part->isAdjusting() || !progress->cancelButton()->isEnabled());
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(r.outcome, StartPointAdjustmentResult::Outcome::Cancelled);
    EXPECT_TRUE(session.choices() == before);
    EXPECT_TRUE(alerts::shownKeys().isEmpty());
}

TEST_F(StartPointShellTest, ARunThatEndsWhileCancelIsAskedIsAppliedAndItsWindowCloses)
{
    // The question is answered only after the run has ended: too late to cancel.
    part->setCancelConfirmation([&] {
        // Runs a nested event loop inside the click on Cancel, so the run finishes while the
        // question is still open. The Yes that follows meets a run that is already over and must
        // not take its result back.
        EXPECT_TRUE(waitUntil([&] { return !part->isAdjusting(); }));
        return true;
    });
    // Becomes null when the window is deleted. A plain pointer could not tell that and would be
    // left dangling.
    QPointer<ProgressWindow> progress;
    const auto r = align(1, [&] {
        progress = part->progressWindow();
        ASSERT_FALSE(progress.isNull());
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(r.outcome, StartPointAdjustmentResult::Outcome::Applied);
    EXPECT_NEAR(startTimes()[0], demo::demoSceneOffset(1), 0.1);
    EXPECT_TRUE(waitUntil([&] { return progress.isNull(); }));
}

TEST_F(StartPointShellTest, TheFieldSetsMovieBsStartPointAgainstMovieA)
{
    ProjectSession& session = controller->session();
    QLineEdit* field = panel->adjustStartPointTextField;
    QCheckBox* sync = panel->adjustStartPointCheckbox;
    EXPECT_EQ(sync->accessibleName(), "Type Start Point");
    EXPECT_EQ(field->accessibleName(), "Start Point of Movie B");
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    QTest::mouseClick(sync, Qt::LeftButton, {}, QPoint(8, sync->height() / 2)); // on its box
    ASSERT_TRUE(field->isEnabled());
    const int edits = session.undoStack()->count();
    const auto type = [&](const QString& text) {
        field->setFocus();
        // Selects the old text so that the keys replace it instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    struct Case {
        const char* typed;
        std::vector<double> starts; // after the entry
        const char* alert;          // nullptr: none
    };
    // The movies last 7 s. 1.25 starts movie B at 1.25; -0.5 can't start B before its beginning,
    // so A starts at 0.5, and the unit is accepted. 6.5 would leave 7 - 6.5 = 0.5 s, and -30 would
    // start A beyond its end. The last three are refused, so the times stay at 0.5 and 0 from the
    // second case; the order of the cases matters.
    const Case cases[] = {
        {"1.25", {0.0, 1.25}, nullptr},
        {"-0.5 s", {0.5, 0.0}, nullptr},
        {"soon", {0.5, 0.0}, "START_POINT_NOT_NUMBER_MSG"},
        {"6.5", {0.5, 0.0}, "START_POINT_SHORT_COMMON_MSG"}, // 0.5 s in common
        {"-30", {0.5, 0.0}, "START_POINT_PAST_END_MSG"},
    };
    int expectedEdits = edits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        alerts::clearShownKeys();
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(startTimes(), c.starts);
        if (c.alert) {
            EXPECT_EQ(alerts::shownKeys(), QStringList{QString::fromLatin1(c.alert)});
        } else {
            ++expectedEdits;
            EXPECT_TRUE(alerts::shownKeys().isEmpty());
        }
        // A refused entry must leave no step behind; otherwise an undo would seem to do nothing.
        EXPECT_EQ(session.undoStack()->count(), expectedEdits);
        // The field always shows the start point in force.
        EXPECT_NEAR(field->text().toDouble(), c.starts[1] - c.starts[0], 1e-9);
    }
    // Two entries were accepted, so one undo leads from 0.5 and 0 back to 0 and 1.25, past the
    // three refused ones.
    session.undoStack()->undo();
    EXPECT_EQ(startTimes(), (std::vector<double>{0.0, 1.25}));
    EXPECT_EQ(field->text(), "1.25");
}

} // namespace
