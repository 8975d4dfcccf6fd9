/*
 * Opens a ProjectSession for the command line, either from the movies named there or from a saved
 * project with the given options laid over its choices. Both ways fill an OpeningRequest, wait for
 * openAndWait and only then apply choices, because the timeline length and matched start points
 * come from the opened session. Segments are built last, against that length. Failures come back
 * as text, with usageError telling a wrong command line from a failed opening, while notes and
 * warnings go to status.
 */
#include "cli/ExportCommandProject.h"

#include "common/Utility.h"
#include "session/ProjectFile.h"
#include "session/ProjectSession.h"

#include <algorithm>
#include <filesystem>

namespace orbalo {

namespace {

// Needed because some defaults equal a possible choice: "--theme A" stores 0, just as no --theme
// does, and must still override the project's theme.
bool given(const ExportCommandOptions& options, const char* option)
{
    return std::find(options.given.begin(), options.given.end(), option) != options.given.end();
}

// The project's choices with the options given beside it (each said on status);
// an error text when an option names no movie of the project or a layout it cannot have.
std::optional<std::string> overrideChoices(ProjectChoices& c, const ExportCommandOptions& options,
                                           const ProjectSession& session,
                                           const std::function<void(const std::string&)>& status)
{
    // Numbers on the command line are places in c.order, which holds movie indexes. With order {2,
    // 0, 1}, place 0 is the project's movie 2.
    const size_t n = c.order.size();
    auto place = [&](const char* option, int64_t index) -> std::optional<std::string> {
        if (size_t(index) >= n)
            return std::string(option) + " " + std::to_string(index) + " names no movie of the project";
        return std::nullopt;
    };
    auto says = [&](const char* option, const char* what) {
        status(std::string(option) + " overrides the project's " + what);
    };
    if (given(options, "--theme")) {
        c.theme = Theme(options.theme);
        says("--theme", "theme");
    }
    if (given(options, "--layout")) {
        // The parser left the layout unchecked against the movie count, because with a project the
        // count comes from its choices.
        const auto offered = offeredMovieLayouts(n);
        if (std::find(offered.begin(), offered.end(), MovieLayout(*options.layout)) == offered.end())
            return "--layout " + std::to_string(*options.layout) + " is not offered for " + std::to_string(n) +
                " movies";
        c.layout = MovieLayout(*options.layout);
        says("--layout", "layout");
    }
    if (given(options, "--title")) {
        c.title = options.title;
        says("--title", "title");
    }
    if (options.noGps) {
        c.overlaysShown = false;
        says("--no-gps", "meters");
    }
    if (options.gps) {
        // An error here or below leaves c partly changed. The caller passes a copy and drops it in
        // that case, so the session never sees a half-applied set.
        if (auto error = place("--gps", *options.gps))
            return error;
        c.mainGPS = size_t(*options.gps);
        says("--gps", "track");
    }
    if (options.sound) {
        if (auto error = place("--sound", *options.sound))
            return error;
        c.mainSound = size_t(*options.sound);
        says("--sound", "sound");
    }
    if (!options.mirror.empty()) {
        // The movies named replace the project's mirrored ones instead of joining them: saved
        // {true, false} with "--mirror 1" becomes {false, true}.
        std::fill(c.mirrored.begin(), c.mirrored.end(), false);
        for (int64_t index : options.mirror) {
            if (auto error = place("--mirror", index))
                return error;
            c.mirrored[size_t(index)] = true;
        }
        says("--mirror", "mirroring");
    }
    if (options.syncRange > 0 && n > 1) {
        // The start points the sound matching found at the opening, per place.
        const ProjectChoices matched = session.choices();
        for (size_t p = 0; p < n; ++p)
            c.startTimes[p] = matched.startTimes[c.order[p]];
        says("--sync", "start points");
    }
    if (!options.starts.empty()) {
        // Just the places named change; the others keep the project's start points. The parser
        // rules out --start together with an active --sync, so this cannot overwrite matched
        // times.
        for (const auto& [index, seconds] : options.starts) {
            if (auto error = place("--start", index))
                return error;
            c.startTimes[size_t(index)] = seconds;
        }
        says("--start", "start points");
    }
    // A track file given replaces the project's for its movie; an offset alone
    // moves the project's own track file of that movie.
    c.tracks.resize(n);
    // The resize above gives each place a slot, empty where there is no track file. A new file
    // starts with offset 0, not the offset saved for the old one. Files go before offsets, so
    // --track and --track-offset for one movie work in either order on the command line.
    for (const auto& [index, file] : options.tracks.files) {
        if (auto error = place("--track", index))
            return error;
        c.tracks[size_t(index)] = TrackFileChoice{file, 0.0};
    }
    for (const auto& [index, seconds] : options.tracks.offsets) {
        if (auto error = place("--track-offset", index))
            return error;
        auto& track = c.tracks[size_t(index)];
        // An empty slot has no times to shift, so an offset for it is an error and not silently
        // ignored.
        if (!track)
            return "--track-offset " + std::to_string(index) + " names a movie without a track file in the project "
                   "(give --track " + std::to_string(index) + ":FILE)";
        // Set, not added: a saved offset of 1.5 with "--track-offset 0:2" becomes 2.
        track->offset = seconds;
    }
    if (!options.tracks.files.empty())
        says("--track", "track files");
    else if (!options.tracks.offsets.empty())
        says("--track-offset", "track offsets");
    // The segments given are checked on the timeline of these choices once they
    // are taken, as without a project (openSavedProject).
    if (!options.segments.empty()) {
        // Emptied so that the project's segments are not taken over by startFrom; the given ones
        // are set after it. When both kinds were given the message names --slow.
        c.segments.clear();
        says(given(options, "--slow") ? "--slow" : "--reverse", "segments");
    }
    return std::nullopt;
}

// options.project must be set and usageError must point to a bool. The saved choices are copied,
// changed by overrideChoices and given to the session in one call of startFrom.
std::optional<std::string> openSavedProject(ProjectSession& session, const ExportCommandOptions& options,
                                            const std::function<void(const std::string&)>& status,
                                            const std::function<bool()>& shouldStop, bool* usageError)
{
    *usageError = false;
    const std::string& path = *options.project;
    const projectfile::Reading reading = projectfile::read(path);
    if (!reading.project)
        return "cannot use the project " + path + ": " + reading.problem;
    const projectfile::Project& project = *reading.project;
    // Comes before the paths are used, so that a missing movie is reported by name instead of
    // failing in the opening.
    if (auto missing = missingProjectMovie(path))
        return *missing;
    // The result runs parallel to project.movies, so index i means the same movie in both. A
    // changed movie draws a warning and is still used.
    const auto where = projectfile::locateMovies(project, path);
    OpeningRequest request;
    for (size_t i = 0; i < where.size(); ++i) {
        const std::string name = std::filesystem::path(project.movies[i].absolutePath).filename().string();
        if (where[i].changed)
            status("warning: " + name + " changed since the project was saved; its segments may no longer fit");
        request.movies.push_back(where[i].path);
    }
    const ProjectChoices& saved = project.choices;
    // Given and saved values are both places, while the request wants movie indexes: with order
    // {2, 0, 1}, "--sound 0" asks for movie 2. A place out of range leaves the request's field
    // unset, and overrideChoices later reports the option.
    const size_t soundPlace = options.sound ? size_t(*options.sound) : saved.mainSound;
    const size_t gpsPlace = options.gps ? size_t(*options.gps) : saved.mainGPS;
    if (soundPlace < saved.order.size())
        request.mainSound = int64_t(saved.order[soundPlace]);
    if (gpsPlace < saved.order.size())
        request.mainGPS = int64_t(saved.order[gpsPlace]);
    // Given start points are left out of the request; they reach the session with the choices.
    request.syncRange = options.syncRange;
    request.sound = options.at ? SoundExtraction::None : SoundExtraction::MainSoundOnly;
    request.exportDir = options.outDir;
    // The track files given are taken with the project's choices (by place).
    if (auto unreadable = options.tracks.unreadableFile())
        return unreadable;
    if (options.syncRange > 0 && request.movies.size() > 1)
        status("matching the sound of the movies");
    const OpeningResult opened = session.openAndWait(request, nullptr, shouldStop);
    // The caller recognises an interruption by its own flag; this text just makes the result an
    // error.
    if (opened.outcome == OpeningOutcome::Cancelled)
        return "interrupted";
    if (opened.outcome == OpeningOutcome::Failed)
        return opened.message;
    for (const auto& note : opened.notes)
        status(note);

    ProjectChoices choices = saved;
    // Must follow the opening, because --sync reads the matched start points from the session. Its
    // errors are mistakes in the options, hence the usage flag.
    if (auto error = overrideChoices(choices, options, session, status)) {
        *usageError = true;
        return error;
    }
    // A refusal here is put down to the project and not to the command line, so usageError stays
    // false.
    if (auto refusal = session.startFrom(choices))
        return "cannot use the project " + path + ": " + *refusal;
    // Without segment options the project's own segments remain as startFrom took them. The length
    // is asked for after startFrom because the start points may just have changed.
    if (!options.segments.empty()) {
        std::string error;
        auto segments = options.segments.build(session.timelineLength(), error);
        if (!segments) {
            *usageError = true;
            return error;
        }
        session.setSegments(*segments);
    }
    // The folder given is the export folder of the movie that is first now.
    if (options.outDir)
        session.setExportDir(options.outDir);
    // Without --units the stored unit setting decides, with a project as well as without.
    session.setMetric(options.metric ? *options.metric : Utility::getcurrentSpeedSetting());
    if (options.setting)
        session.setExportSetting(*options.setting);
    session.setEncoderPreset(options.preset);
    if (session.overlaysShown())
        status("GPS overlays from movie " + std::to_string(session.mainGPS()));
    return std::nullopt;
}

} // namespace

// Returns nothing on success, otherwise the error text. usageError must not be null; it is written
// on both ways, so the caller need not reset it. The call blocks until the opening ends or
// shouldStop answers true.
std::optional<std::string> openExportProject(ProjectSession& session, const ExportCommandOptions& options,
                                             const std::function<void(const std::string&)>& status,
                                             const std::function<bool()>& shouldStop, bool* usageError)
{
    if (options.project)
        return openSavedProject(session, options, status, shouldStop, usageError);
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
        // The built segments are dropped, as only the error matters at this point; they are built
        // again below for the session. Capturing options by reference is fine because openAndWait
        // returns before this function does.
        std::string error;
        if (!options.segments.build(length, error))
            return error;
        return std::nullopt;
    };
    if (options.syncRange > 0 && options.movies.size() > 1)
        status("matching the sound of the movies");
    bool extracting = false;
    auto progress = [&](const OpeningProgress& p) {
        // Progress can be reported many times during this stage; the flag lets the line be said
        // once.
        if (p.stage == OpeningProgress::Stage::Extracting && !extracting) {
            extracting = true;
            status("extracting the sound");
        }
    };

    const OpeningResult opened = session.openAndWait(request, progress, shouldStop);
    if (opened.outcome == OpeningOutcome::Cancelled)
        return "interrupted";
    // A refusal, such as segments that do not fit the timeline, counts as a mistake on the command
    // line; other failures do not.
    if (opened.outcome == OpeningOutcome::Failed) {
        *usageError = opened.failure == OpeningFailure::Refused;
        return opened.message;
    }
    for (const auto& note : opened.notes)
        status(note);

    // The parser has checked these numbers against the movie count, so they are used here without
    // another test.
    for (int64_t index : options.mirror)
        session.setMirrored(size_t(index), true);
    session.setOverlaysShown(!options.noGps);
    // The options were checked against the themes and the layouts offered.
    session.setTheme(Theme(options.theme));
    session.setLayout(options.layout ? MovieLayout(*options.layout)
                                     : offeredMovieLayouts(options.movies.size()).front());
    session.setTitle(options.title);
    session.setMetric(options.metric ? *options.metric : Utility::getcurrentSpeedSetting());
    if (options.setting)
        session.setExportSetting(*options.setting);
    session.setEncoderPreset(options.preset);

    // The segments, on the common timeline.
    std::string error;
    // Uses the length the session has now, with the start points in place; the parser's own build
    // knew no end.
    auto segments = options.segments.build(session.timelineLength(), error);
    if (!segments) {
        *usageError = true;
        return error;
    }
    session.setSegments(*segments);
    if (session.overlaysShown())
        status("GPS overlays from movie " + std::to_string(session.mainGPS()));
    return std::nullopt;
}

// Names the first missing movie. Nothing is returned both when the movies are found and when the
// project cannot be read, so callers must report an unreadable project themselves, as
// openSavedProject does.
std::optional<std::string> missingProjectMovie(const std::string& projectPath)
{
    const projectfile::Reading reading = projectfile::read(projectPath);
    if (!reading.project)
        return std::nullopt;
    const auto where = projectfile::locateMovies(*reading.project, projectPath);
    for (size_t i = 0; i < where.size(); ++i) {
        // The saved location, needed for the message because a missing movie has no current path
        // to show. Its index matches that of where.
        const std::string& former = reading.project->movies[i].absolutePath;
        if (where[i].missing)
            return "a movie of the project is missing: " + std::filesystem::path(former).filename().string() +
                " (neither beside the project nor at " + former + ")";
    }
    return std::nullopt;
}

// Missing movies are left out, so the list may be shorter than the project's and a position in it
// need not be the movie's index. An unreadable project gives an empty list, not an error.
std::vector<std::string> projectMoviePaths(const std::string& projectPath)
{
    std::vector<std::string> paths;
    const projectfile::Reading reading = projectfile::read(projectPath);
    if (!reading.project)
        return paths;
    for (const auto& where : projectfile::locateMovies(*reading.project, projectPath))
        if (!where.missing)
            paths.push_back(where.path);
    return paths;
}

} // namespace orbalo
