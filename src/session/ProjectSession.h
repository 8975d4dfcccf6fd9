#pragma once
// A project session: what is open and what the user chose, without windows.
// The command line and the application both drive the engine through it: the
// opening of a list of movies (sound extraction, sound matching, the content
// list, GPS tracks, start points), the user's choices between actions, the
// overlay state at a timeline time, and the export description taken as a
// value snapshot of all of that.
#include "common/Localization.h"
#include "model/MovieItem.h"
#include "overlay/OverlayState.h"
#include "session/ProjectChoices.h"
#include "session/ProjectFile.h"
#include "session/SessionServices.h"
#include "session/StartPoints.h"

#include "render/ExportJobDescription.h"
#include "common/Geometry.h"
#include "timeline/Segment.h"

#include <QObject>
#include <QString>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QUndoStack;

namespace orbalo {

struct ExportOutputSettings;
class MovieStills;
class OpenedMovies;
class SoundMatchingGenerator;

// The parameter layouts the theme strip offers for a number of movies (the
// first is the default).
std::vector<int64_t> offeredLayouts(size_t movieCount);

// Which sound an opening extracts as 48000 Hz WAV files.
enum class SoundExtraction {
    AllMovies,     // every movie (the preview plays any of them as the main sound)
    MainSoundOnly, // only the main sound movie (the export needs nothing else)
    None,          // no sound (still pictures, inspection)
};

struct OpeningRequest {
    std::vector<std::string> movies;        // 1 to 4 paths, in content-list order
    double syncRange = 0;                   // seconds of sound matching; 0: none
    std::map<int64_t, double> manualStarts; // start points set by hand (excludes syncRange)
    SoundExtraction sound = SoundExtraction::AllMovies;
    std::optional<int64_t> mainSound;     // default: the first movie with sound (movie 0 when none has)
    std::optional<int64_t> mainGPS;       // default: the first movie with a track
    std::optional<std::string> exportDir; // the first movie's export folder
    // Track files chosen for movies (by index), with the seconds added to their times.
    std::map<int64_t, MovieItem::TrackChoice> tracks;
    // Asked on the worker once the timeline's length is known, before any
    // sound is extracted; a text refuses the opening (OpeningFailure::Refused).
    std::function<std::optional<std::string>(double timelineLength)> checkTimeline;
};

enum class OpeningOutcome { Opened, Cancelled, Failed };

// Why an opening failed.
enum class OpeningFailure {
    None,
    MovieMissing,    // a path names no regular file
    Unsupported,     // movies that cannot be played or are protected (unsupportedCode 1 or 2)
    NoPicture,       // movies without a video track (unsupportedCode 1 or 2)
    NoSound,         // the main sound movie has no sound track
    SoundUnreadable, // the extraction could not read the main sound
    NoCommonPart,    // start points that leave no common part
    Busy,            // another opening is running
    Refused,         // the request's own check of the timeline said no
};

// A movie an opening cannot use, and why (a sentence naming it).
struct UnusableMovie {
    std::string path;
    std::string reason;
};

struct OpeningResult {
    OpeningOutcome outcome = OpeningOutcome::Failed;
    OpeningFailure failure = OpeningFailure::None;
    int64_t unsupportedCode = 0;    // 1 or 2: "ONE_CONTENT_NO_SUPPORT_MSG" / "BOTH_CONTENT_NO_SUPPORT_MSG"
    std::string message;            // a sentence naming the movie, for failures
    std::vector<std::string> notes; // informative lines (the sound could not be matched, a movie is damaged)
    bool soundMatched = false;
    // Set when no folder for the extracted sound could be made in this folder:
    // the movies opened without sound (also said in the notes).
    std::string unusableSoundFolder;
    // Unsupported and NoPicture: the movies that cannot be used, and the
    // others of the request in their order (which may be opened on their own).
    std::vector<UnusableMovie> unusable;
    std::vector<std::string> usable;
};

struct OpeningProgress {
    enum class Stage { Extracting, Matching } stage = Stage::Extracting;
    float fraction = 0; // 0 ... 1 of that stage
};

class ProjectSession : public QObject {
    Q_OBJECT
public:
    using ProgressHandler = std::function<void(const OpeningProgress&)>;
    using CompletionHandler = std::function<void(const OpeningResult&)>;

    // The session uses the services given (the process-wide ones by default).
    explicit ProjectSession(SessionServices services = SessionServices::shared(), QObject* parent = nullptr);
    ~ProjectSession() override;

    // Starts opening a list of movies; returns at once. Progress and the
    // completion are delivered on this object's thread through its event
    // loop. The completion is called exactly once: when opened, on failure and
    // on cancel. A cancelled or failed opening leaves the previous project as
    // it was.
    void open(OpeningRequest request, ProgressHandler progress, CompletionHandler completion);
    // Asks a running opening to stop; its completion says Cancelled.
    void cancelOpening();
    bool isOpening() const;
    // open() and a local event loop until the completion (for the command
    // line); shouldStop is polled every few milliseconds and cancels.
    OpeningResult openAndWait(OpeningRequest request, ProgressHandler progress, std::function<bool()> shouldStop);

    // What is open.
    const OpenedMovies& contents() const;
    size_t movieCount() const;
    const std::vector<std::string>& moviePaths() const;
    bool movieHasGPS(size_t index) const;
    bool anyMovieHasGPS() const;
    // Whether a movie has a sound track (only those can be the main sound).
    bool movieHasSound(size_t index) const;
    bool anyMovieHasSound() const;
    // The timeline's length: the common part of the movies (0 when nothing is open).
    double timelineLength() const;
    // The movies' stills for the window's pictures, decoded on a worker after
    // each opening (made on the first call).
    MovieStills& stills();
    // Temporary files of this session (extracted WAV files), removed by close().
    void close();

    // The user's choices. Each setter is one undoable edit named for what it
    // does ("Mirror Movie B"); a setter that changes nothing adds no edit.
    // changed() says what each edit (and each undo and redo) changed.
    ProjectChoices choices() const;
    // Replaces the choices by another value as one edit with that name.
    void edit(const QString& name, const ProjectChoices& after);
    QUndoStack* undoStack() const;
    // While edits are held (the window's export runs), edit() and every setter
    // change nothing: no input that gets past the export window changes the
    // project under it.
    void holdEdits(bool held);
    bool editsHeld() const;

    // Projects. The movies in the order they were opened (the order the
    // choices' order refers to).
    std::vector<std::string> moviesInOpeningOrder() const;
    // The choices the movies had when they were opened (what "Start Over" goes back to).
    ProjectChoices openedChoices() const;
    // Why these choices cannot be the open movies' (a sentence naming the
    // problem: a segment past the end, a main sound without sound…); none when they can.
    std::optional<std::string> refuseChoices(const ProjectChoices& choices) const;
    // Takes the choices as where the movies start: not an edit to undo. The
    // units stay the user's. Refused choices change nothing (the reason is answered).
    std::optional<std::string> startFrom(const ProjectChoices& choices);
    // The project of the open movies and choices, to be saved at projectPath.
    projectfile::Project project(const std::string& projectPath) const;

    void setTheme(Theme theme);
    Theme theme() const;
    void setLayout(MovieLayout layout); // one of offeredMovieLayouts(movieCount())
    MovieLayout layout() const;
    void setTitle(const std::string& title);
    const std::string& title() const;
    void setMirrored(size_t index, bool mirrored);
    bool isMirrored(size_t index) const;
    // A GPX or FIT file as the movie's track, read first: a file that is no
    // track changes nothing and its fault is answered. The movie becomes the
    // main GPS movie in the same edit. None removes the movie's track file.
    std::optional<std::string> setTrackFile(size_t index, const std::optional<std::string>& file);
    // Seconds added to the times of the movie's track file (an edit; nothing without one).
    void setTrackOffset(size_t index, double seconds);
    std::optional<TrackFileChoice> trackFile(size_t index) const;
    // Where the movie's track comes from ("camera log", "embedded", "gpx",
    // "fit"; empty: none) and why one that is there gives no meters.
    std::string trackSource(size_t index) const;
    std::string trackProblem(size_t index) const;
    // Exchanges the first two movies: their pictures, sound, track and
    // mirroring go with them.
    void swapMovies();
    // The movie at each place: indexes of the current order (a permutation).
    void reorderMovies(const std::vector<size_t>& order);
    void setMainSound(size_t index);
    size_t mainSound() const;
    void setMainGPS(size_t index); // a movie with a track; shows the route map
    size_t mainGPS() const;
    // Makes a movie the main one: its sound when it has sound, its track when it
    // has one (else the route map goes while another has a track); one edit.
    void chooseMainMovie(size_t index);
    void setRouteShown(bool shown);
    bool routeShown() const; // a track exists and the user shows the route map
    void setOverlaysShown(bool shown);
    bool overlaysShown() const; // a track exists and the user shows the meters
    void setMetric(bool metric);
    // Takes the units of the user's stored setting (after the settings were
    // applied): no edit to undo, and later undos keep them.
    void followUnitSetting();
    bool metric() const;
    void setStartTime(size_t index, double seconds); // by hand; the common length follows
    double startTime(size_t index) const;
    // Every movie's start point at once, as one edit with that name; segments
    // past the new end of the timeline are clipped in the same edit. Start
    // points the movies cannot have are refused (nothing changes).
    std::optional<StartPointRefusal> setStartTimes(const std::vector<double>& startTimes, const QString& editName);
    // A movie's own length in seconds (0 for no such movie).
    double movieDuration(size_t index) const;
    // The sound matching the session's collaborators use.
    SoundMatchingGenerator& soundMatcher() const;
    void setExportSetting(int64_t setting); // 0, 1, 2
    int64_t exportSetting() const;
    void setExportDir(const std::optional<std::string>& dir);
    void setEncoderPreset(const std::string& preset);

    // The timeline's segment list, in start order.
    const std::vector<Segment>& segments() const;
    void setSegments(std::vector<Segment> segments, const QString& editName = UiText::tr("Change Segments"));

    // The overlays' values at a timeline time, from one place for the preview,
    // still pictures and the export.
    OverlayState overlayState() const;

    // The export's output settings for the current choices (the type is the
    // export's: include export/ExportSettings.h where they are read).
    ExportOutputSettings outputSettings() const;
    // The size of the pictures the export writes for the current choices.
    Size outputSize() const;
    // A value snapshot of everything an export needs; later changes to the
    // session do not reach it.
    ExportJobDescription exportDescription() const;

signals:
    void openingProgressed(OpeningProgress progress);
    void openingFinished(OpeningResult result);
    // The choices or what is open changed (panels and overlays refresh).
    void projectChanged();
    // What an edit, an undo, a redo or an opening changed.
    void changed(ProjectChanges what);

private:
    class ChoiceEdit;
    void applyChoices(const ProjectChoices& choices);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orbalo
