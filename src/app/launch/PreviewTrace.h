#pragma once

namespace orbalo {

// The trace lines of the preview that scripts and end-to-end tests wait for
// (players ready, play and pause, seeks shown, preview copies, where the
// timeline's ruler lies on the screen).
class SessionPreview;
class TimelineView;

namespace apptrace {

void followPreview(SessionPreview& preview, TimelineView* timeline);

} // namespace apptrace

} // namespace orbalo
