// The movies' tracks that do not come from camera logs: a track file the user
// chose (GPX, FIT) placed by the recording date and its offset, or the
// movie's own telemetry on the movie's clock.
#include "model/OpenedMovies.h"

#include "gps/TrackFileReader.h"
#include "gps/TrackPlacement.h"

namespace orbalo {

std::optional<OpenedMovies::TrackSearch> OpenedMovies::ownOrChosenTrack(size_t index)
{
    const auto& item = itemList_[index];
    std::optional<TrackRead> chosen;
    std::shared_ptr<const TrackRead> embedded;
    const TrackRead* read = nullptr;
    std::string name;
    if (const auto& choice = item->trackChoice()) {
        chosen = TrackFileReader::readFile(choice->file);
        read = &*chosen;
        name = choice->file;
    } else {
        embedded = item->embeddedTelemetry();
        if (!embedded)
            return std::nullopt;
        read = embedded.get();
        name = item->url();
    }
    TrackSearch result;
    if (!read->track) {
        item->setTrackFound(chosen ? std::string() : std::string("embedded"), read->error);
        return result;
    }
    const TrackFile& file = *read->track;
    // The telemetry's own clock dates a movie that carries no date of its own.
    if (!item->dateTaken() && file.onMovieClock && file.utcAtMovieStart) {
        const auto date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*file.utcAtMovieStart * 1000.0),
                                                         QTimeZone::utc());
        item->setDateTaken(date);
        item->setTimeZone(QTimeZone::utc());
        item->setDisplayDate(date);
    }
    TrackPlacement placement;
    placement.startTime = item->startTime();
    placement.duration = item->durationSoundMatching();
    placement.secondOfDay = getMainDateTakenInSecondsForItemIndex(static_cast<int64_t>(index));
    if (const auto date = item->dateTaken())
        placement.recordingUtc = static_cast<double>(date->toMSecsSinceEpoch()) / 1000.0;
    if (const auto& choice = item->trackChoice())
        placement.offset = choice->offset;
    PlacedTrack placed = placeTrack(file, placement, name);
    item->setTrackFound(file.source, placed.problem);
    // A track that misses the played part in time gives no meters at all,
    // rather than meters standing at 0.
    result.hasLog = placed.track.has_value();
    result.track = std::move(placed.track);
    return result;
}

} // namespace orbalo
