/*
 * Opens a list of movies as one content list and turns what the list holds into plain values, one
 * MovieFacts per path. The list is read in two passes: the first makes one movie after another the
 * main GPS movie to collect its track, the second fills in the facts. The list's main movie and
 * GPS flag are put back between the passes. Problems with the file itself are tested apart from
 * the content model, so a missing file still gets an entry, with its error.
 */
#include "session/MovieFacts.h"

#include "gps/GPSTrackState.h"
#include "model/OpenedMovies.h"

#include <filesystem>
#include <fstream>

namespace orbalo {

namespace {

// Why the file cannot be read, or none.
std::optional<std::string> fileProblem(const std::string& path)
{
    // With an error code passed in, a failing lookup shows in the status instead of throwing.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return "no such file";
    // Tested before the opening below, because on Linux a folder can be opened as a stream without
    // an error.
    if (std::filesystem::is_directory(status))
        return "is a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be read";
    return std::nullopt;
}

MovieTrackFacts trackFacts(const GPSPositionList& track, const std::optional<QDateTime>& displayDate,
                           const std::optional<QDateTime>& dateTaken)
{
    GPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(track);
    MovieTrackFacts f;
    f.fixes = static_cast<long long>(track.size());
    f.distanceKm = GPSPosition::totalKms(track);
    f.distanceMiles = GPSPosition::totalMiles(track);
    f.maxSpeedKmh = static_cast<double>(state.getMaxSpeed(true));
    f.averageSpeedKmh = state.getAverageSpeedKMH();
    // An empty track leaves the optional fields unset, as front() and back() need at least one
    // fix. The date of the first fix is midnight of the recording's UTC day plus the fix time:
    // 3661 gives 01:01:01 UTC.
    if (!track.empty()) {
        f.firstFixTime = static_cast<long long>(track.front()->timeInSecond());
        f.lastFixTime = static_cast<long long>(track.back()->timeInSecond());
        // Positions are held in minutes of arc: 2136 / 60 = 35.6 degrees.
        f.firstLatitude = track.front()->latitude() / 60.0;
        f.firstLongitude = track.front()->longtitude() / 60.0;
        // Fix times are seconds from midnight UTC of the recording day.
        if (dateTaken && dateTaken->isValid())
            f.firstFixDate = QDateTime(dateTaken->toUTC().date(), QTime(0, 0), QTimeZone::utc())
                                 .addSecs(track.front()->timeInSecond());
    }
    f.displayDate = displayDate;
    return f;
}

} // namespace

std::vector<MovieFacts> inspectMovies(const std::vector<std::string>& paths,
                                      const std::map<int64_t, MovieItem::TrackChoice>& tracks)
{
    OpenedMovies contents;
    contents.initContentList(paths, std::nullopt, false);
    // Choices are applied before the track logs are first read below. An index outside the list is
    // skipped: with two movies, -1 and 2 have no effect.
    for (const auto& [index, choice] : tracks)
        if (index >= 0 && size_t(index) < contents.itemList().size())
            contents.itemList()[size_t(index)]->setTrackChoice(choice);
    contents.getGPSTraceLogAtTheFirstTime();
    // Remembered here because the loop below changes the main movie.
    const int64_t mainGPS = contents.mainGPSContentIndex();
    const bool hasGPS = contents.hasGPS();
    contents.adjustStartPointForItemList(true);

    // Each movie's track on the common timeline, as the window shows it.
    std::vector<std::optional<GPSPositionList>> trackOf(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!contents.itemList()[i]->hasGPS())
            continue;
        // The trace log is that of the main GPS movie, so this movie has to be the main one while
        // its track is read.
        contents.setMainGPSContentIndex(static_cast<int64_t>(i));
        trackOf[i] = contents.getGPSTraceLog();
    }
    contents.setMainGPSContentIndex(mainGPS);
    contents.setHasGPS(hasGPS);

    std::vector<MovieFacts> facts;
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto& item = contents.itemList()[i];
        const auto& asset = *item->asset();
        MovieFacts f;
        f.path = paths[i];
        f.error = fileProblem(paths[i]);
        const auto video = asset.firstTrack(media::MediaType::Video);
        f.playable = asset.isPlayable();
        // A file that cannot be read gets an error and no reason; the reason is for a readable
        // file that does not play.
        if (!f.playable && !f.error && !asset.errorString().empty())
            f.reason = asset.errorString();
        f.isProtected = asset.hasProtectedContent();
        f.duration = asset.duration();
        f.damaged = asset.isDamaged();
        f.indexedDuration = asset.indexedDuration().seconds();
        if (video) {
            f.width = static_cast<long long>(video->naturalSize.width());
            f.height = static_cast<long long>(video->naturalSize.height());
            f.frameRate = static_cast<double>(video->nominalFrameRate);
        }
        f.portrait = item->isPortrait();
        f.dateTaken = item->dateTaken();
        const auto zone = item->timeZone();
        // The offset is taken at the recording date, so daylight saving time counts: 19800 seconds
        // give 330 minutes.
        if (f.dateTaken && zone && zone->isValid())
            f.timeZoneMinutes = static_cast<long long>(zone->offsetFromUtc(*f.dateTaken) / 60);
        f.hasGPSTrackLog = item->hasGPSTrackLog();
        f.hasGPS = item->hasGPS();
        f.gpsSource = item->trackSource();
        f.gpsProblem = item->trackProblem();
        if (item->hasGPS() && trackOf[i])
            f.track = trackFacts(*trackOf[i], item->displayDate(), item->dateTaken());
        facts.push_back(std::move(f));
    }
    return facts;
}

} // namespace orbalo
