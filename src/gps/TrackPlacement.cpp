/*
 * Places a track on a movie's clock and reduces it to at most one fix for each second. placeTrack
 * converts each point's time to movie time, drops those outside the played part, gathers the rest
 * into Second buckets and builds a GPSPosition from each bucket. When nothing can be placed, the
 * result carries a problem text instead of a track.
 */
#include "gps/TrackPlacement.h"

#include "gps/GPSUnits.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace orbalo {

namespace {

constexpr double kKnotInMetresPerSecond = 1852.0 / 3600.0;

QDateTime utcDate(double seconds)
{
    // Rounds to the nearest millisecond, since a fraction held in a double may lie just below the
    // intended one and would be cut short.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

// The position is that of the first point in the second, while the speed is the mean of all speeds
// recorded in it.
struct Second {
    int64_t time = 0;
    double latitude = 0, longitude = 0;
    double speedSum = 0;
    int speeds = 0;
    double firstUtc = 0;
};

GPSPositionPtr fixFor(const Second& s, double knots)
{
    auto fix = std::make_shared<GPSPosition>();
    // Degrees become minutes of arc and keep their sign: latitude -33.5 is stored as -2010 along
    // with "S".
    fix->setLatitude(s.latitude * 60.0);
    fix->setLongtitude(s.longitude * 60.0);
    fix->setNorthOrSouth(s.latitude < 0 ? "S" : "N");
    fix->setEastOrWest(s.longitude < 0 ? "W" : "E");
    fix->setTimeInSecond(s.time);
    fix->setMeterKnot(knots);
    return fix;
}

} // namespace

std::string utcSpanText(double from, double to)
{
    const QDateTime a = utcDate(from), b = utcDate(to);
    const QString end = a.date() == b.date() ? b.toString(QStringLiteral("HH:mm:ss"))
                                             : b.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return (a.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" to ") + end +
            QStringLiteral(" UTC"))
        .toStdString();
}

PlacedTrack placeTrack(const TrackFile& file, const TrackPlacement& placement, const std::string& name)
{
    PlacedTrack placed;
    if (file.points.empty()) {
        placed.problem = "The track of \"" + name + "\" holds no fixes.";
        return placed;
    }
    // Has to come before movieTime is used, which reads recordingUtc unchecked for tracks in UTC.
    // A track on the movie's own clock does not need it.
    if (!file.onMovieClock && !placement.recordingUtc) {
        placed.problem = "The movie has no recording date, so the track file \"" + name +
                         "\" cannot be placed in time.";
        return placed;
    }
    // Movie time of a point; its UTC instant when known.
    const auto movieTime = [&](const TrackPoint& p) {
        // A point at UTC 1700000005 with offset 2 and a recording start of 1700000000 lies at
        // movie time 7.
        return file.onMovieClock ? p.time : p.time + placement.offset - *placement.recordingUtc;
    };
    const auto utcOf = [&](const TrackPoint& p) -> std::optional<double> {
        if (!file.onMovieClock)
            return p.time;
        if (file.utcAtMovieStart)
            return *file.utcAtMovieStart + p.time;
        return std::nullopt;
    };
    const double end = placement.startTime + placement.duration;
    std::vector<Second> seconds;
    for (const auto& p : file.points) {
        const double t = movieTime(p);
        if (t < placement.startTime || t > end)
            continue;
        // floor, unlike a plain cast, also rounds negative times down: -0.5 belongs to second -1,
        // not 0. With secondOfDay 36000, movie time 7.9 gives 36007.
        const int64_t second = placement.secondOfDay + static_cast<int64_t>(std::floor(t));
        // Only the last bucket is compared, so the points must be in time order. That also keeps
        // bucket times strictly increasing, which the division by b.time - a.time below depends
        // on.
        if (seconds.empty() || seconds.back().time != second) {
            Second s;
            s.time = second;
            s.latitude = p.latitude;
            s.longitude = p.longitude;
            s.firstUtc = utcOf(p).value_or(0);
            seconds.push_back(s);
        }
        if (p.speed && std::isfinite(*p.speed)) {
            seconds.back().speedSum += *p.speed;
            ++seconds.back().speeds;
        }
        if (!placed.firstFixUtc)
            placed.firstFixUtc = utcOf(p);
    }
    if (seconds.empty()) {
        const double first = movieTime(file.points.front()), last = movieTime(file.points.back());
        if (placement.recordingUtc) {
            const double movieStart = *placement.recordingUtc + placement.startTime;
            // Adding the recording time turns movie times back into UTC. For a track file the
            // offset is still included, so the message shows the times as they were shifted.
            const double shift = *placement.recordingUtc;
            placed.problem = "The track of \"" + name + "\" (" + utcSpanText(first + shift, last + shift) +
                             ") and the movie (" + utcSpanText(movieStart, movieStart + placement.duration) +
                             ") do not overlap in time, so no meters are shown.";
        } else {
            placed.problem = "The track of \"" + name + "\" does not overlap the played part of the movie.";
        }
        return placed;
    }
    GPSPositionList track;
    track.reserve(seconds.size());
    for (size_t i = 0; i < seconds.size(); ++i) {
        const Second& s = seconds[i];
        double metresPerSecond = 0;
        // Recorded speeds take precedence over those computed from positions. A single fix without
        // a speed stays at 0.
        if (s.speeds > 0) {
            metresPerSecond = s.speedSum / s.speeds;
        } else if (seconds.size() > 1) {
            // The source gives no speed: the speed from the positions of this
            // second and its neighbour (the next one for the first fix).
            const Second& a = i > 0 ? seconds[i - 1] : seconds[0];
            const Second& b = i > 0 ? s : seconds[1];
            const double km = GPSUnits::getDistanceFromLatLonAtMinutesInKm(a.latitude * 60.0, a.longitude * 60.0,
                                                                           b.latitude * 60.0, b.longitude * 60.0);
            // The neighbour may be several seconds away: 40 m over a gap of 4 s is 10 m/s, stored
            // below as about 19.4 knots.
            metresPerSecond = km * 1000.0 / static_cast<double>(b.time - a.time);
        }
        track.push_back(fixFor(s, metresPerSecond / kKnotInMetresPerSecond));
    }
    placed.track = std::move(track);
    return placed;
}

} // namespace orbalo
