#include "session/ProjectSession.h"

#include "session/SessionOpening.h"

#include "common/MessageNumber.h"
#include "common/ORBUtility.h"
#include "common/RunFolder.h"
#include "common/UserDefaults.h"
#include "export/ORBEditMovieController.h"
#include "extract/ZQAACAudioConverter.h"
#include "model/ORBContents.h"
#include "timeline/CommonPart.h"
#include "timeline/SegmentRules.h"

#include <QEventLoop>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

constexpr const char* kSoundFolderPrefix = "sound";

// A folder of its own for the sound an opening extracts, in the extraction
// folder: two sessions (two windows, a window and a command) never share a
// file, even for movies of the same name. What killed processes left there
// goes first, and so do the working folders of their exports.
std::shared_ptr<RunFolder> makeSoundFolder()
{
    const std::string parent = ZQAACAudioConverter::extractionFolder();
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    RunFolder::removeAbandoned(parent, kSoundFolderPrefix);
    ORBEditMovieController::removeAbandonedJobFolders();
    return std::make_shared<RunFolder>(parent, kSoundFolderPrefix);
}

} // namespace

std::vector<int64_t> offeredLayouts(size_t movieCount)
{
    std::vector<int64_t> codes;
    for (MovieLayout layout : offeredMovieLayouts(movieCount))
        codes.push_back(int64_t(layout));
    return codes;
}

namespace {

// "Movie A" for the first movie, "Movie B" for the second...
QString movieName(size_t index)
{
    return QStringLiteral("Movie %1").arg(QChar(char16_t(u'A' + index)));
}

// One edit: the current choices with one change made.
template <typename Change> void editChoices(ProjectSession& session, const QString& name, Change change)
{
    ProjectChoices c = session.choices();
    change(c);
    session.edit(name, c);
}

} // namespace

// One edit: the choices before and after it.
class ProjectSession::ChoiceEdit : public QUndoCommand {
public:
    ChoiceEdit(ProjectSession& session, const QString& name, ProjectChoices before, ProjectChoices after)
        : QUndoCommand(name), session_(session), before_(std::move(before)), after_(std::move(after))
    {
    }
    void redo() override { session_.applyChoices(withUnitsNow(after_)); }
    void undo() override { session_.applyChoices(withUnitsNow(before_)); }

private:
    // The units follow the user's setting: an edit that did not change them
    // leaves them as they are now when it is undone or redone.
    ProjectChoices withUnitsNow(ProjectChoices c) const
    {
        if (before_.metric == after_.metric)
            c.metric = session_.metric();
        return c;
    }

private:
    ProjectSession& session_;
    ProjectChoices before_, after_;
};

struct ProjectSession::Impl {
    SessionServices services;
    std::vector<std::string> moviePaths;
    std::optional<ORBGPSPositionList> track;
    std::vector<std::string> temporaryFiles;
    // The open project's own folder of extracted sound, removed with it.
    std::shared_ptr<RunFolder> soundFolder;

    Theme theme = Theme::A;
    MovieLayout layout = MovieLayout::SideBySide;
    std::string title;
    bool metric = ORBUtility::getcurrentSpeedSetting();
    bool routeShown = true;
    std::vector<size_t> order; // per place, the index at opening
    std::optional<int64_t> exportSetting;
    std::string encoderPreset;
    ORBSlowListPtr segments = std::make_shared<ORBSlowList>();
    ProjectChoices opened; // the choices right after the opening
    QUndoStack* undo = nullptr;
    bool editsHeld = false;

    std::thread worker;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool opening = false;

    ORBContents& contents() { return *services.contents; }
    const ORBContents& contents() const { return *services.contents; }
    std::shared_ptr<ORBPlayerItem> item(size_t index) const
    {
        const auto& items = contents().itemList();
        return index < items.size() ? items[index] : nullptr;
    }
};

ProjectSession::ProjectSession(SessionServices services, QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->services = std::move(services);
    d->undo = new QUndoStack(this);
}

ProjectSession::~ProjectSession()
{
    if (d->cancel)
        *d->cancel = true;
    if (d->worker.joinable())
        d->worker.join();
}

void ProjectSession::open(OpeningRequest request, ProgressHandler progress, CompletionHandler completion)
{
    if (d->opening) {
        OpeningResult busy;
        busy.failure = OpeningFailure::Busy;
        busy.message = "another opening is running";
        QMetaObject::invokeMethod(
            this,
            [this, completion, busy] {
                if (completion)
                    completion(busy);
                emit openingFinished(busy);
            },
            Qt::QueuedConnection);
        return;
    }
    if (d->worker.joinable())
        d->worker.join();
    d->opening = true;
    d->cancel = std::make_shared<std::atomic<bool>>(false);
    SessionOpeningWork work;
    work.request = std::move(request);
    work.services = d->services;
    work.cancel = d->cancel;
    auto soundFolder = makeSoundFolder();
    work.soundFolder = soundFolder->path();
    if (work.soundFolder.empty())
        work.unusableSoundFolder = ZQAACAudioConverter::extractionFolder();
    QPointer<ProjectSession> self(this);
    // Progress reaches this object's thread without waiting for it.
    work.progress = [this, progress](const OpeningProgress& p) {
        QMetaObject::invokeMethod(
            this,
            [this, progress, p] {
                if (progress)
                    progress(p);
                emit openingProgressed(p);
            },
            Qt::QueuedConnection);
    };
    const std::vector<std::string> movies = work.request.movies;
    d->worker = std::thread([this, work = std::move(work), completion, movies, soundFolder]() mutable {
        auto outcome = std::make_shared<SessionOpeningOutcome>(runSessionOpening(work));
        QMetaObject::invokeMethod(
            this,
            [this, outcome, completion, movies, soundFolder] {
                if (d->worker.joinable())
                    d->worker.join();
                d->opening = false;
                if (outcome->result.outcome == OpeningOutcome::Opened) {
                    close();
                    d->contents().takeOver(*outcome->contents);
                    d->moviePaths = movies;
                    d->track = outcome->track;
                    d->temporaryFiles = outcome->temporaryFiles;
                    d->soundFolder = soundFolder;
                    d->segments = std::make_shared<ORBSlowList>();
                    d->layout = offeredMovieLayouts(movies.size()).front();
                    d->routeShown = true;
                    d->title.clear(); // a title belongs to the movies it was typed for
                    d->order.clear();
                    for (size_t i = 0; i < movies.size(); ++i)
                        d->order.push_back(i);
                    d->undo->clear();
                    d->opened = choices();
                }
                if (completion)
                    completion(outcome->result);
                emit openingFinished(outcome->result);
                if (outcome->result.outcome == OpeningOutcome::Opened) {
                    emit changed(ProjectChanges(~0u));
                    emit projectChanged();
                }
            },
            Qt::QueuedConnection);
    });
}

void ProjectSession::cancelOpening()
{
    if (d->cancel)
        *d->cancel = true;
}

bool ProjectSession::isOpening() const
{
    return d->opening;
}

OpeningResult ProjectSession::openAndWait(OpeningRequest request, ProgressHandler progress,
                                          std::function<bool()> shouldStop)
{
    QEventLoop loop;
    OpeningResult result;
    bool done = false;
    open(std::move(request), std::move(progress), [&](const OpeningResult& r) {
        result = r;
        done = true;
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shouldStop && shouldStop())
            cancelOpening();
    });
    poll.start(5);
    if (!done)
        loop.exec();
    return result;
}

const ORBContents& ProjectSession::contents() const
{
    return d->contents();
}

size_t ProjectSession::movieCount() const
{
    return d->contents().itemList().size();
}

const std::vector<std::string>& ProjectSession::moviePaths() const
{
    return d->moviePaths;
}

bool ProjectSession::movieHasGPS(size_t index) const
{
    const auto item = d->item(index);
    return item && item->hasGPS();
}

bool ProjectSession::anyMovieHasGPS() const
{
    return d->contents().hasGPS();
}

bool ProjectSession::movieHasSound(size_t index) const
{
    const auto item = d->item(index);
    return item && item->asset() && item->asset()->firstTrack(media::MediaType::Audio);
}

bool ProjectSession::anyMovieHasSound() const
{
    for (size_t i = 0; i < movieCount(); ++i)
        if (movieHasSound(i))
            return true;
    return false;
}

namespace {

// What makes the segments unusable on a timeline of this length, in a sentence; none when nothing does.
std::optional<std::string> segmentsProblem(const std::vector<Segment>& segments, double length)
{
    using Kind = segmentrules::ListProblem::Kind;
    auto named = [](size_t index) { return "segment " + std::to_string(index + 1); };
    if (const auto problem = segmentrules::listProblem(segments, length)) {
        const size_t i = problem->index;
        switch (problem->kind) {
        case Kind::PastEnd:
            return named(i) + " ends at " + messageNumber(segments[i].span.end) + " s, past the end of the movies (" +
                messageNumber(length) + " s)";
        case Kind::Overlaps: return named(i) + " overlaps " + named(problem->other);
        default: return named(i) + " has no length or starts before 0";
        }
    }
    if (const auto at = segmentrules::firstOutOfOrder(segments))
        return named(*at) + " comes before " + named(*at - 1);
    return std::nullopt;
}

} // namespace

double ProjectSession::timelineLength() const
{
    return std::max(0.0, d->contents().timelineLength());
}

void ProjectSession::close()
{
    for (const auto& f : d->temporaryFiles) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
    d->temporaryFiles.clear();
    d->soundFolder.reset();
}

ProjectChoices ProjectSession::choices() const
{
    const ORBContents& contents = d->contents();
    ProjectChoices c;
    c.order = d->order;
    for (const auto& item : contents.itemList()) {
        c.mirrored.push_back(item->isMirrored());
        c.startTimes.push_back(item->startTime());
        c.tracks.push_back(item->trackChoice());
    }
    c.mainSound = mainSound();
    c.mainGPS = mainGPS();
    c.routeShown = d->routeShown;
    c.overlaysShown = !contents.notDisplayGPS();
    c.theme = d->theme;
    c.layout = d->layout;
    c.title = d->title;
    c.metric = d->metric;
    c.segments = segmentsFrom(*d->segments);
    return c;
}

void ProjectSession::holdEdits(bool held)
{
    d->editsHeld = held;
}

bool ProjectSession::editsHeld() const
{
    return d->editsHeld;
}

QUndoStack* ProjectSession::undoStack() const
{
    return d->undo;
}

void ProjectSession::edit(const QString& name, const ProjectChoices& after)
{
    if (d->editsHeld)
        return;
    ProjectChoices before = choices();
    if (before == after)
        return;
    d->undo->push(new ChoiceEdit(*this, name, std::move(before), after));
}

std::vector<std::string> ProjectSession::moviesInOpeningOrder() const
{
    std::vector<std::string> paths(d->moviePaths.size());
    for (size_t place = 0; place < d->order.size() && place < paths.size(); ++place)
        if (d->order[place] < paths.size())
            paths[d->order[place]] = d->moviePaths[place];
    return paths;
}

ProjectChoices ProjectSession::openedChoices() const
{
    ProjectChoices c = d->opened;
    c.metric = d->metric;
    return c;
}

std::optional<std::string> ProjectSession::refuseChoices(const ProjectChoices& c) const
{
    const size_t n = movieCount();
    auto movie = [](size_t place) { return movieName(place).toStdString(); };
    if (c.order.size() != n || c.mirrored.size() != n || c.startTimes.size() != n)
        return "the project is for " + std::to_string(c.order.size()) + " movies, not " + std::to_string(n);
    std::vector<size_t> sorted = c.order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < n; ++i)
        if (sorted[i] != i)
            return std::string("the order of the movies is not an order of the movies open");
    // Per place: the movie opened at c.order[place].
    std::vector<double> durations;
    for (size_t place = 0; place < n; ++place)
        durations.push_back(movieDuration(
            size_t(std::find(d->order.begin(), d->order.end(), c.order[place]) - d->order.begin())));
    if (auto refusal = refuseStartPoints(c.startTimes, durations)) {
        switch (*refusal) {
        case StartPointRefusal::PastEnd: return std::string("a start point lies past the end of its movie");
        case StartPointRefusal::ShortCommonPart: return std::string("the start points leave the movies no common part");
        default: return std::string("the start points are not numbers of seconds");
        }
    }
    const double length = timeline::commonPart(c.startTimes, durations);
    if (auto problem = segmentsProblem(c.segments, length))
        return problem;
    auto currentPlace = [&](size_t place) {
        return size_t(std::find(d->order.begin(), d->order.end(), c.order[place]) - d->order.begin());
    };
    if (c.mainSound >= n || (anyMovieHasSound() && !movieHasSound(currentPlace(c.mainSound))))
        return "the sound chosen is that of " + movie(c.mainSound) + ", which has none";
    if (c.mainGPS >= n || (anyMovieHasGPS() && !movieHasGPS(currentPlace(c.mainGPS))))
        return "the track chosen is that of " + movie(c.mainGPS) + ", which has none";
    const auto layouts = offeredMovieLayouts(n);
    if (std::find(layouts.begin(), layouts.end(), c.layout) == layouts.end())
        return "the layout is not offered for " + std::to_string(n) + " movies";
    return std::nullopt;
}

std::optional<std::string> ProjectSession::startFrom(const ProjectChoices& choices)
{
    if (auto refusal = refuseChoices(choices))
        return refusal;
    ProjectChoices c = choices;
    c.metric = d->metric;
    applyChoices(c);
    d->undo->clear();
    return std::nullopt;
}

projectfile::Project ProjectSession::project(const std::string& projectPath) const
{
    projectfile::Project p;
    for (const std::string& movie : moviesInOpeningOrder())
        p.movies.push_back(projectfile::describeMovie(movie, projectPath));
    p.choices = choices();
    for (const auto& track : p.choices.tracks)
        p.tracks.push_back(track ? std::optional(projectfile::describeTrack(*track, projectPath)) : std::nullopt);
    return p;
}

void ProjectSession::applyChoices(const ProjectChoices& c)
{
    const ProjectChanges what = choices().changesTo(c);
    ORBContents& contents = d->contents();
    auto& items = contents.itemList();
    if (what & ProjectChange::Order) {
        // From the current order to the new one: the movie at place p is the
        // one whose opening index is c.order[p].
        std::vector<std::shared_ptr<ORBPlayerItem>> newItems;
        std::vector<std::string> newList, newPaths;
        for (size_t opened : c.order) {
            const size_t from = size_t(std::find(d->order.begin(), d->order.end(), opened) - d->order.begin());
            if (from >= items.size())
                return; // not a permutation of the movies open
            newItems.push_back(items[from]);
            if (from < contents.contentList().size())
                newList.push_back(contents.contentList()[from]);
            if (from < d->moviePaths.size())
                newPaths.push_back(d->moviePaths[from]);
        }
        items = std::move(newItems);
        contents.contentList() = std::move(newList);
        d->moviePaths = std::move(newPaths);
        d->order = c.order;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (i < c.mirrored.size())
            items[i]->setMirrored(c.mirrored[i]);
        if (i < c.tracks.size())
            items[i]->setTrackChoice(c.tracks[i]);
    }
    if (what & ProjectChange::StartPoints) {
        for (size_t i = 0; i < items.size() && i < c.startTimes.size(); ++i)
            items[i]->setStartTime(c.startTimes[i]);
        contents.updateCommonPart();
    }
    if (contents.isValidMovieIndex(int64_t(c.mainSound)))
        contents.setMainSoundContentIndex(int32_t(c.mainSound));
    // The track is read on the timeline, from the main GPS movie's start point.
    if (what & (ProjectChange::MainGPS | ProjectChange::Order | ProjectChange::StartPoints | ProjectChange::Tracks) &&
        contents.isValidMovieIndex(int64_t(c.mainGPS))) {
        contents.setMainGPSContentIndex(int64_t(c.mainGPS));
        d->track = contents.getGPSTraceLog();
    }
    d->routeShown = c.routeShown;
    contents.setNotDisplayGPS(!c.overlaysShown);
    d->theme = c.theme;
    d->layout = c.layout;
    d->title = c.title;
    d->metric = c.metric;
    if (what & ProjectChange::Segments)
        d->segments = slowListFrom(c.segments);
    if (what) {
        emit changed(what);
        emit projectChanged();
    }
}

void ProjectSession::setTheme(Theme theme)
{
    editChoices(*this, QStringLiteral("Change Theme"), [&](ProjectChoices& c) { c.theme = theme; });
}

Theme ProjectSession::theme() const
{
    return d->theme;
}

void ProjectSession::setLayout(MovieLayout layout)
{
    editChoices(*this, QStringLiteral("Change Layout"), [&](ProjectChoices& c) { c.layout = layout; });
}

MovieLayout ProjectSession::layout() const
{
    return d->layout;
}

void ProjectSession::setTitle(const std::string& title)
{
    editChoices(*this, QStringLiteral("Change Title"), [&](ProjectChoices& c) { c.title = title; });
}

const std::string& ProjectSession::title() const
{
    return d->title;
}

void ProjectSession::setMirrored(size_t index, bool mirrored)
{
    if (index >= movieCount())
        return;
    editChoices(*this,
                (mirrored ? QStringLiteral("Mirror %1") : QStringLiteral("Stop Mirroring %1")).arg(movieName(index)),
                [&](ProjectChoices& c) { c.mirrored[index] = mirrored; });
}

bool ProjectSession::isMirrored(size_t index) const
{
    const auto item = d->item(index);
    return item && item->isMirrored();
}

void ProjectSession::swapMovies()
{
    std::vector<size_t> order(movieCount());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (order.size() < 2)
        return;
    std::swap(order[0], order[1]);
    reorderMovies(order);
}

void ProjectSession::reorderMovies(const std::vector<size_t>& order)
{
    const size_t n = movieCount();
    if (order.size() != n)
        return;
    const std::optional<ProjectChoices> c = reorderedChoices(choices(), order);
    if (!c)
        return;
    const bool swap = n == 2 && order[0] == 1;
    edit(swap ? QStringLiteral("Swap Movies") : QStringLiteral("Arrange Movies"), *c);
}

void ProjectSession::setMainSound(size_t index)
{
    if (index >= movieCount() || !movieHasSound(index))
        return;
    editChoices(*this, QStringLiteral("Use Sound of %1").arg(movieName(index)),
                [&](ProjectChoices& c) { c.mainSound = index; });
}

size_t ProjectSession::mainSound() const
{
    return size_t(std::max(0, d->contents().mainSoundContentIndex()));
}

void ProjectSession::setMainGPS(size_t index)
{
    if (!d->contents().isValidMovieIndex(int64_t(index)) || !movieHasGPS(index))
        return;
    editChoices(*this, QStringLiteral("Use Track of %1").arg(movieName(index)), [&](ProjectChoices& c) {
        c.mainGPS = index;
        c.routeShown = true;
    });
}

size_t ProjectSession::mainGPS() const
{
    return size_t(std::max<int64_t>(0, d->contents().mainGPSContentIndex()));
}

void ProjectSession::setRouteShown(bool shown)
{
    editChoices(*this, shown ? QStringLiteral("Show Route Map") : QStringLiteral("Hide Track"),
                [&](ProjectChoices& c) { c.routeShown = shown; });
}

bool ProjectSession::routeShown() const
{
    return d->contents().hasGPS() && d->routeShown;
}

void ProjectSession::setOverlaysShown(bool shown)
{
    editChoices(*this, shown ? QStringLiteral("Show Meters") : QStringLiteral("Hide Meters"),
                [&](ProjectChoices& c) { c.overlaysShown = shown; });
}

bool ProjectSession::overlaysShown() const
{
    return d->contents().hasGPS() && !d->contents().notDisplayGPS();
}

void ProjectSession::setMetric(bool metric)
{
    editChoices(*this, QStringLiteral("Change Units"), [&](ProjectChoices& c) { c.metric = metric; });
}

void ProjectSession::followUnitSetting()
{
    ProjectChoices c = choices();
    c.metric = ORBUtility::getcurrentSpeedSetting();
    applyChoices(c);
}

bool ProjectSession::metric() const
{
    return d->metric;
}

void ProjectSession::setStartTime(size_t index, double seconds)
{
    if (index >= movieCount())
        return;
    editChoices(*this, QStringLiteral("Move Start Point of %1").arg(movieName(index)),
                [&](ProjectChoices& c) { c.startTimes[index] = seconds; });
}

double ProjectSession::startTime(size_t index) const
{
    const auto item = d->item(index);
    return item ? item->startTime() : 0.0;
}

std::optional<StartPointRefusal> ProjectSession::setStartTimes(const std::vector<double>& startTimes,
                                                               const QString& editName)
{
    std::vector<double> durations;
    for (size_t i = 0; i < movieCount(); ++i)
        durations.push_back(movieDuration(i));
    if (auto refusal = refuseStartPoints(startTimes, durations))
        return refusal;
    ProjectChoices c = choices();
    c.startTimes = startTimes;
    segmentrules::clipToLength(c.segments, timeline::commonPart(startTimes, durations));
    edit(editName, c);
    return std::nullopt;
}

double ProjectSession::movieDuration(size_t index) const
{
    const auto item = d->item(index);
    return item ? item->duration() : 0.0;
}

SoundMatchingGenerator& ProjectSession::soundMatcher() const
{
    return *d->services.matcher;
}

void ProjectSession::setExportSetting(int64_t setting)
{
    d->exportSetting = std::clamp<int64_t>(setting, 0, 2);
}

int64_t ProjectSession::exportSetting() const
{
    return d->exportSetting ? *d->exportSetting : UserDefaults::integerForKey(kExportSettingKey).value_or(0);
}

void ProjectSession::setExportDir(const std::optional<std::string>& dir)
{
    if (auto item = d->item(0))
        item->setExportDir(dir);
}

void ProjectSession::setEncoderPreset(const std::string& preset)
{
    d->encoderPreset = preset;
}

const ORBSlowListPtr& ProjectSession::segments() const
{
    return d->segments;
}

void ProjectSession::setSegments(const ORBSlowListPtr& segments, const QString& editName)
{
    editChoices(*this, editName,
                [&](ProjectChoices& c) { c.segments = segments ? segmentsFrom(*segments) : std::vector<Segment>{}; });
}

OverlayState ProjectSession::overlayState() const
{
    const ORBContents& contents = d->contents();
    OverlayState s;
    s.theme = int64_t(d->theme);
    s.paramLayout = movieCount() == 1 ? 0 : int64_t(d->layout);
    s.title = d->title;
    s.shown = overlaysShown();
    s.metric = d->metric;
    s.track = d->track;
    s.duration = timelineLength();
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

ExportOutputSettings ProjectSession::outputSettings() const
{
    ExportOutputSettings output;
    ExportMovieSource first;
    if (auto item = d->item(0))
        first.asset = item->asset();
    applyExportSetting(output, exportSetting(), ORBEditMovieController::getFramerateOfItem(first));
    return output;
}

ExportJobDescription ProjectSession::exportDescription() const
{
    ORBContents& contents = d->contents();
    ExportJobDescription job;
    const auto& items = contents.itemList();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        ExportMovieSource s;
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
    job.segments = ORBSlowObject::deepCopyList(*d->segments);
    job.mainSoundContentIndex = contents.mainSoundContentIndex();
    job.overlays = overlayState();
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
    if (auto zone = contents.getMainTimeZone())
        job.gpsTimeZone = *zone;
    job.metric = d->metric;
    job.encoderPreset = d->encoderPreset;
    return job;
}
