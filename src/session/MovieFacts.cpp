/*
 * Loads a list of movies into one ORBContents and copies what it reads of each into plain
 * MovieFacts values. A first pass gathers the tracks by moving the contents' main GPS index from
 * movie to movie, after which the index and the GPS flag are put back. A second pass fills the
 * facts, joining path, item and track by the same position, so itemList() must hold an entry for
 * each path in the same order.
 */
#include "session/MovieFacts.h"

#include "gps/ORBGPSTrackState.h"
#include "model/ORBContents.h"

#include <filesystem>
#include <fstream>

namespace {

// Why the file cannot be read, or none.
std::optional<std::string> fileProblem(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // The error-code overload does not throw when the lookup fails; the failure shows in the
    // status tested here.
    if (!std::filesystem::exists(status))
        return "no such file";
    if (std::filesystem::is_directory(status))
        return "is a folder";
    // Opening the file is the test of read access. Folders are ruled out before it because on some
    // platforms opening one for reading succeeds.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be read";
    return std::nullopt;
}

MovieTrackFacts trackFacts(const ORBGPSPositionList& track, const std::optional<QDateTime>& displayDate)
{
    ORBGPSTrackState state;
    state.setSpeedUnitSource([] { return true; });
    state.setPosList(track);
    MovieTrackFacts f;
    f.fixes = static_cast<long long>(track.size());
    f.distanceKm = ORBGPSPosition::totalKms(track);
    f.distanceMiles = ORBGPSPosition::totalMiles(track);
    f.maxSpeedKmh = static_cast<double>(state.getMaxSpeed(true));
    f.averageSpeedKmh = state.getAverageSpeedKMH();
    // An empty track has no front or back to read, so both times stay unset, which a caller can
    // tell from a fix at second 0.
    if (!track.empty()) {
        f.firstFixTime = static_cast<long long>(track.front()->timeInSecond());
        f.lastFixTime = static_cast<long long>(track.back()->timeInSecond());
    }
    f.displayDate = displayDate;
    return f;
}

} // namespace

std::vector<MovieFacts> inspectMovies(const std::vector<std::string>& paths)
{
    ORBContents contents;
    contents.initContentList(paths, std::nullopt, false);
    contents.getGPSTraceLogAtTheFirstTime();
    // Both values are saved here because the loop below overwrites the main index for each movie
    // with GPS.
    const int64_t mainGPS = contents.mainGPSContentIndex();
    const bool hasGPS = contents.hasGPS();
    contents.adjustStartPointForItemList(true);

    // Each movie's track on the common timeline, as the window shows it.
    std::vector<std::optional<ORBGPSPositionList>> tracks(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!contents.itemList()[i]->hasGPS())
            continue;
        // The trace log is asked for without naming a movie, so each one is made the main GPS
        // movie before its track is read.
        contents.setMainGPSContentIndex(static_cast<int64_t>(i));
        tracks[i] = contents.getGPSTraceLog();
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
        // The reason is given only for a file that could be opened; otherwise the error already
        // explains why it does not play.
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
        // The offset is taken at the recording date, so daylight saving time on that day counts.
        // It comes in seconds: 19800 becomes 330 minutes.
        if (f.dateTaken && zone && zone->isValid())
            f.timeZoneMinutes = static_cast<long long>(zone->offsetFromUtc(*f.dateTaken) / 60);
        f.hasGPSTrackLog = item->hasGPSTrackLog();
        f.hasGPS = item->hasGPS();
        if (item->hasGPS() && tracks[i])
            f.track = trackFacts(*tracks[i], item->displayDate());
        facts.push_back(std::move(f));
    }
    return facts;
}
