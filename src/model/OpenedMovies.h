#pragma once
// The shared record of what was opened: the movie paths, one item per movie,
// and which movie supplies the picture, the sound and the GPS track.
#include "gps/GPSPosition.h"
#include "model/MovieItem.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

// Each movie's start point from the sound matching's offsets (entry i - 1 for
// movie i): every movie starts where the common sound lines up with that of
// the movie in which it comes earliest. Not limited to the movies' lengths.
std::vector<double> startPointsForOffsets(const std::vector<double>& offsets, size_t movieCount);

class OpenedMovies {
public:
    // Codes of initContentList.
    static constexpr int64_t kAllPlayable = 0;
    static constexpr int64_t kOneUnsupported = 1;
    static constexpr int64_t kTwoUnsupported = 2;

    // The process-wide list (created once, thread-safely).
    static OpenedMovies& getInstance();
    // A list of its own (tools and tests); the program uses getInstance.
    OpenedMovies() = default;

    // Fills the list: one item per path, WAV files and the host's export
    // folders by index, the portrait test. Returns 1 or 2 when exactly one or
    // two movies cannot be played (or are protected), otherwise 0. The host's
    // export-folder file is read and removed (used by one opening only) unless
    // useHostFolders is false (inspection tools leave it for the program).
    int64_t initContentList(const std::optional<std::vector<std::string>>& paths,
                            const std::optional<std::vector<std::string>>& wavFiles, bool useHostFolders = true);

    bool isValidMovieIndex(int64_t index) const;
    void setMainSoundContentIndex(int32_t index);
    int32_t mainMovieContentIndex() const { return mainMovieContentIndex_; }
    int32_t mainSoundContentIndex() const { return mainSoundContentIndex_; }
    int64_t mainGPSContentIndex() const { return mainGPSContentIndex_; }
    void setMainGPSContentIndex(int64_t index) { mainGPSContentIndex_ = index; }

    // Of the item at mainGPSContentIndex; none when that index is not valid.
    std::optional<QDateTime> getMainDateTaken() const;
    std::optional<QDateTime> getMainDisplayDate() const;
    std::optional<QTimeZone> getMainTimeZone() const;
    // The item at mainGPSContentIndex (callers check the index).
    std::shared_ptr<MovieItem> getGPSPlayerItem() const;

    // The timeline's length: the movies' common part from their start points
    // on (timeline::commonPart); 0 for no items.
    double timelineLength() const;
    // Gives every item the timeline's length as its durationSoundMatching (not
    // below 0), after start points changed.
    void updateCommonPart();
    // Seconds of the day (UTC) of the item's recording date; 0 when there is none.
    int64_t getMainDateTakenInSecondsForItemIndex(int64_t index) const;

    // The track of the main GPS movie (reads the logs again), or none.
    std::optional<GPSPositionList> getGPSTraceLog();
    // The first search: marks every movie with a track and makes the first
    // one the main GPS movie; its track, or none.
    std::optional<GPSPositionList> getGPSTraceLogAtTheFirstTime();
    // Whether the item has a track now (after its track file was chosen,
    // changed or removed), kept in its hasGPS.
    void updateHasGPS(size_t index);

    // Takes everything another list holds (an opening prepared aside); the
    // other list is left empty.
    void takeOver(OpenedMovies& other);

    // Start points and the common length from startTimeInterval.
    void adjustStartPointForItemList(bool apply);

    std::vector<std::string>& contentList() { return contentList_; }
    const std::vector<std::string>& contentList() const { return contentList_; }
    std::vector<std::shared_ptr<MovieItem>>& itemList() { return itemList_; }
    const std::vector<std::shared_ptr<MovieItem>>& itemList() const { return itemList_; }
    bool hasGPS() const { return hasGPS_; }
    void setHasGPS(bool v) { hasGPS_ = v; }
    bool notDisplayGPS() const { return notDisplayGPS_; }
    void setNotDisplayGPS(bool v) { notDisplayGPS_ = v; }
    // Offsets from sound matching (entry i - 1 for movie i); may be stored from
    // another thread.
    std::optional<std::vector<double>> startTimeInterval() const;
    void setStartTimeInterval(const std::optional<std::vector<double>>& offsets);

private:
    // The track of item i with its own start point and recording second; sets
    // the item's display date. None when the item has no log.
    struct TrackSearch {
        bool hasLog = false;
        std::optional<GPSPositionList> track;
    };
    TrackSearch trackForItem(size_t index);
    // The track of the file the user chose for item i, or of the movie's own
    // telemetry; none when it has neither (the camera logs are asked then).
    std::optional<TrackSearch> ownOrChosenTrack(size_t index);

    std::vector<std::string> contentList_;
    std::vector<std::shared_ptr<MovieItem>> itemList_;
    int32_t mainMovieContentIndex_ = 0;
    int32_t mainSoundContentIndex_ = 0;
    int64_t mainGPSContentIndex_ = 0;
    bool hasGPS_ = false;
    bool notDisplayGPS_ = false;
    mutable std::mutex intervalLock_;
    std::optional<std::vector<double>> startTimeInterval_;
};

} // namespace orbalo
