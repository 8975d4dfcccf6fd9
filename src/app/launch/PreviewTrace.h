#pragma once
// The trace lines of the preview that scripts and end-to-end tests wait for
// (players ready, play and pause, seeks shown, preview copies, where the
// timeline lies on the screen).
class SessionPreview;
class QWidget;

namespace apptrace {

void followPreview(SessionPreview& preview, QWidget* timeline);

} // namespace apptrace
