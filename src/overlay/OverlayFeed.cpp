/*
 * Turns a timeline time into a moment clamped to the played window, and a track time into a clock
 * date.
 */
#include "overlay/OverlayFeed.h"

#include <cmath>

namespace orbalo {

std::optional<OverlayWindowState> overlayWindowState(double t, double start, double duration)
{
    const double m = start + t;
    if (start <= m && m <= start + duration) {
        return OverlayWindowState{m - start, m};
    }
    if (m < start) {
        return OverlayWindowState{0, start};
    }
    // With start 10 and duration 60, t = 75 gives m = 85 and returns {60, 70}.
    if (m > start + duration) {
        return OverlayWindowState{duration, start + duration};
    }
    return std::nullopt;
}

QDateTime overlayClockDate(const QDateTime& displayDate, double trackTime)
{
    if (!displayDate.isValid() || !std::isfinite(trackTime)) {
        return displayDate;
    }
    return displayDate.addSecs(static_cast<qint64>(std::round(trackTime)));
}

} // namespace orbalo
