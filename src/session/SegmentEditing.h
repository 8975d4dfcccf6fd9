#pragma once
// The editing of the speed and reverse segments on the session: the current
// segment (and, in a reverse segment, the chosen pass), the marker, and every
// command of the segment panel, the timeline and the keyboard: adding,
// deleting, the edge and whole-segment moves by one frame, the rate, typed
// times and drags. Each command that changes the segments is one undoable edit
// of the session, named for what it does; a drag is one edit when it ends.
//
// The object knows nothing of windows or players: it tells through
// stopAndShow() where the preview should stop after a command, and its owner
// gives it the marker's time as the preview reports it.
#include "session/ProjectChoices.h"
#include "timeline/Segment.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace orbalo {

class ProjectSession;

class SegmentEditing : public QObject {
    Q_OBJECT
public:
    // The step of the edge and whole-segment moves: one frame at 30 frames per second.
    static constexpr double kStep = 1.0 / 30.0;

    explicit SegmentEditing(ProjectSession& session, QObject* parent = nullptr);

    // The segments as shown: during a drag the dragged ones, else the session's.
    const std::vector<Segment>& segments() const;
    double timelineLength() const;
    // The length of the edited result for the segments shown.
    double resultLength() const;

    // The marker, in timeline seconds: kept within the timeline.
    double marker() const { return marker_; }
    void setMarker(double time);

    // The current segment: its index in segments(), none when there is none.
    std::optional<size_t> current() const { return current_; }
    const Segment* currentSegment() const;
    // The pass of a reverse current segment that the rate list changes.
    Segment::Pass selectedPass() const { return pass_; }
    // Makes a segment the current one (a reverse one with the pass given);
    // the marker does not move. An index off the list clears the choice.
    void select(std::optional<size_t> index, Segment::Pass pass = Segment::kForwardPass);

    // What the rate button shows for the current segment: the rate's title and
    // whether it is the backward pass of a reverse segment. None without one.
    struct ShownRate {
        std::string title;
        bool backward = false;
    };
    std::optional<ShownRate> shownRate() const;

    // The add buttons act: the marker lies in no segment (its ends included),
    // before the timeline's end, with room for a segment ahead.
    bool canAdd() const;
    bool hasSegments() const { return !segments().empty(); }

    // The rate a new speed segment gets until a rate is chosen in the list.
    void setDefaultRate(const SegmentRate& rate) { defaultRate_ = rate; }
    // The rate the next added segment gets: the last chosen, else the default.
    SegmentRate nextRate() const { return chosenRate_ ? *chosenRate_ : defaultRate_; }

    // The commands; each answers whether it changed the segments.
    bool addSpeedSegment();
    bool addReverseSegment();
    bool deleteSegment();
    // The current segment's start or end edge one step earlier or later.
    bool moveStartEarlier();
    bool moveStartLater();
    bool moveEndEarlier();
    bool moveEndLater();
    // The whole current segment one step earlier or later (its length kept).
    bool moveSegmentEarlier();
    bool moveSegmentLater();
    // The rate of the current speed segment, or of the chosen pass of a
    // reverse one; it also becomes the rate of the next added segments.
    bool setRate(const SegmentRate& rate);

    // A typed start or end time of the current segment. Refused (the field
    // shows the edge again) without a current segment, before 0, past the
    // timeline's end, into a neighbour, or when the segment would be shorter
    // than one frame; a time equal to the edge is accepted without an edit.
    enum class Entry { Accepted, Refused };
    Entry typeStart(double time);
    Entry typeEnd(double time);

    // A drag of the current segment's start edge, end edge or the whole segment.
    enum class Drag { StartEdge, EndEdge, Whole };
    // False without a current segment.
    bool beginDrag(Drag drag);
    // The edge (or the segment's start) asked for: it goes as near as the rules allow.
    void dragTo(double wanted);
    // The drag as one edit; answers whether it changed the segments.
    bool endDrag();
    void cancelDrag();
    bool isDragging() const { return draft_.has_value(); }
    // The value of what is dragged when the drag began.
    double dragOrigin() const { return dragOrigin_; }

signals:
    // The segments shown, the current segment or its pass changed: redraw.
    void segmentsShown();
    // A command or a drag acted: the preview stops and shows this time, which
    // is the marker's from now on.
    void stopAndShow(double time);

private:
    bool commit(const QString& name, std::vector<Segment> after, std::optional<size_t> newCurrent);
    bool nudgeEdge(bool start, double delta);
    Entry typeEdge(bool start, double time);
    bool nudgeSegment(double delta);
    bool add(Segment segment);
    void sessionChanged(ProjectChanges what);
    void rememberCurrent();

    ProjectSession& session_;
    std::vector<Segment> shown_; // the session's segments, as values
    std::optional<std::vector<Segment>> draft_;
    Drag drag_ = Drag::Whole;
    double dragOrigin_ = 0;
    std::optional<size_t> current_;
    std::optional<Span> currentSpan_; // to find the current segment again after an undo
    Segment::Pass pass_ = Segment::kForwardPass;
    double marker_ = 0;
    SegmentRate defaultRate_{0.125f, "x1/8"};
    std::optional<SegmentRate> chosenRate_;
    bool applying_ = false;
};

} // namespace orbalo
