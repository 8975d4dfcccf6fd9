#include "cli/ExportCommandProject.h"

#include "common/ORBUtility.h"
#include "session/ProjectSession.h"

std::optional<std::string> openExportProject(ProjectSession& session, const ExportCommandOptions& options,
                                             const std::function<void(const std::string&)>& status,
                                             const std::function<bool()>& shouldStop, bool* usageError)
{
    *usageError = false;
    OpeningRequest request;
    request.movies = options.movies;
    request.syncRange = options.syncRange;
    request.manualStarts = options.starts;
    // A still picture needs no sound.
    request.sound = options.at ? SoundExtraction::None : SoundExtraction::MainSoundOnly;
    request.mainSound = options.sound;
    request.mainGPS = options.gps;
    request.exportDir = options.outDir;
    // Segments that do not fit the timeline refuse the opening before any sound is extracted.
    request.checkTimeline = [&options](double length) -> std::optional<std::string> {
        std::string error;
        if (!options.segments.build(length, error))
            return error;
        return std::nullopt;
    };
    if (options.syncRange > 0 && options.movies.size() > 1)
        status("matching the sound of the movies");
    bool extracting = false;
    auto progress = [&](const OpeningProgress& p) {
        if (p.stage == OpeningProgress::Stage::Extracting && !extracting) {
            extracting = true;
            status("extracting the sound");
        }
    };

    const OpeningResult opened = session.openAndWait(request, progress, shouldStop);
    if (opened.outcome == OpeningOutcome::Cancelled)
        return "interrupted";
    if (opened.outcome == OpeningOutcome::Failed) {
        *usageError = opened.failure == OpeningFailure::Refused;
        return opened.message;
    }
    for (const auto& note : opened.notes)
        status(note);

    for (int64_t index : options.mirror)
        session.setMirrored(size_t(index), true);
    session.setOverlaysShown(!options.noGps);
    // The options were checked against the themes and the layouts offered.
    session.setTheme(Theme(options.theme));
    session.setLayout(options.layout ? MovieLayout(*options.layout) : offeredMovieLayouts(options.movies.size()).front());
    session.setTitle(options.title);
    session.setMetric(options.metric ? *options.metric : ORBUtility::getcurrentSpeedSetting());
    if (options.setting)
        session.setExportSetting(*options.setting);
    session.setEncoderPreset(options.preset);

    // The segments, on the common timeline.
    std::string error;
    auto segments = options.segments.build(session.timelineLength(), error);
    if (!segments) {
        *usageError = true;
        return error;
    }
    session.setSegments(segments);
    if (session.overlaysShown())
        status("GPS overlays from movie " + std::to_string(session.mainGPS()));
    return std::nullopt;
}
