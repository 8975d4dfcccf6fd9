// The segment commands on a session with two movies: adding, deleting, the
// one-frame moves, the rate, typed times and drags, each one named edit that
// undo and redo take back and give again exactly.
#include "session/SegmentEditing.h"

#include "session/ProjectSession.h"
#include "timeline/SegmentRules.h"

#include "SessionTestMovies.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using namespace orbalo;

namespace {

// The step expected of the one-frame moves and also the shortest length a segment may have.
constexpr double kFrame = 1.0 / 30.0;
// Taken from the rules themselves, so the expected spans follow a change there. The adding test
// needs it to be at least 1 s: it tries a marker at 2.0 inside a segment that starts at 1.0.
constexpr double kNew = segmentrules::kNewSegmentLength;

// The two movies are made once and shared by all tests of the suite, while each test gets its own
// session, undo stack and editing object. Tests may therefore edit freely but must leave the movie
// files alone.
class SegmentEditingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Returning here leaves the folder null, which is how SetUp() knows that it has to skip.
        if (!testsupport::haveFfmpeg())
            return;
        folder = new testsupport::TempDir;
        movies = {sessiontest::makeMovie(folder->path() / "A.MP4", 10, false),
                  sessiontest::makeMovie(folder->path() / "B.MP4", 10, false)};
    }
    static void TearDownTestSuite()
    {
        delete folder;
        // Set back to null so that the pointer again means "no movies" if the suite is run another
        // time in the same process.
        folder = nullptr;
    }

    void SetUp() override
    {
        if (!folder)
            GTEST_SKIP() << "no ffmpeg";
        OpeningRequest request;
        request.movies = movies;
        request.sound = SoundExtraction::None;
        const OpeningResult result = session.openAndWait(request, nullptr, nullptr);
        ASSERT_EQ(result.outcome, OpeningOutcome::Opened) << result.message;
        // Asked of the session, not assumed to be 10, and checks near the end are written relative
        // to it. The lower bound makes sure the fixed positions used below, up to 6 s, lie on the
        // timeline.
        length = session.timelineLength();
        ASSERT_GT(length, 9.5);
        editing = std::make_unique<SegmentEditing>(session);
    }

    // Segments at these spans, as one edit that is not on the undo stack.
    void setSegments(const std::vector<Segment>& segments)
    {
        // Starts from the present choices so that only the segments change. It goes through the
        // session and not through the editing object, which has to pick up the new list by itself.
        ProjectChoices c = session.choices();
        c.segments = segments;
        session.edit(QStringLiteral("Set Up"), c);
        // With the stack emptied, edits() counts from 0 for the command under test.
        session.undoStack()->clear();
    }
    // The list as stored in the session. During a drag it differs from the editing object's
    // segments(), which already shows the moved one.
    std::vector<Segment> segments() const { return session.choices().segments; }
    // The count includes commands that have been undone, so it says how many edits were made only
    // as long as nothing was undone.
    int edits() const { return session.undoStack()->count(); }
    QString lastEdit() const { return session.undoStack()->undoText(); }

    static inline testsupport::TempDir* folder = nullptr;
    static inline std::vector<std::string> movies;
    // Declared before the editing object that works on it, so it is destroyed after it.
    ProjectSession session{SessionServices::own()};
    std::unique_ptr<SegmentEditing> editing;
    double length = 0;
};

// A half-speed segment, which takes twice its span in the result: 2 s become 4 s.
Segment slow(double start, double end)
{
    return Segment::speed({start, end}, {0.5f, "x1/2"});
}

} // namespace

TEST_F(SegmentEditingTest, AddsAtAFreeMarkerOnlyWithTheRoomLeft)
{
    // Counts the requests to stop and show a position; adding a segment has to send one, carrying
    // the new segment's start.
    QSignalSpy shown(editing.get(), &SegmentEditing::stopAndShow);
    EXPECT_TRUE(editing->canAdd()); // an empty list
    EXPECT_FALSE(editing->hasSegments());
    editing->setMarker(1.0);
    ASSERT_TRUE(editing->addSpeedSegment());
    EXPECT_EQ(lastEdit(), "Add Speed Segment");
    ASSERT_EQ(segments().size(), 1u);
    // With no rate chosen yet a speed segment starts at x1/8, and with nothing in its way it gets
    // the full length.
    EXPECT_EQ(segments()[0], Segment::speed({1.0, 1.0 + kNew}, {0.125f, "x1/8"}));
    EXPECT_EQ(editing->current(), 0u);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_DOUBLE_EQ(shown.at(0).at(0).toDouble(), 1.0);

    // On a segment, its ends included, nothing is added.
    for (double t : {1.0, 2.0, 1.0 + kNew}) {
        // The start, a point inside and the end. The end counts as occupied, although a neighbour
        // may begin exactly there.
        SCOPED_TRACE(t);
        editing->setMarker(t);
        EXPECT_FALSE(editing->canAdd());
        EXPECT_FALSE(editing->addSpeedSegment());
        EXPECT_FALSE(editing->addReverseSegment());
    }
    EXPECT_EQ(edits(), 1);

    // Before a segment the new one ends at its start; a reverse one has the default passes.
    editing->setMarker(0.5);
    // Only 0.5 s are free before the segment at 1.0, so the new one spans 0.5 to 1.0. The list is
    // kept in order of time, which makes it index 0 and moves the older one to 1.
    ASSERT_TRUE(editing->addReverseSegment());
    EXPECT_EQ(lastEdit(), "Add Replay Segment");
    ASSERT_EQ(segments().size(), 2u);
    EXPECT_EQ(segments()[0], Segment::reverse({0.5, 1.0}));
    EXPECT_EQ(segments()[0].passes[1], (SegmentRate{0.5f, "x1/2"}));
    EXPECT_EQ(editing->current(), 0u);
    EXPECT_EQ(editing->selectedPass(), Segment::kForwardPass);

    // Near the end the segment takes what is left; at the end nothing is added.
    editing->setMarker(length - 1.0);
    // One second is left to the end, so the length is cut to that and the segment is not refused.
    ASSERT_TRUE(editing->addSpeedSegment());
    EXPECT_NEAR(segments().back().span.end, length, 1e-9);
    EXPECT_NEAR(segments().back().length(), 1.0, 1e-9);
    editing->setMarker(length);
    EXPECT_FALSE(editing->canAdd());
    // Half a frame of room is less than the shortest segment, so here adding is refused, not cut
    // down further.
    editing->setMarker(length - kFrame / 2); // less than a frame of room
    EXPECT_FALSE(editing->canAdd());
    // Two speed segments and one reverse: the refused attempts left nothing on the stack.
    EXPECT_EQ(edits(), 3);
}

TEST_F(SegmentEditingTest, TheMarkerStaysOnTheTimeline)
{
    editing->setMarker(length + 5);
    EXPECT_DOUBLE_EQ(editing->marker(), length);
    editing->setMarker(-2);
    EXPECT_DOUBLE_EQ(editing->marker(), 0.0);
    // NaN fails every comparison, so it needs care in any limiting to a range. The marker has to
    // remain at 0, where the step before put it.
    editing->setMarker(std::nan(""));
    EXPECT_DOUBLE_EQ(editing->marker(), 0.0);
}

TEST_F(SegmentEditingTest, DeletingSelectsTheNearerNeighbour)
{
    struct Case {
        const char* name;
        std::vector<Segment> list;
        size_t removed;
        std::optional<size_t> selected; // index after the removal
    };
    // The gaps on both sides of the removed segment decide. In the first case they are 1 s before
    // and 0.5 s after, so the later one wins and has index 1 once the list has closed up; in the
    // second they are 0.2 s and 1 s, so the earlier one wins at index 0.
    const Case cases[] = {
        {"nearer after", {slow(0, 1), slow(2, 3), slow(3.5, 4)}, 1, 1},
        {"nearer before", {slow(0, 1.8), slow(2, 3), slow(4, 5)}, 1, 0},
        {"equal gaps: the earlier", {slow(0, 1), slow(2, 3), slow(4, 5)}, 1, 0},
        {"only one left", {slow(0, 1), slow(2, 3)}, 0, 0},
        {"the last one", {slow(2, 3)}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSegments(c.list);
        editing->select(c.removed);
        ASSERT_TRUE(editing->deleteSegment());
        EXPECT_EQ(lastEdit(), "Delete Segment");
        EXPECT_EQ(segments().size(), c.list.size() - 1);
        EXPECT_EQ(editing->current(), c.selected);
        if (c.selected) {
            // The marker goes to the start of the segment now selected. With none left there is no
            // position to check.
            EXPECT_DOUBLE_EQ(editing->marker(), segments()[*c.selected].span.start);
        }
        EXPECT_EQ(editing->hasSegments(), c.list.size() > 1);
    }
}

TEST_F(SegmentEditingTest, EveryCommandNeedsACurrentSegment)
{
    setSegments({slow(2, 3)});
    editing->select(std::nullopt);
    EXPECT_FALSE(editing->deleteSegment());
    EXPECT_FALSE(editing->moveStartEarlier());
    EXPECT_FALSE(editing->moveStartLater());
    EXPECT_FALSE(editing->moveEndEarlier());
    EXPECT_FALSE(editing->moveEndLater());
    EXPECT_FALSE(editing->moveSegmentEarlier());
    EXPECT_FALSE(editing->moveSegmentLater());
    EXPECT_FALSE(editing->setRate({2.0f, "x2"}));
    // 2.5 lies inside the only segment and would be a valid start or end for it, so the refusal
    // can only come from nothing being selected.
    EXPECT_EQ(editing->typeStart(2.5), SegmentEditing::Entry::Refused);
    EXPECT_EQ(editing->typeEnd(2.5), SegmentEditing::Entry::Refused);
    EXPECT_FALSE(editing->beginDrag(SegmentEditing::Drag::Whole));
    EXPECT_FALSE(editing->shownRate());
    EXPECT_EQ(edits(), 0);
    EXPECT_EQ(segments(), std::vector<Segment>{slow(2, 3)});
    // An index past the list selects nothing and is not brought back to the last segment.
    editing->select(7); // off the list
    EXPECT_FALSE(editing->current());
}

TEST_F(SegmentEditingTest, OneFrameMovesStopAtTheLimits)
{
    using Move = bool (SegmentEditing::*)();
    struct Case {
        const char* name;
        std::vector<Segment> list;
        size_t current;
        Move move;
        // Where this is empty the command has to return false and leave both the span and the
        // stack unchanged.
        std::optional<Span> after; // none: refused
    };
    const double f = kFrame;
    // A move with less than a frame of room goes as far as it can: from 1 + f/2 the start reaches
    // 1. A segment of 1.5 f gives up only 0.5 f, so that one frame remains. A whole segment shifts
    // both edges by the same shortened step, f/2, and keeps its length. Only a move with no room
    // at all is refused.
    const Case cases[] = {
        {"start earlier", {slow(2, 3)}, 0, &SegmentEditing::moveStartEarlier, Span{2 - f, 3}},
        {"start earlier at 0", {slow(0, 3)}, 0, &SegmentEditing::moveStartEarlier, std::nullopt},
        {"start earlier onto the previous end",
         {slow(0, 1), slow(1 + f / 2, 3)},
         1,
         &SegmentEditing::moveStartEarlier,
         Span{1, 3}},
        {"start earlier at the previous end",
         {slow(0, 1), slow(1, 3)},
         1,
         &SegmentEditing::moveStartEarlier,
         std::nullopt},
        {"start later", {slow(2, 3)}, 0, &SegmentEditing::moveStartLater, Span{2 + f, 3}},
        {"start later on a frame-long segment", {slow(2, 2 + f)}, 0, &SegmentEditing::moveStartLater, std::nullopt},
        {"start later stops a frame before the end",
         {slow(2, 2 + 1.5 * f)},
         0,
         &SegmentEditing::moveStartLater,
         Span{2 + 0.5 * f, 2 + 1.5 * f}},
        {"end earlier", {slow(2, 3)}, 0, &SegmentEditing::moveEndEarlier, Span{2, 3 - f}},
        {"end earlier on a frame-long segment", {slow(2, 2 + f)}, 0, &SegmentEditing::moveEndEarlier, std::nullopt},
        {"end later", {slow(2, 3)}, 0, &SegmentEditing::moveEndLater, Span{2, 3 + f}},
        {"end later at the next start", {slow(2, 3), slow(3, 4)}, 0, &SegmentEditing::moveEndLater, std::nullopt},
        {"whole later", {slow(2, 3)}, 0, &SegmentEditing::moveSegmentLater, Span{2 + f, 3 + f}},
        {"whole later against the next",
         {slow(2, 3), slow(3 + f / 2, 4)},
         0,
         &SegmentEditing::moveSegmentLater,
         Span{2 + f / 2, 3 + f / 2}},
        {"whole earlier at 0", {slow(0, 1)}, 0, &SegmentEditing::moveSegmentEarlier, std::nullopt},
        {"whole earlier", {slow(2, 3)}, 0, &SegmentEditing::moveSegmentEarlier, Span{2 - f, 3 - f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSegments(c.list);
        editing->select(c.current);
        const bool moved = (editing.get()->*c.move)();
        EXPECT_EQ(moved, c.after.has_value());
        const Span span = segments()[c.current].span;
        // A refused move is compared with the span it started from.
        const Span expected = c.after.value_or(c.list[c.current].span);
        EXPECT_NEAR(span.start, expected.start, 1e-9);
        EXPECT_NEAR(span.end, expected.end, 1e-9);
        EXPECT_EQ(edits(), moved ? 1 : 0);
        if (moved) {
            EXPECT_TRUE(lastEdit() == "Move Segment Edge" || lastEdit() == "Move Segment") << lastEdit().toStdString();
        }
    }
    // The end edge stops at the timeline's end.
    setSegments({slow(length - 1, length)});
    // The segment already ends where the timeline does, so neither its end nor the whole of it has
    // room to go later.
    editing->select(0);
    EXPECT_FALSE(editing->moveEndLater());
    EXPECT_FALSE(editing->moveSegmentLater());
}

TEST_F(SegmentEditingTest, TheRateChangesTheSegmentOrTheChosenPassAndTheNextSegments)
{
    setSegments({slow(1, 3), Segment::reverse({4, 5})});
    const double before = editing->resultLength();
    // The half-speed segment replaces its 2 s by 4. The reverse one replaces its 1 s by 5: 1 s
    // forward at x1, then 2 s for each of the two passes at x1/2.
    EXPECT_NEAR(before, length - 2 + 4 - 1 + 5, 1e-9);
    editing->select(0);
    ASSERT_TRUE(editing->setRate({0.25f, "x1/4"}));
    EXPECT_EQ(lastEdit(), "Change Segment Rate");
    EXPECT_EQ(segments()[0].rate, (SegmentRate{0.25f, "x1/4"}));
    // At x1/4 the 2 s take 8 s where they took 4, so the result grows by 4.
    EXPECT_NEAR(editing->resultLength(), before + 4, 1e-9);
    EXPECT_DOUBLE_EQ(editing->marker(), 1.0);
    EXPECT_EQ(editing->shownRate()->title, "x1/4");

    // The pass selected along with the segment decides what setRate() changes: only passes[1] may
    // differ afterwards, with the passes on either side as they were.
    editing->select(1, Segment::kBackwardPass);
    EXPECT_TRUE(editing->shownRate()->backward);
    EXPECT_EQ(editing->shownRate()->title, "x1/2");
    ASSERT_TRUE(editing->setRate({2.0f, "x2"}));
    EXPECT_EQ(segments()[1].passes[0], (SegmentRate{1.0f, "x1"}));
    EXPECT_EQ(segments()[1].passes[1], (SegmentRate{2.0f, "x2"}));
    EXPECT_EQ(segments()[1].passes[2], (SegmentRate{0.5f, "x1/2"}));
    EXPECT_DOUBLE_EQ(editing->marker(), 4.0);
    // Setting the rate it already has returns false and adds nothing to the stack, so the count
    // below stays at 2.
    EXPECT_FALSE(editing->setRate({2.0f, "x2"})); // no change, no edit
    EXPECT_EQ(edits(), 2);

    // The next segments take the rate chosen last: a reverse one in all three passes.
    editing->setMarker(6);
    ASSERT_TRUE(editing->addSpeedSegment());
    EXPECT_EQ(segments()[2].rate, (SegmentRate{2.0f, "x2"}));
    editing->setMarker(0);
    ASSERT_TRUE(editing->addReverseSegment());
    const Segment added = segments()[0];
    for (const SegmentRate& pass : added.passes)
        EXPECT_EQ(pass, (SegmentRate{2.0f, "x2"}));
    // In a reverse segment the passes carry the chosen rate; its own rate field stays at x1.
    EXPECT_EQ(added.rate, (SegmentRate{1.0f, "x1"}));
}

// A typed time is taken as it is or refused, never moved to the nearest allowed one: 0.9 is
// refused here, while a drag towards the previous segment stops at its end, 1.
TEST_F(SegmentEditingTest, TypedTimesAreCheckedLikeTheOtherMoves)
{
    struct Case {
        const char* name;
        bool end;
        double typed;
        // Accepted means that the time is valid, not that something changed: typing the present
        // start or end is accepted and makes no edit.
        SegmentEditing::Entry entry;
        Span after;
    };
    using E = SegmentEditing::Entry;
    const double f = kFrame;
    // Between slow(0, 1) and slow(5, 6), the current segment spans 2 to 4.
    const Case cases[] = {
        {"start", false, 2.5, E::Accepted, {2.5, 4}},
        {"start onto the previous end", false, 1, E::Accepted, {1, 4}},
        {"start into the previous", false, 0.9, E::Refused, {2, 4}},
        {"negative start", false, -1, E::Refused, {2, 4}},
        {"start at the end", false, 4, E::Refused, {2, 4}},
        {"start past the end", false, 4.5, E::Refused, {2, 4}},
        {"start less than a frame before the end", false, 4 - f / 2, E::Refused, {2, 4}},
        {"start a frame before the end", false, 4 - f, E::Accepted, {4 - f, 4}},
        {"start as it is", false, 2, E::Accepted, {2, 4}},
        {"end", true, 3, E::Accepted, {2, 3}},
        {"end onto the next start", true, 5, E::Accepted, {2, 5}},
        {"end into the next", true, 5.5, E::Refused, {2, 4}},
        {"end at the start", true, 2, E::Refused, {2, 4}},
        {"end before the start", true, 1.5, E::Refused, {2, 4}},
        {"end as it is", true, 4, E::Accepted, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSegments({slow(0, 1), slow(2, 4), slow(5, 6)});
        editing->select(1);
        EXPECT_EQ(c.end ? editing->typeEnd(c.typed) : editing->typeStart(c.typed), c.entry);
        EXPECT_NEAR(segments()[1].span.start, c.after.start, 1e-9);
        EXPECT_NEAR(segments()[1].span.end, c.after.end, 1e-9);
        // Tells real changes from accepted times that leave the span at 2 to 4; just the former
        // must add one edit.
        const bool changed = !(c.after == Span{2, 4});
        EXPECT_EQ(edits(), changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(lastEdit(), c.end ? "Set Segment End" : "Set Segment Start");
            // The marker follows the edge that was typed, so after a new end it stands at the end
            // and not at the segment's start.
            EXPECT_DOUBLE_EQ(editing->marker(), c.end ? c.after.end : c.after.start);
        }
    }
    // The end cannot pass the timeline's end.
    setSegments({slow(length - 2, length - 1)});
    editing->select(0);
    // A time past the timeline is refused, not shortened to it; exactly its length is still
    // allowed.
    EXPECT_EQ(editing->typeEnd(length + 1), E::Refused);
    EXPECT_EQ(editing->typeEnd(length), E::Accepted);
}

TEST_F(SegmentEditingTest, ADragIsOneEditStoppedByNeighboursAndTheEnds)
{
    using D = SegmentEditing::Drag;
    struct Case {
        const char* name;
        D drag;
        // For an edge this is where the edge should go; for a whole segment it is the wanted
        // start, so 2.75 gives 2.75 to 4.75.
        std::vector<double> path; // the positions asked for, in order
        Span after;
    };
    const double f = kFrame;
    // Positions out of reach stop at the nearest allowed one. A start dragged to 9 stays one frame
    // before the end, at 4 - f. The whole segment asked to start at 8 stops when its end meets 5,
    // giving 3 to 5, and at -3 it stops at the previous end, giving 1 to 3.
    const Case cases[] = {
        {"start edge", D::StartEdge, {2.5, 2.2, 1.5}, {1.5, 4}},
        {"start edge into the previous", D::StartEdge, {1.5, 0.2}, {1, 4}},
        {"start edge past the end", D::StartEdge, {3, 9}, {4 - f, 4}},
        {"end edge past the start", D::EndEdge, {3, -2}, {2, 2 + f}},
        {"end edge into the next", D::EndEdge, {4.5, 7}, {2, 5}},
        {"whole", D::Whole, {2.5, 2.75}, {2.75, 4.75}},
        {"whole into the next", D::Whole, {3.5, 8}, {3, 5}},
        {"whole into the previous", D::Whole, {-3}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSegments({slow(0, 1), slow(2, 4), slow(5, 6)});
        editing->select(1);
        ASSERT_TRUE(editing->beginDrag(c.drag));
        for (double wanted : c.path)
            editing->dragTo(wanted);
        // Shown while dragging, not yet an edit.
        EXPECT_NEAR(editing->segments()[1].span.start, c.after.start, 1e-9);
        EXPECT_NEAR(editing->segments()[1].span.end, c.after.end, 1e-9);
        EXPECT_EQ(edits(), 0);
        // The session keeps the old span until the drag ends, so every position on the way adds up
        // to a single edit.
        EXPECT_EQ(segments()[1].span, (Span{2, 4}));
        EXPECT_TRUE(editing->endDrag());
        EXPECT_EQ(edits(), 1);
        EXPECT_EQ(lastEdit(), c.drag == D::Whole ? "Move Segment" : "Move Segment Edge");
        EXPECT_NEAR(segments()[1].span.start, c.after.start, 1e-9);
        EXPECT_NEAR(segments()[1].span.end, c.after.end, 1e-9);
    }
    // Past the timeline's end a dragged segment slides back, keeping its length.
    setSegments({slow(2, 4)});
    editing->select(0);
    ASSERT_TRUE(editing->beginDrag(D::Whole));
    // The position is the wanted start, so the end would lie at length + 5; the segment is placed
    // from length - 2 to length.
    editing->dragTo(length + 3);
    EXPECT_TRUE(editing->endDrag());
    EXPECT_NEAR(segments()[0].span.end, length, 1e-9);
    EXPECT_NEAR(segments()[0].length(), 2, 1e-9);
    // A press without a move is no edit; a cancelled drag leaves the list.
    ASSERT_TRUE(editing->beginDrag(D::StartEdge));
    // The return value says whether an edit was made, and without a dragTo() there was none.
    EXPECT_FALSE(editing->endDrag());
    ASSERT_TRUE(editing->beginDrag(D::StartEdge));
    editing->dragTo(1);
    editing->cancelDrag();
    // Back to the start the slide above gave it. The one edit counted below is that slide; the
    // cancelled drag added nothing.
    EXPECT_NEAR(editing->segments()[0].span.start, length - 2, 1e-9);
    EXPECT_EQ(edits(), 1);
}

TEST_F(SegmentEditingTest, UndoAndRedoGiveBackEveryStepExactly)
{
    // Index 0 is the list before any command, so steps[i] is the list after i commands and undoing
    // command i has to give steps[i - 1].
    std::vector<std::vector<Segment>> steps{segments()};
    // A failed assertion leaves only this lambda, not the test, and then no list is recorded.
    auto step = [&](const std::function<bool()>& command) {
        ASSERT_TRUE(command());
        steps.push_back(segments());
    };
    step([&] {
        editing->setMarker(1);
        return editing->addSpeedSegment();
    });
    step([&] {
        editing->setMarker(5);
        return editing->addReverseSegment();
    });
    // Works on the reverse segment just added, since adding a segment also makes it the current
    // one.
    step([&] { return editing->moveEndLater(); });
    step([&] {
        editing->select(1, Segment::kBackwardPass);
        return editing->setRate({0.25f, "x1/4"});
    });
    // Two positions in one drag, recorded as one step: a single undo has to return to the place
    // before the drag, not to 0.4.
    step([&] {
        editing->select(0);
        editing->beginDrag(SegmentEditing::Drag::Whole);
        editing->dragTo(0.4);
        editing->dragTo(0.6);
        return editing->endDrag();
    });
    // The segment selected for the drag is still current, so this and the next move act on it too.
    step([&] { return editing->typeEnd(2.5) == SegmentEditing::Entry::Accepted; });
    step([&] { return editing->moveSegmentLater(); });
    step([&] {
        editing->select(1);
        return editing->deleteSegment();
    });
    // Each command must have made exactly one edit; otherwise the undo count and the recorded
    // lists would run out of step below.
    ASSERT_EQ(edits(), int(steps.size()) - 1);
    for (size_t i = steps.size() - 1; i > 0; --i) {
        session.undoStack()->undo();
        EXPECT_EQ(segments(), steps[i - 1]) << "undo to step " << i - 1;
        // The editing object is checked as well as the session, since it has to follow changes
        // that come from the stack and not from its own commands.
        EXPECT_EQ(editing->segments(), steps[i - 1]);
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        session.undoStack()->redo();
        EXPECT_EQ(segments(), steps[i]) << "redo to step " << i;
        EXPECT_EQ(editing->segments(), steps[i]);
    }
    // The segment an undo brings back or changes is the current one.
    session.undoStack()->undo(); // the deletion
    ASSERT_TRUE(editing->current());
    EXPECT_EQ(editing->segments()[*editing->current()], steps[7][1]);
    session.undoStack()->undo(); // the move
    ASSERT_TRUE(editing->current());
    // The undone move belonged to the first segment, so the selection has to go from the restored
    // segment to that one.
    EXPECT_EQ(editing->segments()[*editing->current()], steps[6][0]);
}
