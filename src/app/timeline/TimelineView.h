#pragma once
// The timeline under the players: the ruler with the marker and the bar with
// the segments of a SegmentEditing. It holds only the pointer's state: a press
// picks the marker, the ruler, a segment (a pass of a reverse one) or a drag
// bar of the current segment; dragging moves the marker, an edge or the whole
// segment through the editing's drag, which makes one edit on release (Escape
// calls it off). The Delete key deletes the current segment while the
// timeline has the focus.
#include "app/timeline/TimelineGeometry.h"

#include <QWidget>

namespace orbalo {

class SegmentEditing;

class TimelineView : public QWidget {
    Q_OBJECT
public:
    explicit TimelineView(SegmentEditing& editing, QWidget* parent = nullptr);

    // The geometry of the view now (its size and the timeline's length).
    timelinegeometry::Frame frame() const;
    // The timeline's length in seconds (0 with nothing open).
    double duration() const;
    // The ruler, in the view's coordinates.
    QRect rulerRect() const;
    // What the pointer is over, and the text of the tool tip there.
    const timelinegeometry::Hit& hover() const { return hover_; }
    QString toolTipText() const;

signals:
    // The marker or the ruler was pressed (the preview pauses and remembers
    // whether it played).
    void markerPressed();
    // The marker is dragged to a time.
    void markerDragged(double time);
    // The marker was let go at a time (dragged there, or a click on the ruler).
    void markerReleased(double time);
    // A segment was pressed: it is the current one.
    void segmentPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    Point toFrame(const QPointF& p) const;
    void updateHover(const QPointF& p);
    void paintSegments(QPainter& p);

    SegmentEditing& editing_;
    timelinegeometry::Hit hover_;
    timelinegeometry::Hit press_; // the last press: its look stays until the next one
    bool pressing_ = false;
    double pressX_ = 0;
    double markerOrigin_ = 0;
};

} // namespace orbalo
