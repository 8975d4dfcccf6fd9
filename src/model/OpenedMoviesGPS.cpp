// Reading the movies' GPS tracks from the camera logs beside them.
#include "model/OpenedMovies.h"

#include "common/CommonUtility.h"
#include "gps/GPSDateText.h"
#include "gps/GPSBlockParser.h"
#include "gps/GPSLogScanner.h"

#include <filesystem>

namespace orbalo {

namespace {

// The movie's own log ("<name>.LOG" beside it) when there is one, otherwise
// the first log of the movie's folder that holds the key.
std::shared_ptr<GPSLog> findLogForMovie(const std::string& moviePath, const std::string& key)
{
    // The extension is replaced, not appended: "/a/clip.MP4" leads to "/a/clip.LOG". That log is
    // taken without looking at the key, which only serves the search of the folder.
    std::filesystem::path ownLog(moviePath);
    ownLog.replace_extension("LOG");
    if (CommonUtility::fileExistsAtPath(ownLog.string()))
        return GPSLog::logWithGPSLogFile(ownLog.string());
    auto& parser = GPSLogScanner::getParser();
    const std::string folder = std::filesystem::path(moviePath).parent_path().string();
    // A bare file name has an empty parent path, so the current folder is searched instead.
    if (!parser.beginFindGPSLogFromDirectories({folder.empty() ? std::string(".") : folder}))
        return nullptr;
    return parser.getGpsLogForContentWithDateTaken(key);
}

} // namespace

OpenedMovies::TrackSearch OpenedMovies::trackForItem(size_t index)
{
    TrackSearch result;
    const auto& item = itemList_[index];
    const std::string& path = contentList_[index];
    if (!CommonUtility::fileExistsAtPath(path))
        return result;
    // Any result ends the search here, even one without a track. The camera logs are asked only
    // when ownOrChosenTrack returns nothing.
    if (auto own = ownOrChosenTrack(index))
        return *own;
    // Clears the source and message of an earlier search, so the returns below leave nothing stale
    // in the item.
    item->setTrackFound({}, {});
    if (!item->hasGPSTrackLog())
        return result;
    const auto date = item->dateTaken();
    if (!date)
        return result;
    // The block in a log is found by the recording date, so a movie without a usable date cannot
    // be matched.
    const auto key = gpsdate::recordingKey(*date);
    if (!key)
        return result;
    const auto log = findLogForMovie(path, *key);
    if (!log)
        return result;

    // From here on the movie counts as having a log, though track may still be none.
    result.hasLog = true;
    item->setTrackFound("camera log", {});
    std::optional<QDateTime> displayDate = item->dateTaken();
    result.track = GPSBlockParser::getGPSContentParser().gpsPositionListFromContentLog(
        log->blockForKey(*key), item->startTime(), item->durationSoundMatching(),
        getMainDateTakenInSecondsForItemIndex(static_cast<int64_t>(index)), displayDate);
    item->setDisplayDate(displayDate);
    return result;
}

std::optional<GPSPositionList> OpenedMovies::getGPSTraceLog()
{
    // Cleared first, so that each early return leaves the list without GPS.
    hasGPS_ = false;
    if (!isValidMovieIndex(mainGPSContentIndex_) || static_cast<size_t>(mainGPSContentIndex_) >= itemList_.size())
        return std::nullopt;
    const auto index = static_cast<size_t>(mainGPSContentIndex_);
    const TrackSearch search = trackForItem(index);
    if (!search.hasLog)
        return std::nullopt;
    // Set once a log is found, even when no block of it matches.
    hasGPS_ = true;
    itemList_[index]->setHasGPS(true);
    return search.track;
}

void OpenedMovies::updateHasGPS(size_t index)
{
    // This runs the whole search again, so the item's source and message are refreshed along with
    // its flag.
    if (index < itemList_.size() && index < contentList_.size())
        itemList_[index]->setHasGPS(trackForItem(index).hasLog);
}

std::optional<GPSPositionList> OpenedMovies::getGPSTraceLogAtTheFirstTime()
{
    hasGPS_ = false;
    std::optional<GPSPositionList> result;
    // The loop goes on after the first hit, since later movies need their own flags set. If movie
    // 1 has a log without a track and movies 2 and 3 have tracks, all three are marked, but movie
    // 2 becomes the main one.
    for (size_t i = 0; i < itemList_.size() && i < contentList_.size(); ++i) {
        const TrackSearch search = trackForItem(i);
        if (!search.hasLog)
            continue;
        itemList_[i]->setHasGPS(true);
        // hasGPS_ also tells that the main movie has been chosen, which keeps later tracks from
        // replacing it.
        if (search.track && !hasGPS_) {
            hasGPS_ = true;
            mainGPSContentIndex_ = static_cast<int64_t>(i);
            result = search.track;
        }
    }
    return result;
}

} // namespace orbalo
