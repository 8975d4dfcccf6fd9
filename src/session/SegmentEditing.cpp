/*
 * Turns segment commands into complete new segment lists and hands each one to the session as a
 * single edit. A command copies shown_, changes the copy within the limits that segmentrules gives
 * and passes it to commit(), which calls the session's edit() and reads the accepted list back
 * into shown_. A drag changes draft_ instead and reaches commit() only in endDrag(); while a draft
 * exists, the other commands leave the segments alone. Changes made elsewhere, such as an undo,
 * arrive through sessionChanged(), which looks for the current segment again by value or by span.
 */
#include "session/SegmentEditing.h"

#include "common/Localization.h"

#include "session/ProjectSession.h"
#include "timeline/SegmentRules.h"
#include "timeline/SpeedMap.h"

#include <algorithm>
#include <cmath>

namespace orbalo {

using segmentrules::Edge;

namespace {

// Times that differ by less than this are the same position.
constexpr double kSame = 1e-9;

// Edges come from sums such as start + kStep, so an exact comparison could take a rounding
// difference for a move.
bool same(double a, double b)
{
    return std::abs(a - b) < kSame;
}

} // namespace

SegmentEditing::SegmentEditing(ProjectSession& session, QObject* parent) : QObject(parent), session_(session)
{
    // The signal tells only of later changes, so the list the session already holds is copied
    // here.
    shown_ = session_.choices().segments;
    connect(&session_, &ProjectSession::changed, this, &SegmentEditing::sessionChanged);
}

const std::vector<Segment>& SegmentEditing::segments() const
{
    // Everything that reads through here, such as currentSegment() and resultLength(), follows the
    // dragged positions while a draft exists.
    return draft_ ? *draft_ : shown_;
}

double SegmentEditing::timelineLength() const
{
    const double length = session_.timelineLength();
    // An unusable length becomes 0, which keeps the upper bound of the clamp in setMarker() from
    // falling below its lower one.
    return std::isfinite(length) && length > 0 ? length : 0.0;
}

double SegmentEditing::resultLength() const
{
    return timeline::SpeedMap(segments(), timelineLength()).resultLength();
}

void SegmentEditing::setMarker(double time)
{
    // std::clamp would hand a NaN straight back, so a time that is not finite goes to 0 instead.
    marker_ = std::isfinite(time) ? std::clamp(time, 0.0, timelineLength()) : 0.0;
}

const Segment* SegmentEditing::currentSegment() const
{
    // The pointer leads into shown_ or draft_. It must be fetched again after commit() or after
    // the draft is dropped, because both replace the list behind it.
    return current_ && *current_ < segments().size() ? &segments()[*current_] : nullptr;
}

void SegmentEditing::select(std::optional<size_t> index, Segment::Pass pass)
{
    current_ = index && *index < segments().size() ? index : std::nullopt;
    pass_ = pass;
    rememberCurrent();
    emit segmentsShown();
}

void SegmentEditing::rememberCurrent()
{
    // The span is kept as a value because after an undo the same index may belong to another
    // segment.
    currentSpan_ = currentSegment() ? std::optional<Span>(currentSegment()->span) : std::nullopt;
}

std::optional<SegmentEditing::ShownRate> SegmentEditing::shownRate() const
{
    const Segment* c = currentSegment();
    if (!c)
        return std::nullopt;
    if (!c->isReverse())
        return ShownRate{c->rate.title, false};
    return ShownRate{c->passes[pass_].title, pass_ == Segment::kBackwardPass};
}

bool SegmentEditing::canAdd() const
{
    // Both ends count as inside: with a segment from 2 to 4, a marker at exactly 4 refuses the
    // add.
    for (const Segment& s : segments())
        if (s.span.start <= marker_ && marker_ <= s.span.end)
            return false;
    return segmentrules::newSegmentSpan(segments(), marker_, timelineLength()).has_value();
}

// Makes newCurrent current and redraws even when nothing changed, so a caller can pass current_ to
// keep the selection. A list that breaks the rules or equals the session's makes no edit and
// answers false.
bool SegmentEditing::commit(const QString& name, std::vector<Segment> after, std::optional<size_t> newCurrent)
{
    ProjectChoices choices = session_.choices();
    // Every command keeps to the rules; a list that breaks them is no edit.
    const bool usable =
        !segmentrules::listProblem(after, timelineLength()) && !segmentrules::firstOutOfOrder(after);
    const bool changes = usable && choices.segments != after;
    if (changes) {
        choices.segments = std::move(after);
        // Pushing the edit applies it at once and emits changed() before edit() returns. The flag
        // makes sessionChanged() ignore that signal, so newCurrent decides the selection and not
        // the search meant for an undo.
        applying_ = true;
        session_.edit(name, choices);
        applying_ = false;
        shown_ = session_.choices().segments;
    }
    // newCurrent was picked for the list in after, which may not have been taken, so it is checked
    // against the list now in force.
    current_ = newCurrent && *newCurrent < shown_.size() ? newCurrent : std::nullopt;
    rememberCurrent();
    emit segmentsShown();
    return changes;
}

bool SegmentEditing::add(Segment segment)
{
    if (draft_ || !canAdd())
        return false;
    // canAdd() has just got a span from the same arguments, since without a draft segments() is
    // shown_, so the optional holds a value.
    const std::optional<Span> span = segmentrules::newSegmentSpan(shown_, marker_, timelineLength());
    segment.span = *span;
    std::vector<Segment> after = shown_;
    // Asked before the segment is moved into the list, because the name of the edit depends on it.
    const bool reverse = segment.isReverse();
    const size_t index = segmentrules::insertSorted(after, std::move(segment));
    pass_ = Segment::kForwardPass;
    if (!commit(reverse ? UiText::tr("Add Replay Segment") : UiText::tr("Add Speed Segment"), std::move(after),
                index))
        return false;
    marker_ = span->start;
    emit stopAndShow(marker_);
    return true;
}

bool SegmentEditing::addSpeedSegment()
{
    return add(Segment::speed({}, nextRate()));
}

bool SegmentEditing::addReverseSegment()
{
    Segment segment = Segment::reverse({});
    // Until a rate is chosen, the passes keep the rates that Segment::reverse() gives them;
    // defaultRate_ serves speed segments only.
    if (chosenRate_)
        segment.passes.fill(*chosenRate_);
    return add(std::move(segment));
}

bool SegmentEditing::deleteSegment()
{
    if (draft_ || !currentSegment())
        return false;
    std::vector<Segment> after = shown_;
    // Copied before the erase, as the neighbour is searched for from the place the segment had.
    const Span removed = after[*current_].span;
    after.erase(after.begin() + std::ptrdiff_t(*current_));
    const std::optional<size_t> neighbour = segmentrules::nearestSegment(after, removed);
    pass_ = Segment::kForwardPass;
    commit(UiText::tr("Delete Segment"), std::move(after), neighbour);
    // The marker goes to the neighbour's start. When the last segment is deleted there is none,
    // and the marker stays where it was.
    if (const Segment* c = currentSegment())
        marker_ = c->span.start;
    emit stopAndShow(marker_);
    return true;
}

bool SegmentEditing::nudgeEdge(bool start, double delta)
{
    const Segment* c = currentSegment();
    if (draft_ || !c)
        return false;
    const Edge edge = start ? Edge::Start : Edge::End;
    const double from = start ? c->span.start : c->span.end;
    // The wanted place is only a request. If an end at 2.0 asks for 2.0333 and the answer is 2.0,
    // there is no edit and the marker stays.
    const double to = segmentrules::edgePosition(shown_, *current_, edge, from + delta, timelineLength());
    if (same(from, to))
        return false;
    std::vector<Segment> after = shown_;
    (start ? after[*current_].span.start : after[*current_].span.end) = to;
    commit(UiText::tr("Move Segment Edge"), std::move(after), current_);
    marker_ = to;
    emit stopAndShow(marker_);
    return true;
}

bool SegmentEditing::moveStartEarlier()
{
    return nudgeEdge(true, -kStep);
}

bool SegmentEditing::moveStartLater()
{
    return nudgeEdge(true, kStep);
}

bool SegmentEditing::moveEndEarlier()
{
    return nudgeEdge(false, -kStep);
}

bool SegmentEditing::moveEndLater()
{
    return nudgeEdge(false, kStep);
}

bool SegmentEditing::nudgeSegment(double delta)
{
    const Segment* c = currentSegment();
    if (draft_ || !c)
        return false;
    const double to = segmentrules::movedStart(shown_, *current_, c->span.start + delta, timelineLength());
    if (same(c->span.start, to))
        return false;
    std::vector<Segment> after = shown_;
    Span& span = after[*current_].span;
    // The old length is read before the assignment: a segment from 3 to 5 moved to 2.5 ends at
    // 4.5.
    span = {to, to + span.length()};
    commit(UiText::tr("Move Segment"), std::move(after), current_);
    marker_ = to;
    emit stopAndShow(marker_);
    return true;
}

bool SegmentEditing::moveSegmentEarlier()
{
    return nudgeSegment(-kStep);
}

bool SegmentEditing::moveSegmentLater()
{
    return nudgeSegment(kStep);
}

bool SegmentEditing::setRate(const SegmentRate& rate)
{
    // Remembered before the checks, so a rate chosen without a current segment still serves the
    // next one added.
    chosenRate_ = rate;
    const Segment* c = currentSegment();
    if (draft_ || !c)
        return false;
    std::vector<Segment> after = shown_;
    Segment& s = after[*current_];
    (s.isReverse() ? s.passes[pass_] : s.rate) = rate;
    const bool changed = commit(UiText::tr("Change Segment Rate"), std::move(after), current_);
    marker_ = currentSegment()->span.start;
    emit stopAndShow(marker_);
    return changed;
}

SegmentEditing::Entry SegmentEditing::typeEdge(bool start, double time)
{
    const Segment* c = currentSegment();
    if (draft_ || !c || !std::isfinite(time))
        return Entry::Refused;
    const Span range = segmentrules::edgeRange(shown_, *current_, start ? Edge::Start : Edge::End, timelineLength());
    // The tolerance accepts a time that misses the limit by rounding, and the clamp below brings
    // it back: with a limit of 4, a typed 4.0000000005 becomes 4.
    if (time < range.start - kSame || time > range.end + kSame)
        return Entry::Refused;
    const double edge = start ? c->span.start : c->span.end;
    if (!same(time, edge)) {
        std::vector<Segment> after = shown_;
        (start ? after[*current_].span.start : after[*current_].span.end) = std::clamp(time, range.start, range.end);
        commit(start ? UiText::tr("Set Segment Start") : UiText::tr("Set Segment End"), std::move(after),
               current_);
    }
    // Read through currentSegment() again, because commit() may have replaced the list that c
    // points into.
    marker_ = start ? currentSegment()->span.start : currentSegment()->span.end;
    emit stopAndShow(marker_);
    return Entry::Accepted;
}

SegmentEditing::Entry SegmentEditing::typeStart(double time)
{
    return typeEdge(true, time);
}

SegmentEditing::Entry SegmentEditing::typeEnd(double time)
{
    return typeEdge(false, time);
}

bool SegmentEditing::beginDrag(Drag drag)
{
    const Segment* c = currentSegment();
    if (draft_ || !c)
        return false;
    drag_ = drag;
    // For a whole segment the origin is its start, the same quantity that dragTo() takes.
    dragOrigin_ = drag == Drag::EndEdge ? c->span.end : c->span.start;
    draft_ = shown_;
    return true;
}

void SegmentEditing::dragTo(double wanted)
{
    if (!draft_ || !current_ || !std::isfinite(wanted))
        return;
    // Positions are computed from shown_, the list as it was when the drag began, and not from the
    // draft. Each call therefore stands alone, and neither a limit met earlier nor rounding
    // carries over to the next.
    const size_t i = *current_;
    Span& span = (*draft_)[i].span;
    const double length = timelineLength();
    double shownTime = 0;
    switch (drag_) {
    case Drag::StartEdge:
        span.start = shownTime = segmentrules::edgePosition(shown_, i, Edge::Start, wanted, length);
        break;
    case Drag::EndEdge: span.end = shownTime = segmentrules::edgePosition(shown_, i, Edge::End, wanted, length); break;
    case Drag::Whole: {
        const double start = segmentrules::movedStart(shown_, i, wanted, length);
        span = {start, start + shown_[i].span.length()};
        shownTime = start;
        break;
    }
    }
    emit segmentsShown();
    marker_ = shownTime;
    emit stopAndShow(shownTime);
}

bool SegmentEditing::endDrag()
{
    if (!draft_)
        return false;
    // The draft is dropped before commit(), whose segmentsShown() signal must find segments()
    // reading shown_ again and not the emptied draft.
    std::vector<Segment> after = std::move(*draft_);
    draft_.reset();
    // Indexed by the value of drag_, so the names must stay in the order of the Drag enumerators.
    const QString names[] = {UiText::tr("Move Segment Edge"), UiText::tr("Move Segment Edge"),
                                    UiText::tr("Move Segment")};
    const bool changed = commit(names[int(drag_)], std::move(after), current_);
    // Letting go of a segment shows its start; an edge stays shown where it was let go.
    if (drag_ == Drag::Whole && currentSegment()) {
        marker_ = currentSegment()->span.start;
        emit stopAndShow(marker_);
    }
    return changed;
}

void SegmentEditing::cancelDrag()
{
    if (!draft_)
        return;
    // The drag never touched shown_, so dropping the draft brings the old positions back.
    draft_.reset();
    emit segmentsShown();
}

void SegmentEditing::sessionChanged(ProjectChanges what)
{
    if (applying_)
        return;
    // With other movies nothing carries over, not even the chosen rate, so the next speed segment
    // gets defaultRate_ again.
    if (what & ProjectChange::Movies) {
        draft_.reset();
        shown_ = session_.choices().segments;
        current_.reset();
        currentSpan_.reset();
        pass_ = Segment::kForwardPass;
        chosenRate_.reset();
        marker_ = 0;
        emit segmentsShown();
        return;
    }
    if (!(what & (ProjectChange::Segments | ProjectChange::StartPoints)))
        return;
    // An undo, a redo or a shorter timeline: the segment it brought back or
    // changed becomes current, else the current one stays when it is still
    // there, or the one that took its place.
    draft_.reset();
    // The old list is kept to find what is new. If 1 to 2 and 5 to 6 become 1 to 2 and 5 to 7, the
    // second is not in the old list and becomes current.
    const std::vector<Segment> before = std::move(shown_);
    shown_ = session_.choices().segments;
    current_.reset();
    for (size_t i = 0; i < shown_.size() && !current_; ++i)
        if (std::find(before.begin(), before.end(), shown_[i]) == before.end())
            current_ = i;
    // Reached when every segment was there before, as after undoing an add. An equal span wins at
    // once, else the largest overlap. Since best starts at 0, a segment that only touches the old
    // span does not count.
    if (!current_ && currentSpan_) {
        double best = 0;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const Span& s = shown_[i].span;
            if (s == *currentSpan_) {
                current_ = i;
                break;
            }
            const double overlap = std::min(s.end, currentSpan_->end) - std::max(s.start, currentSpan_->start);
            if (overlap > best) {
                best = overlap;
                current_ = i;
            }
        }
    }
    if (!currentSegment() || !currentSegment()->isReverse())
        pass_ = Segment::kForwardPass;
    rememberCurrent();
    // Clamps the marker to a timeline that may have become shorter: 12 on a timeline of 10 becomes
    // 10.
    setMarker(marker_);
    emit segmentsShown();
}

} // namespace orbalo
