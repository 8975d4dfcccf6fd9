/*
 * Connects the timeline and the segment panel to the session's SegmentEditing and to the preview.
 * Input from the buttons, the rate lists and the timecode fields passes mayEdit before it becomes
 * a SegmentEditing call, and the outcome comes back through that object's segmentsShown and
 * stopAndShow signals. showSegments then reads the current state and sets the panel, the rate menu
 * and the timeline from it, so a handler does not update single controls. Marker gestures go to
 * the preview instead: a press pauses it, and a release seeks and restarts it if it was playing.
 */
#include "app/segments/SegmentPart.h"

#include "app/segments/SegmentPanel.h"
#include "app/segments/TimecodeField.h"
#include "app/timeline/TimelineView.h"
#include "app/views/ImageButton.h"
#include "common/CommonUtility.h"
#include "session/ProjectSession.h"
#include "session/SegmentEditing.h"
#include "session/SessionPreview.h"
#include "timeline/RateTable.h"

#include "common/Localization.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

namespace orbalo {

using segmentbuttons::Id;

// editing_ must stay declared before timeline_ in the class, since members are initialised in that
// order and the timeline's constructor is given *editing_. The timeline and the panel are children
// of the parent widget, not of this object.
SegmentPart::SegmentPart(ProjectSession& session, SessionPreview& preview, QWidget* parent)
    : QObject(parent)
    , session_(session)
    , preview_(preview)
    , editing_(std::make_unique<SegmentEditing>(session))
    , timeline_(new TimelineView(*editing_, parent))
    , panel_(new SegmentPanel(parent))
{
    const segmentbuttons::RateList rates = segmentbuttons::rateListForVersion(CommonUtility::getOSVersion());
    panel_->setRateList(rates);
    // The initial rate is a label such as "x1/2"; the table supplies the number that belongs to
    // it. Without a matching row the default rate of SegmentEditing is left as it is.
    if (const auto rate = speedrates::forLabel(rates.initial))
        editing_->setDefaultRate({rate->rate, rate->label});
    connect(panel_, &SegmentPanel::buttonTriggered, this, [this](Id id) { buttonTriggered(int(id)); });
    connect(panel_, &SegmentPanel::rateChosen, this, &SegmentPart::rateChosen);
    connect(panel_->inSlowView(), &TimecodeField::entered, this,
            [this](const Timecode& code) { timeEntered(false, code); });
    connect(panel_->outSlowView(), &TimecodeField::entered, this,
            [this](const Timecode& code) { timeEntered(true, code); });
    connect(editing_.get(), &SegmentEditing::segmentsShown, this, &SegmentPart::showSegments);
    connect(editing_.get(), &SegmentEditing::stopAndShow, this, &SegmentPart::stopAndShow);
    connect(timeline_, &TimelineView::markerPressed, this, &SegmentPart::markerPressed);
    connect(timeline_, &TimelineView::markerDragged, this, [this](double time) {
        preview_.seek(time);
        showSegments();
    });
    connect(timeline_, &TimelineView::markerReleased, this, &SegmentPart::markerReleased);
    connect(timeline_, &TimelineView::segmentPressed, this, &SegmentPart::showSegments);
    connect(&preview_, &SessionPreview::timeChanged, this, [this](double time) {
        // While a segment is dragged the marker shows the dragged edge.
        if (editing_->isDragging())
            return;
        // The marker is set before showSegments, so that the panel is filled from the state at the
        // new time and not at the previous one.
        editing_->setMarker(time);
        timeline_->update();
        showSegments();
    });
    // Nothing to point at without movies.
    auto showMoviesOpen = [this] {
        timeline_->setEnabled(preview_.tileCount() > 0);
        showSegments();
    };
    connect(&preview_, &SessionPreview::tilesChanged, this, showMoviesOpen);
    // Sets the state for the tiles already present, as tilesChanged only reports later changes.
    showMoviesOpen();
}

// Defined here because the header only declares SegmentEditing, and unique_ptr needs the complete
// type to delete it.
SegmentPart::~SegmentPart() = default;

bool SegmentPart::mayEdit() const
{
    // A modal window (an export, a question) has the keyboard and the pointer.
    return !QApplication::activeModalWidget() && session_.movieCount() > 0;
}

bool SegmentPart::moveStartEarlier()
{
    // Like the five moves below, this goes through perform, so that the keyboard and the arrow
    // buttons obey the same mayEdit check and give the same answer.
    return perform(Command::StartEdgeEarlier);
}

bool SegmentPart::moveStartLater()
{
    return perform(Command::StartEdgeLater);
}

bool SegmentPart::moveEndEarlier()
{
    return perform(Command::EndEdgeEarlier);
}

bool SegmentPart::moveEndLater()
{
    return perform(Command::EndEdgeLater);
}

bool SegmentPart::moveSegmentEarlier()
{
    return perform(Command::SegmentEarlier);
}

bool SegmentPart::moveSegmentLater()
{
    return perform(Command::SegmentLater);
}

bool SegmentPart::perform(Command command)
{
    // A refused command answers false, just like one that had nothing to do, so callers cannot
    // tell the two apart.
    if (!mayEdit())
        return false;
    SegmentEditing& e = *editing_;
    switch (command) {
    case Command::AddSpeedSegment: return e.addSpeedSegment();
    case Command::AddReverseSegment: return e.addReverseSegment();
    case Command::DeleteSegment: return e.deleteSegment();
    case Command::StartEdgeEarlier: return e.moveStartEarlier();
    case Command::StartEdgeLater: return e.moveStartLater();
    case Command::EndEdgeEarlier: return e.moveEndEarlier();
    case Command::EndEdgeLater: return e.moveEndLater();
    case Command::SegmentEarlier: return e.moveSegmentEarlier();
    case Command::SegmentLater: return e.moveSegmentLater();
    default: return false;
    }
}

bool SegmentPart::roomForSegment() const
{
    return editing_->canAdd();
}

bool SegmentPart::hasCurrentSegment() const
{
    return editing_->currentSegment() != nullptr;
}

void SegmentPart::buttonTriggered(int which)
{
    // The answer of perform is dropped here, since a button has nobody to pass it on to. Id::Rate
    // is no command: it only opens the list, and the choice arrives later in rateChosen.
    switch (Id(which)) {
    case Id::AddSlow: perform(Command::AddSpeedSegment); break;
    case Id::PlayBack: perform(Command::AddReverseSegment); break;
    case Id::Delete: perform(Command::DeleteSegment); break;
    case Id::InLeft: perform(Command::StartEdgeEarlier); break;
    case Id::InRight: perform(Command::StartEdgeLater); break;
    case Id::OutLeft: perform(Command::EndEdgeEarlier); break;
    case Id::OutRight: perform(Command::EndEdgeLater); break;
    case Id::Rate:
        if (mayEdit())
            panel_->openRateList();
        break;
    }
}

void SegmentPart::rateChosen(const QString& caption)
{
    // Checked again although the list was opened under the same check, because the rate menu also
    // comes here directly.
    if (!mayEdit())
        return;
    // The popup and the menu both pass captions copied from this table, so a plain comparison
    // finds the row. SegmentEditing is given the label instead, the form that showSegments looks
    // up again with forLabel.
    for (const SpeedRate& rate : speedrates::table())
        if (caption == QLatin1String(rate.caption)) {
            editing_->setRate({rate.rate, rate.label});
            return;
        }
}

void SegmentPart::timeEntered(bool end, const Timecode& typed)
{
    // The field has already taken the typed time as its value when this runs. That is why
    // showSegments follows even if mayEdit refuses: without it the field would go on showing a
    // time that no segment has.
    const double time = timecode::toSeconds(typed);
    if (mayEdit())
        end ? editing_->typeEnd(time) : editing_->typeStart(time);
    // Accepted, the field shows the edge where it went; refused, the edge as it was.
    showSegments();
}

void SegmentPart::stopAndShow(double time)
{
    // Paused before the seek, so that playback does not run on from the time to be shown.
    preview_.pause();
    preview_.seek(time);
    showSegments();
}

void SegmentPart::markerPressed()
{
    // Must be read before pause(), which ends playback and calls off a waiting restart. The
    // waiting restart counts as playing, so pressing the marker again during the delay after a
    // release still leads to playback in the end.
    playedAtPress_ = preview_.isPlaying() || preview_.restartPending();
    preview_.pause();
}

void SegmentPart::markerReleased(double time)
{
    preview_.seek(time);
    if (playedAtPress_)
        preview_.restartAfterDelay();
    // Cleared so that the answer of one press does not carry over to a later release.
    playedAtPress_ = false;
}

void SegmentPart::addRateMenu(QMenu* segmentMenu)
{
    // To be called after the panel has its rate list, since the captions are copied now and later
    // changes to the list do not reach the menu. A second call would leave rateMenu_ pointing at
    // the newer submenu only.
    QMenu* rates = segmentMenu->addMenu(localizedText("SEGMENT_RATE_MENU"));
    rateMenu_ = rates->menuAction();
    auto* group = new QActionGroup(rates);
    for (const QString& caption : panel_->rateList()) {
        QAction* a = rates->addAction(caption);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, caption] { rateChosen(caption); });
        rateItems_.push_back(a);
    }
    // Gives the new items their check mark and the submenu its enabled state at once, instead of
    // at the next change.
    showSegments();
}

void SegmentPart::showSegments()
{
    // Null when there is no current segment; the controls that act on a segment are then disabled
    // and the fields and the rate cleared.
    const Segment* c = editing_->currentSegment();
    const bool open = session_.movieCount() > 0;
    panel_->setAddEnabled(open && editing_->canAdd());
    panel_->setSegmentControlsEnabled(open && c);
    if (rateMenu_)
        rateMenu_->setEnabled(open && c);
    const auto shown = editing_->shownRate();
    const auto rate = shown ? speedrates::forLabel(shown->title) : std::nullopt;
    // setChecked sends toggled but not triggered, so moving the check mark does not call
    // rateChosen. With no known rate every item is unchecked.
    for (QAction* a : rateItems_)
        a->setChecked(rate && a->text() == QLatin1String(rate->caption));
    if (c) {
        panel_->inSlowView()->setValue(timecode::fromSeconds(c->span.start));
        panel_->outSlowView()->setValue(timecode::fromSeconds(c->span.end));
        // Dereferenced without a test, so shownRate() has to hold a value whenever there is a
        // current segment.
        const auto rate = editing_->shownRate();
        panel_->showRate(QString::fromStdString(rate->title), rate->backward);
    } else {
        panel_->inSlowView()->setValue({});
        panel_->outSlowView()->setValue({});
        panel_->showRate(QString(), false);
    }
    timeline_->update();
    emit segmentsShown();
}

} // namespace orbalo
