// The timeline and the segment panel in the window: buttons, the pointer on
// the timeline, the rate list, typed times and the Delete key make one edit
// each, and the preview plays the new plan.
#include "ShellFixture.h"

#include "app/mainwindow/MainMenus.h"
#include "app/segments/SegmentPanel.h"
#include "app/segments/SegmentPart.h"
#include "app/segments/TimecodeField.h"
#include "app/timeline/TimelineView.h"
#include "app/views/ImageButton.h"
#include "app/views/RateButton.h"
#include "app/views/WidgetGeometry.h"
#include "playback/PreviewPlayer.h"
#include "session/SegmentEditing.h"
#include "session/SessionPreview.h"
#include "timeline/SegmentRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

class TimelineShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(open({makeMovie(dir / "A.MP4", 6.0), makeMovie(dir / "B.MP4", 6.0)}), OpeningOutcome::Opened);
        part = controller->segmentPart();
        view = part->timeline();
        panel = part->panel();
        undo = controller->session().undoStack();
        ASSERT_GT(view->width(), 300);
    }

    std::vector<Segment> segments() const { return controller->session().choices().segments; }
    // The middle of a frame (bottom-left) of the timeline, in the widget's coordinates.
    QPoint at(const Rect& frame) const { return widgetgeometry::toQt(frame, view->height()).center(); }
    void click(segmentbuttons::Id id) { QTest::mouseClick(panel->button(id), Qt::LeftButton, {}, QPoint(10, 10)); }
    // The tiles' play parts that are segments, as spans.
    std::vector<Span> plannedSegments(size_t tile) const
    {
        std::vector<Span> spans;
        const PreviewPlayer& player = *controller->preview().tile(tile);
        for (size_t i = 0; i < player.partCount(); ++i)
            if (player.part(i).segment)
                spans.push_back(player.part(i).source);
        return spans;
    }

    SegmentPart* part = nullptr;
    TimelineView* view = nullptr;
    SegmentPanel* panel = nullptr;
    QUndoStack* undo = nullptr;
};

} // namespace

TEST_F(TimelineShellTest, DraggingAnEdgeIsOneEditThatThePreviewPlays)
{
    using segmentbuttons::Id;
    EXPECT_TRUE(panel->button(Id::AddSlow)->enabled()); // an empty list
    EXPECT_FALSE(panel->button(Id::Delete)->enabled());
    EXPECT_FALSE(panel->inSlowView()->isEditable());
    click(Id::AddSlow);
    ASSERT_EQ(segments().size(), 1u);
    const Span added = segments()[0].span;
    EXPECT_EQ(added, (Span{0, segmentrules::kNewSegmentLength}));
    // The marker is on the new segment: no other can be added there.
    EXPECT_FALSE(panel->button(Id::AddSlow)->enabled());
    EXPECT_TRUE(panel->button(Id::Delete)->enabled());
    EXPECT_EQ(panel->rateComboboxBtn()->value(), "x1/8");
    EXPECT_EQ(panel->outSlowView()->text(), "00:00:02:00"); // 1.988755 s: frame 59.66, the nearest is 60
    const int edits = undo->count();

    // Hovering the body tells its rate.
    const auto f = view->frame();
    QTest::mouseMove(view, at(timelinegeometry::bodyRect(f, added)));
    EXPECT_EQ(view->toolTipText(), "x1/8");

    // Press on the end edge's drag bar, drag right, let go.
    const QPoint bar = at(timelinegeometry::endBarRect(f, added));
    const double step = 60; // points
    QTest::mousePress(view, Qt::LeftButton, {}, bar);
    for (int i = 1; i <= 6; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(bar + QPoint(int(step / 6 * i), 0)),
                         view->mapToGlobal(QPointF(bar + QPoint(int(step / 6 * i), 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    EXPECT_EQ(undo->count(), edits); // nothing yet while dragging
    QTest::mouseRelease(view, Qt::LeftButton, {}, bar + QPoint(int(step), 0));
    ASSERT_EQ(undo->count(), edits + 1);
    EXPECT_EQ(undo->undoText(), "Move Segment Edge");
    const double end = added.end + timelinegeometry::timeForDistance(f, step);
    ASSERT_EQ(segments().size(), 1u);
    EXPECT_NEAR(segments()[0].span.end, end, 1e-9);
    EXPECT_EQ(segments()[0].span.start, 0);
    for (size_t tile = 0; tile < 2; ++tile) {
        ASSERT_EQ(plannedSegments(tile).size(), 1u);
        EXPECT_NEAR(plannedSegments(tile)[0].end, end, 1e-9);
    }
    EXPECT_EQ(panel->outSlowView()->value(), timecode::fromSeconds(end));

    // Escape during a drag leaves the segment as it was, without an edit.
    view->setFocus();
    QTest::mousePress(view, Qt::LeftButton, {}, bar + QPoint(int(step), 0));
    QMouseEvent away(QEvent::MouseMove, QPointF(bar + QPoint(int(step) + 40, 0)),
                     view->mapToGlobal(QPointF(bar + QPoint(int(step) + 40, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &away);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, {}, bar + QPoint(int(step) + 40, 0));
    EXPECT_EQ(undo->count(), edits + 1);
    EXPECT_NEAR(segments()[0].span.end, end, 1e-9);

    // Undo puts the list and the plan back.
    undo->undo();
    EXPECT_EQ(segments()[0].span, added);
    EXPECT_NEAR(plannedSegments(0)[0].end, added.end, 1e-9);
    undo->redo();

    // Edit > Segments offers the commands as the buttons do.
    QMenu* segmentsMenu = nullptr;
    for (QAction* a : controller->menus().editMenu->actions())
        if (a->menu() && a->text() == "Segments")
            segmentsMenu = a->menu();
    ASSERT_NE(segmentsMenu, nullptr);
    QAction* addItem = nullptr;
    QAction* deleteItem = nullptr;
    for (QAction* a : segmentsMenu->actions()) {
        if (a->text() == "Add Speed Segment")
            addItem = a;
        if (a->text() == "Delete Segment")
            deleteItem = a;
    }
    ASSERT_TRUE(addItem && deleteItem);
    EXPECT_EQ(addItem->isEnabled(), panel->button(Id::AddSlow)->enabled());
    EXPECT_TRUE(deleteItem->isEnabled());

    // Delete while the timeline has the focus.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(segments().empty());
    EXPECT_EQ(undo->undoText(), "Delete Segment");
    EXPECT_TRUE(plannedSegments(0).empty());
    EXPECT_FALSE(panel->button(Id::Delete)->enabled());
    EXPECT_EQ(panel->inSlowView()->text(), "00:00:00:00");
}

TEST_F(TimelineShellTest, PassesRatesTypedTimesAndNudgesFromThePanel)
{
    using segmentbuttons::Id;
    SegmentEditing& editing = part->editing();
    controller->preview().seek(2.0);
    ASSERT_TRUE(waitUntil([&] { return std::abs(editing.marker() - 2.0) < 1e-9; }));
    click(Id::PlayBack);
    ASSERT_EQ(segments().size(), 1u);
    ASSERT_TRUE(segments()[0].isReverse());
    const Span span = segments()[0].span;

    // Press the backward band: its rate shows under "Reverse"; choose x 2 for it.
    const auto f = view->frame();
    QTest::mouseClick(view, Qt::LeftButton, {}, at(timelinegeometry::bandRect(f, span, Segment::kBackwardPass)));
    EXPECT_EQ(editing.selectedPass(), Segment::kBackwardPass);
    EXPECT_EQ(panel->rateComboboxBtn()->title(), "Reverse");
    EXPECT_EQ(panel->rateComboboxBtn()->value(), "x1/2");
    // The rate button opens the list as a popup, on the pass's rate.
    QTest::mouseClick(panel->rateComboboxBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return panel->rateCombobox()->view()->isVisible(); }));
    EXPECT_EQ(panel->rateCombobox()->currentText(), "x 1/2");
    panel->rateCombobox()->hidePopup();
    const int index = panel->rateList().indexOf("x 2");
    ASSERT_GE(index, 0);
    emit panel->rateCombobox()->activated(index);
    EXPECT_EQ(segments()[0].passes[1], (SegmentRate{2.0f, "x2"}));
    EXPECT_EQ(undo->undoText(), "Change Segment Rate");
    EXPECT_EQ(panel->rateComboboxBtn()->value(), "x2");
    EXPECT_NEAR(editing.resultLength(), controller->session().timelineLength() + span.length() * (1 + 0.5 + 2 - 1),
                1e-9);

    // Type a start of 00:00:01:15 into the in-point field.
    TimecodeField* in = panel->inSlowView();
    ASSERT_TRUE(in->isEditable());
    QLineEdit* seconds = in->part(timecode::Part::Second);
    QLineEdit* frames = in->part(timecode::Part::Frame);
    seconds->setText("1");
    emit seconds->editingFinished();
    frames->setText("15");
    emit frames->editingFinished();
    EXPECT_NEAR(segments()[0].span.start, 1.5, 1e-9);
    EXPECT_EQ(in->text(), "00:00:01:15");
    // A start past the end is refused and the field shows the start again.
    seconds->setText("5");
    emit seconds->editingFinished();
    EXPECT_NEAR(segments()[0].span.start, 1.5, 1e-9);
    EXPECT_EQ(in->text(), "00:00:01:15");

    // The arrows and the keyboard's moves, while playing: the preview stops.
    controller->preview().play();
    const int edits = undo->count();
    click(Id::InLeft);
    EXPECT_NEAR(segments()[0].span.start, 1.5 - SegmentEditing::kStep, 1e-9);
    EXPECT_FALSE(controller->preview().isPlaying());
    EXPECT_TRUE(part->moveSegmentLater());
    EXPECT_NEAR(segments()[0].span.start, 1.5, 1e-9);
    EXPECT_EQ(undo->count(), edits + 2);
    // Pressing an arrow and letting go off it does nothing.
    QTest::mousePress(panel->button(Id::OutRight), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(panel->button(Id::OutRight), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(undo->count(), edits + 2);

    // A click on the ruler while playing plays again after the delay; an edit meanwhile calls it off.
    controller->preview().play();
    QTest::mouseClick(view, Qt::LeftButton, {}, at(timelinegeometry::rulerRect(f)) + QPoint(view->width() / 3, 0));
    EXPECT_TRUE(controller->preview().restartPending());
    click(Id::OutLeft);
    EXPECT_FALSE(controller->preview().restartPending());
    EXPECT_FALSE(controller->preview().isPlaying());
}
