#pragma once
// The segment editing's part of the window: the timeline and the segment
// panel under the players, connected to the session's segment editing and its
// preview. Buttons, the rate list, the timecode fields, the timeline's
// gestures and the keyboard's segment moves become SegmentEditing commands;
// a command that acts stops the preview (calling off a pending restart) and
// shows the time it names; a marker moved while playing plays again after the
// preview's delay. The panel's controls follow the marker and the current segment.
#include "app/commands/CommandTable.h"

#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace orbalo {

class ProjectSession;
class SegmentEditing;
class SegmentPanel;
class SessionPreview;
class TimelineView;
struct Timecode;

class SegmentPart : public QObject {
    Q_OBJECT
public:
    SegmentPart(ProjectSession& session, SessionPreview& preview, QWidget* parent);
    ~SegmentPart() override;

    SegmentEditing& editing() const { return *editing_; }
    TimelineView* timeline() const { return timeline_; }
    SegmentPanel* panel() const { return panel_; }

    // The segment moves of the keyboard and the arrow buttons; each answers
    // whether it moved something. They do nothing while a modal window is up.
    bool moveStartEarlier();
    bool moveStartLater();
    bool moveEndEarlier();
    bool moveEndLater();
    bool moveSegmentEarlier();
    bool moveSegmentLater();

    // A segment command of the command table (adding, deleting, the
    // one-frame moves); false when it did nothing or is none of them.
    bool perform(Command command);
    // Whether there is room for a new segment and a current segment, for the
    // commands' enabled rules.
    bool roomForSegment() const;
    bool hasCurrentSegment() const;

    // The rates of the current segment as a submenu at the end of the
    // segment commands' menu, enabled with the rate button.
    void addRateMenu(QMenu* segmentMenu);

signals:
    // The panel was shown again: what the segment commands may do can have changed.
    void segmentsShown();

private:
    bool mayEdit() const;
    void buttonTriggered(int id);
    void rateChosen(const QString& caption);
    void showSegments();
    void stopAndShow(double time);
    void markerPressed();
    void markerReleased(double time);
    void timeEntered(bool end, const Timecode& typed);

    ProjectSession& session_;
    SessionPreview& preview_;
    std::unique_ptr<SegmentEditing> editing_;
    TimelineView* timeline_;
    SegmentPanel* panel_;
    bool playedAtPress_ = false;
    QAction* rateMenu_ = nullptr;
    std::vector<QAction*> rateItems_;
};

} // namespace orbalo
