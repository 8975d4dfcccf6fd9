#pragma once
// The overlay state for a frame, as a function of its time: which moment of
// the played window the overlays show.
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace orbalo {

// Inputs of one frame of the main GPS movie.
struct OverlayFrameInput {
    double timelineTime = 0; // seconds on the common timeline
    double startTime = 0;    // the item's start on its own time axis
    double duration = 0;     // the played window's length (durationSoundMatching)
    bool metric = true;      // km/h and km, otherwise mph and miles
    QDateTime displayDate;   // the main GPS movie's display date
    QTimeZone zone = QTimeZone::utc();
};

struct OverlayWindowState {
    double elapsed = 0;   // seconds into the played window, clamped to it
    double trackTime = 0; // the movie's own time shown, clamped to the window
};

// The clamped state for a timeline time; none when the time compares neither
// way (NaN), in which case nothing changes.
std::optional<OverlayWindowState> overlayWindowState(double timelineTime, double startTime, double duration);

// The clock date shown for a track time: display date plus the time rounded to
// whole seconds (halves away from zero).
QDateTime overlayClockDate(const QDateTime& displayDate, double trackTime);

} // namespace orbalo
