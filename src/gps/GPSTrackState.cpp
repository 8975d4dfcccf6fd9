/*
 * Follows a track along the play time and keeps the current speed and the distance covered ready
 * for display. Storing a track also projects its fixes into drawing space and announces its
 * maximum speed. Each time change goes through moveToTime, which sets the clock, asks for a redraw
 * and recomputes the figures; only the interactive path then feeds the overlays. Derived classes
 * receive the results through the virtual hooks.
 */
#include "gps/GPSTrackState.h"

#include "common/Utility.h"
#include "gps/GPSUnits.h"

#include <algorithm>
#include <limits>

namespace orbalo {

GPSTrackState::GPSTrackState() : speedUnitSource_([] { return Utility::getcurrentSpeedSetting(); })
{
}

bool GPSTrackState::isMetric() const
{
    // An empty source counts as metric, as calling an empty std::function would throw.
    return speedUnitSource_ ? speedUnitSource_() : true;
}

void GPSTrackState::setPosList(const std::optional<GPSPositionList>& track)
{
    if (!track) {
        posList_.reset();
    } else {
        // Copies the list but not the fixes, so the projection below is visible to other holders
        // of them.
        posList_ = *track;
        constexpr double kLargest = std::numeric_limits<float>::max();
        double minLatitude = kLargest, maxLatitude = -kLargest;
        double minLongitude = kLargest, maxLongitude = -kLargest;
        for (const auto& fix : *posList_) {
            minLatitude = std::min(minLatitude, fix->latitude());
            maxLatitude = std::max(maxLatitude, fix->latitude());
            minLongitude = std::min(minLongitude, fix->longtitude());
            maxLongitude = std::max(maxLongitude, fix->longtitude());
        }
        double span = std::max(maxLongitude - minLongitude, maxLatitude - minLatitude);
        // A single fix, or a track that never moves, has no extent; 1.0 avoids dividing zero by
        // zero and puts it at the centre.
        if (span == 0)
            span = 1.0;
        if (!posList_->empty()) {
            const double centreLatitude = (minLatitude + maxLatitude) / 2.0;
            const double centreLongitude = (minLongitude + maxLongitude) / 2.0;
            for (const auto& fix : *posList_) {
                // One span serves both axes. With longitudes 600 to 660 and latitudes 2880 to 2910
                // the span is 60, so x runs from -150 to 150 and y from -65 to 65.
                fix->setLongtitudeInFloat((fix->longtitude() - centreLongitude) * kProjectedWidth / span);
                fix->setLatitudeInFloat((fix->latitude() - centreLatitude) * kProjectedHeight / span);
            }
        }
    }
    trackDidChange(getMaxSpeed());
    requestRedraw();
}

bool GPSTrackState::moveToTime(int64_t t)
{
    const int64_t secondOfDay = secondOfDaySource_ ? secondOfDaySource_() : 0;
    if (!posList_ || posList_->empty()) {
        currentTime_ = t;
        requestRedraw();
        updateSpeed();
        return false;
    }
    if (secondOfDay + t == currentTime_)
        return false;
    // Fix times count from midnight, so a recording begun at 10:00:00 (36000) with t = 5 looks for
    // 36005.
    currentTime_ = secondOfDay + t;
    requestRedraw();
    updateSpeed();
    return true;
}

void GPSTrackState::setCurrentTime(int64_t t)
{
    if (moveToTime(t))
        feedOverlays();
}

void GPSTrackState::exportSetCurrentTime(int64_t t)
{
    moveToTime(t);
}

void GPSTrackState::updateSpeed()
{
    GPSPositionList part;
    GPSPositionPtr current;
    // Before the first fix there is no current one: the speeds become -1 and the distances 0.
    if (posList_ && !posList_->empty() && posList_->front()->timeInSecond() <= currentTime_) {
        for (const auto& fix : *posList_) {
            part.push_back(fix);
            // The first fix at or after the time is the current one. With fixes at 100, 102 and
            // 104 and the time 101, it is 102, and part holds 100 and 102.
            if (fix->timeInSecond() >= currentTime_) {
                current = fix;
                break;
            }
        }
    }
    // A fix with an impossible speed keeps the last believable one on the meter.
    GPSPositionPtr speedFix;
    if (current) {
        // Searches backwards from the current fix, so it never takes a speed from later in the
        // track.
        for (auto it = part.rbegin(); it != part.rend() && !speedFix; ++it)
            if (GPSUnits::isPlausibleSpeed((*it)->meterKnot()))
                speedFix = *it;
    }
    currentSpeedMPH_ = speedFix ? GPSUnits::meterKnotToMilesPerHour(speedFix->meterKnot()) : -1.0;
    currentSpeedKMH_ = speedFix ? GPSUnits::meterKnotToKmsPerHour(speedFix->meterKnot()) : -1.0;
    if (!current)
        part.clear();
    // Past the last fix the whole distance remains, although the speeds are -1. This must follow
    // the clear above, which also runs in that case.
    if (posList_ && !posList_->empty() && posList_->back()->timeInSecond() < currentTime_)
        part = *posList_;
    currentTotalMiles_ = GPSPosition::totalMiles(part);
    currentTotalKms_ = GPSPosition::totalKms(part);
}

float GPSTrackState::getMaxSpeed() const
{
    return getMaxSpeed(isMetric());
}

float GPSTrackState::getMaxSpeed(bool kmh) const
{
    float maximum = 0.0f;
    if (!posList_)
        return maximum;
    for (const auto& fix : *posList_) {
        // Implausible readings are left out, so one bad fix cannot set the maximum. If none is
        // plausible the result is 0.
        if (!GPSUnits::isPlausibleSpeed(fix->meterKnot()))
            continue;
        const double speed = kmh ? GPSUnits::meterKnotToKmsPerHour(fix->meterKnot())
                                 : GPSUnits::meterKnotToMilesPerHour(fix->meterKnot());
        maximum = static_cast<float>(std::max(speed, static_cast<double>(maximum)));
    }
    return maximum;
}

namespace {

// The total function decides the unit. 50 km between fixes 7200 seconds apart gives 50 / 2 = 25
// km/h.
double averageSpeed(const std::optional<GPSPositionList>& track, double (*total)(const GPSPositionList&))
{
    if (!track || track->empty())
        return 0.0;
    const int64_t seconds = track->back()->timeInSecond() - track->front()->timeInSecond();
    // A single fix, or equal first and last times, would otherwise divide by zero.
    if (seconds == 0)
        return 0.0;
    return total(*track) / (static_cast<double>(seconds) / 3600.0);
}

} // namespace

double GPSTrackState::getAverageSpeedKMH() const
{
    return averageSpeed(posList_, &GPSPosition::totalKms);
}

double GPSTrackState::getAverageSpeedMPH() const
{
    return averageSpeed(posList_, &GPSPosition::totalMiles);
}

} // namespace orbalo
