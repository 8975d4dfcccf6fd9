#pragma once
// One opened movie: its asset and the facts read from its file, and where it
// stands on the common timeline.
#include "gps/TrackFile.h"
#include "media/MediaAsset.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orbalo {

class MovieItem {
public:
    // Opens an asset on the file and makes an item of it.
    static std::shared_ptr<MovieItem> playerItemWithURL(const std::string& path);
    // The item of an asset read already.
    static std::shared_ptr<MovieItem> playerItemWithAsset(std::shared_ptr<media::MediaAsset> asset,
                                                          const std::string& path);
    // An item on an asset: start point 0, common length the asset's duration.
    explicit MovieItem(std::shared_ptr<media::MediaAsset> asset);

    const std::string& url() const { return url_; }
    void setUrl(const std::string& path) { url_ = path; }
    const std::shared_ptr<media::MediaAsset>& asset() const { return asset_; }

    // The recording date: read from the file's movie header on first access
    // (with the container's creation time as the fallback), which also sets
    // timeZone and displayDate. None when the file has none.
    std::optional<QDateTime> dateTaken();
    void setDateTaken(const std::optional<QDateTime>& date);
    std::optional<QDateTime> displayDate() const;
    void setDisplayDate(const std::optional<QDateTime>& date);
    std::optional<QTimeZone> timeZone() const;
    void setTimeZone(const std::optional<QTimeZone>& zone);

    // The picture at time 0 with the track's transform applied (turned movies
    // stand upright), mirrored left to right when mirrored. Null on failure.
    QImage thumbnailImage() const { return thumbnailImageMirrored(mirrored_); }
    QImage thumbnailImageMirrored(bool mirrored) const;

    // The host's folder table marks this movie as carrying a GPS track.
    bool hasGPSTrackLog() const;

    // The first video track is turned by a quarter turn.
    static bool isPortraitAsset(const media::MediaAsset& asset);
    // (0, 1, -1, 0) or (0, -1, 1, 0) in a, b, c, d, compared exactly.
    static bool isPortraitTransform(const media::AffineTransform& transform);

    const std::optional<std::string>& wavFile() const { return wavFile_; }
    void setWavFile(const std::optional<std::string>& path) { wavFile_ = path; }
    const std::optional<std::string>& exportDir() const { return exportDir_; }
    void setExportDir(const std::optional<std::string>& path) { exportDir_ = path; }
    bool isMirrored() const { return mirrored_; }
    void setMirrored(bool v) { mirrored_ = v; }
    bool hasGPS() const { return hasGPS_; }
    void setHasGPS(bool v) { hasGPS_ = v; }
    bool isPortrait() const { return isPortrait_; }
    void setIsPortrait(bool v) { isPortrait_ = v; }
    double startTime() const { return startTime_; }
    void setStartTime(double v) { startTime_ = v; }
    double durationSoundMatching() const { return durationSoundMatching_; }
    void setDurationSoundMatching(double v) { durationSoundMatching_ = v; }
    // The asset's own duration in seconds.
    double duration() const;

    // A track file the user chose for this movie (GPX or FIT) and the seconds
    // added to its times; none: the movie's own telemetry or its camera log.
    using TrackChoice = TrackFileChoice;
    const std::optional<TrackChoice>& trackChoice() const { return trackChoice_; }
    void setTrackChoice(const std::optional<TrackChoice>& choice) { trackChoice_ = choice; }
    // Where the last track search found the movie's track ("camera log",
    // "embedded", "gpx", "fit"; empty for none), or why a track that was
    // there gives no meters.
    const std::string& trackSource() const { return trackSource_; }
    const std::string& trackProblem() const { return trackProblem_; }
    void setTrackFound(const std::string& source, const std::string& problem)
    {
        trackSource_ = source;
        trackProblem_ = problem;
    }
    // The GPS of the movie's own telemetry track, read once; null when the
    // movie has no such track, a TrackRead with its error when it is unusable.
    std::shared_ptr<const TrackRead> embeddedTelemetry();

private:
    void readDateTaken();

    std::string url_;
    std::shared_ptr<media::MediaAsset> asset_;
    std::optional<std::string> wavFile_;
    std::optional<std::string> exportDir_;

    mutable std::mutex dateLock_;
    bool dateRead_ = false;
    std::optional<QDateTime> dateTaken_;
    std::optional<QDateTime> displayDate_;
    std::optional<QTimeZone> timeZone_;

    bool mirrored_ = false;
    bool hasGPS_ = false;
    bool isPortrait_ = false;
    double startTime_ = 0;
    double durationSoundMatching_ = 0;
    std::optional<TrackChoice> trackChoice_;
    std::string trackSource_;
    std::string trackProblem_;
    std::once_flag telemetryRead_;
    std::shared_ptr<const TrackRead> telemetry_;
};

} // namespace orbalo
