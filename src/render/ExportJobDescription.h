#pragma once
// What an export is made of, taken as values from the project when the export
// starts: changes made afterwards do not reach it.
#include "media/MediaAsset.h"
#include "overlay/OverlayState.h"
#include "timeline/Segment.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

struct ExportMovieSource {
    std::string path;
    std::shared_ptr<media::MediaAsset> asset;
    // Where the pictures are read from when not from the movie itself (a
    // draft's preview copy: the same pictures at the same times, smaller).
    std::shared_ptr<media::MediaAsset> pictures;
    double startTime = 0;             // the movie's own time at timeline time 0
    bool isPortrait = false;
    bool isMirrored = false; // shown mirrored left to right
    std::optional<std::string> exportDir;
    std::optional<std::string> wavFile; // the movie's extracted sound
};

struct ExportJobDescription {
    std::vector<ExportMovieSource> movies; // content-list order
    double timelineLength = 0;             // seconds: the movies' common part (timeline::commonPart)
    std::vector<Segment> segments;         // the timeline's segment list, in start order
    int mainSoundContentIndex = 0;
    int64_t layoutDirection = 0; // the theme controller's parameter layout
    bool overlaysShown = false;  // hasGPS and not notDisplayGPS: the meters
    bool routeShown = true;      // the route map (a track exists and the user shows it)
    int mainGPSContentIndex = 0;
    // The main GPS movie's track facts for the overlays and the recording date.
    bool gpsMovieHasTrack = false;
    std::optional<QDateTime> gpsDateTaken;
    QTimeZone gpsTimeZone = QTimeZone::utc();
    std::optional<QDateTime> gpsDisplayDate;
    bool metric = true;
    // The overlays' set-up, a value of its own; none draws no overlay.
    std::optional<OverlayState> overlays;
    // x264 preset of the output; empty for the media layer's default.
    std::string encoderPreset;

    // The layout direction a frame is composed with: 2 (the horizontal band
    // of overlays) with one movie, else the chosen one.
    int64_t composedDirection() const { return movies.size() == 1 ? 2 : layoutDirection; }
};

} // namespace orbalo
