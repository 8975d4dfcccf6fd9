/*
 * Clamps a frame's time to the played window and works out the clock date to show; neither
 * function keeps state.
 */
#include "overlay/ORBOverlayFeed.h"

#include <cmath>

std::optional<ORBOverlayWindowState> orbOverlayWindowState(double t, double start, double duration)
{
    // With start 10 and duration 5, t = 7 gives m = 17, past 15, so elapsed is 5 and trackTime 15.
    const double m = start + t;
    if (start <= m && m <= start + duration) {
        return ORBOverlayWindowState{m - start, m};
    }
    if (m < start) {
        return ORBOverlayWindowState{0, start};
    }
    if (m > start + duration) {
        return ORBOverlayWindowState{duration, start + duration};
    }
    return std::nullopt;
}

QDateTime orbOverlayClockDate(const QDateTime& displayDate, double trackTime)
{
    if (!displayDate.isValid() || !std::isfinite(trackTime)) {
        return displayDate;
    }
    return displayDate.addSecs(static_cast<qint64>(std::round(trackTime)));
}
