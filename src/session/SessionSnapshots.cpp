// Values taken from the session for others: the overlays' state, the
// export's output settings and the export description.
#include "session/ProjectSession.h"

#include "session/ProjectSessionState.h"

#include "export/ExportSettings.h"
#include "export/ExportJob.h"

namespace orbalo {

// Gathers the session's choices and the contents' values into one plain value. The GPS fields are
// filled in only when there is a valid main GPS movie; otherwise they keep the defaults of
// OverlayState.
OverlayState ProjectSession::overlayState() const
{
    const OpenedMovies& contents = d->contents();
    OverlayState s;
    s.theme = int64_t(d->theme);
    // A single movie reports layout 0 whatever layout is stored; from two movies on, the stored
    // choice counts.
    s.paramLayout = movieCount() == 1 ? 0 : int64_t(d->layout);
    s.title = d->title;
    s.shown = overlaysShown();
    s.metric = d->metric;
    s.track = d->track;
    s.duration = timelineLength();
    // Without a main time zone the overlays fall back to UTC, so the zone is set in every case.
    s.zone = contents.getMainTimeZone().value_or(QTimeZone::utc());
    const int64_t gps = contents.mainGPSContentIndex();
    if (contents.isValidMovieIndex(gps)) {
        const auto item = contents.getGPSPlayerItem();
        s.gpsStart = item->startTime();
        s.displayDate = item->displayDate();
        s.recordingSecondOfDay = contents.getMainDateTakenInSecondsForItemIndex(gps);
    }
    return s;
}

// The export setting is applied with the frame rate of the first movie; with no movie open, the
// rate is asked for a source whose asset was never set.
ExportOutputSettings ProjectSession::outputSettings() const
{
    ExportOutputSettings output;
    ExportMovieSource first;
    if (auto item = d->item(0))
        first.asset = item->asset();
    applyExportSetting(output, exportSetting(), ExportJob::getFramerateOfItem(first));
    return output;
}

Size ProjectSession::outputSize() const
{
    return outputSettings().renderSize;
}

ExportJobDescription ProjectSession::exportDescription() const
{
    OpenedMovies& contents = d->contents();
    ExportJobDescription job;
    const auto& items = contents.itemList();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        ExportMovieSource s;
        // Both lists are walked with one index. If there are three items but two content entries,
        // item 2 takes its own url instead of reading past the end.
        s.path = i < contents.contentList().size() ? contents.contentList()[i] : item->url();
        s.asset = item->asset();
        s.startTime = item->startTime();
        s.isPortrait = item->isPortrait();
        s.isMirrored = item->isMirrored();
        s.exportDir = item->exportDir();
        s.wavFile = item->wavFile();
        job.movies.push_back(std::move(s));
    }
    job.timelineLength = timelineLength();
    job.segments = d->segments;
    job.mainSoundContentIndex = contents.mainSoundContentIndex();
    job.overlays = overlayState();
    // Layout and visibility are read back from the overlay state just stored, so the single-movie
    // rule (layout 0) holds for the job too; job.overlays must be filled before this.
    job.layoutDirection = job.overlays->paramLayout;
    job.overlaysShown = job.overlays->shown;
    job.routeShown = routeShown();
    job.mainGPSContentIndex = int(contents.mainGPSContentIndex());
    if (contents.isValidMovieIndex(contents.mainGPSContentIndex())) {
        auto gpsItem = contents.getGPSPlayerItem();
        job.gpsMovieHasTrack = gpsItem->hasGPS();
        job.gpsDateTaken = gpsItem->dateTaken();
        job.gpsTimeZone = gpsItem->timeZone().value_or(QTimeZone::utc());
        job.gpsDisplayDate = gpsItem->displayDate();
    }
    // Must come after the GPS block: the main time zone replaces the zone of the GPS movie, and it
    // is set even when no GPS movie exists.
    if (auto zone = contents.getMainTimeZone())
        job.gpsTimeZone = *zone;
    job.metric = d->metric;
    job.encoderPreset = d->encoderPreset;
    return job;
}

} // namespace orbalo
