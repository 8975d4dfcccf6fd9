#include "session/ProjectSession.h"

#include "session/SessionOpening.h"

#include "common/ORBUtility.h"
#include "common/RunFolder.h"
#include "common/UserDefaults.h"
#include "export/ORBEditMovieController.h"
#include "extract/ZQAACAudioConverter.h"
#include "model/ORBContents.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

constexpr const char* kSoundFolderPrefix = "sound";

// A folder of its own for the sound an opening extracts, in the extraction
// folder: two sessions (two windows, a window and a command) never share a
// file, even for movies of the same name. What killed processes left there
// goes first.
std::shared_ptr<RunFolder> makeSoundFolder()
{
    const std::string parent = ZQAACAudioConverter::extractionFolder();
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    RunFolder::removeAbandoned(parent, kSoundFolderPrefix);
    return std::make_shared<RunFolder>(parent, kSoundFolderPrefix);
}

} // namespace

std::vector<int64_t> offeredLayouts(size_t movieCount)
{
    switch (movieCount) {
    case 1: return {0};
    case 2: return {0, 1, 2};
    case 3: return {3, 4};
    case 4: return {5, 6};
    default: return {};
    }
}

struct ProjectSession::Impl {
    SessionServices services;
    std::vector<std::string> moviePaths;
    std::optional<ORBGPSPositionList> track;
    std::vector<std::string> temporaryFiles;
    // The open project's own folder of extracted sound, removed with it.
    std::shared_ptr<RunFolder> soundFolder;

    int64_t theme = 0;
    int64_t paramLayout = 0;
    std::string title;
    bool metric = ORBUtility::getcurrentSpeedSetting();
    std::optional<int64_t> exportSetting;
    std::string encoderPreset;
    ORBSlowListPtr segments = std::make_shared<ORBSlowList>();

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
    work.soundFolder = soundFolder->path(); // the shared extraction folder when none could be made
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
                    d->paramLayout = offeredLayouts(movies.size()).front();
                }
                if (completion)
                    completion(outcome->result);
                emit openingFinished(outcome->result);
                if (outcome->result.outcome == OpeningOutcome::Opened)
                    emit projectChanged();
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

double ProjectSession::timelineLength() const
{
    return movieCount() == 0 ? 0.0 : double(d->contents().minDuration());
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

void ProjectSession::setTheme(int64_t theme)
{
    d->theme = std::clamp<int64_t>(theme, 0, 2);
    emit projectChanged();
}

int64_t ProjectSession::theme() const
{
    return d->theme;
}

void ProjectSession::setParamLayout(int64_t layout)
{
    d->paramLayout = std::clamp<int64_t>(layout, 0, 6);
    emit projectChanged();
}

int64_t ProjectSession::paramLayout() const
{
    return d->paramLayout;
}

void ProjectSession::setTitle(const std::string& title)
{
    d->title = title;
    emit projectChanged();
}

const std::string& ProjectSession::title() const
{
    return d->title;
}

void ProjectSession::setMirrored(size_t index, bool mirrored)
{
    if (auto item = d->item(index))
        item->setIsReverse(mirrored);
    emit projectChanged();
}

bool ProjectSession::isMirrored(size_t index) const
{
    const auto item = d->item(index);
    return item && item->isReverse();
}

void ProjectSession::setMainSound(size_t index)
{
    d->contents().setMainSoundContentIndex(int32_t(index));
    emit projectChanged();
}

size_t ProjectSession::mainSound() const
{
    return size_t(std::max(0, d->contents().mainSoundContentIndex()));
}

void ProjectSession::setMainGPS(size_t index)
{
    if (!d->contents().isValidMovieIndex(int64_t(index)))
        return;
    d->contents().setMainGPSContentIndex(int64_t(index));
    d->track = d->contents().getGPSTraceLog();
    emit projectChanged();
}

size_t ProjectSession::mainGPS() const
{
    return size_t(std::max<int64_t>(0, d->contents().mainGPSContentIndex()));
}

void ProjectSession::setOverlaysShown(bool shown)
{
    d->contents().setNotDisplayGPS(!shown);
    emit projectChanged();
}

bool ProjectSession::overlaysShown() const
{
    return d->contents().hasGPS() && !d->contents().notDisplayGPS();
}

void ProjectSession::setMetric(bool metric)
{
    d->metric = metric;
    emit projectChanged();
}

bool ProjectSession::metric() const
{
    return d->metric;
}

void ProjectSession::setStartTime(size_t index, double seconds)
{
    auto& items = d->contents().itemList();
    if (index >= items.size())
        return;
    items[index]->setStartTime(seconds);
    double common = std::numeric_limits<double>::max();
    for (const auto& item : items)
        common = std::min(common, item->duration() - item->startTime());
    for (const auto& item : items)
        item->setDurationSoundMatching(std::max(0.0, common));
    emit projectChanged();
}

double ProjectSession::startTime(size_t index) const
{
    const auto item = d->item(index);
    return item ? item->startTime() : 0.0;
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

void ProjectSession::setSegments(ORBSlowListPtr segments)
{
    d->segments = segments ? std::move(segments) : std::make_shared<ORBSlowList>();
    emit projectChanged();
}

OverlayState ProjectSession::overlayState() const
{
    const ORBContents& contents = d->contents();
    OverlayState s;
    s.theme = d->theme;
    s.paramLayout = movieCount() == 1 ? 0 : d->paramLayout;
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
        s.durationSoundMatching = item->durationSoundMatching();
        s.isPortrait = item->isPortrait();
        s.isMirrored = item->isReverse();
        s.exportDir = item->exportDir();
        s.wavFile = item->wavFile();
        job.movies.push_back(std::move(s));
    }
    job.segments = ORBSlowObject::deepCopyList(*d->segments);
    job.mainSoundContentIndex = contents.mainSoundContentIndex();
    job.overlays = overlayState();
    job.layoutDirection = job.overlays->paramLayout;
    job.overlaysShown = job.overlays->shown;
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
