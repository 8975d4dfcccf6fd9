/*
 * Gathers the state of the content list, the theme controller and the segments into one job
 * description. Each item becomes one movie, in list order; the settings for sound, layout,
 * overlays and GPS follow, with fallbacks for missing segments, controller or time zone.
 */
#include "export/ExportFromContents.h"

#include "model/ORBContents.h"
#include "overlay/ORBThemeController.h"

ExportJobDescription describeExportFromContents(ORBContents& contents, ORBSlowListPtr segments,
                                                const ORBThemeController* themeController,
                                                std::shared_ptr<ORBGPSOpenGLView> routeMap, bool metric)
{
    ExportJobDescription job;
    const auto& items = contents.itemList();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        ExportMovieSource s;
        // The path in contentList() wins; an item beyond that list's end falls back to its own
        // url().
        s.path = i < contents.contentList().size() ? contents.contentList()[i] : item->url();
        s.asset = item->asset();
        s.startTime = item->startTime();
        s.durationSoundMatching = item->durationSoundMatching();
        s.isPortrait = item->isPortrait();
        s.isReverse = item->isReverse();
        s.exportDir = item->exportDir();
        s.wavFile = item->wavFile();
        job.movies.push_back(std::move(s));
    }
    // Without segments the job gets an empty list, so job.segments is not null.
    job.segments = segments ? segments : std::make_shared<ORBSlowList>();
    job.mainSoundContentIndex = contents.mainSoundContentIndex();
    job.layoutDirection = themeController ? themeController->currentThemeParamLayoutDirection() : 0;
    job.overlaysShown = contents.hasGPS() && !contents.notDisplayGPS();
    job.mainGPSContentIndex = int(contents.mainGPSContentIndex());
    if (contents.isValidMovieIndex(contents.mainGPSContentIndex())) {
        auto gpsItem = contents.getGPSPlayerItem();
        job.gpsMovieHasTrack = gpsItem->hasGPS();
        job.gpsDateTaken = gpsItem->dateTaken();
        job.gpsTimeZone = gpsItem->timeZone().value_or(QTimeZone::utc());
        job.gpsDisplayDate = gpsItem->displayDate();
    }
    // Must come after the GPS movie's zone: the main zone, when there is one, replaces it or the
    // UTC fallback.
    if (auto zone = contents.getMainTimeZone())
        job.gpsTimeZone = *zone;
    job.metric = metric;
    job.themeController = themeController;
    job.routeMap = std::move(routeMap);
    return job;
}
