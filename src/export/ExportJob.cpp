/*
 * Runs one export from the first checks to the finished movie. exportMovie() stays on the caller's
 * thread and blocks, while a reader thread fills frames and a writer thread composes, encodes and
 * appends them, joined by the bounded queue. The reader starts before the sound track is built,
 * the writer only afterwards, because it opens the finished sound file. forceClose_ is the stop
 * flag shared by all threads and is followed by a wake of the queue; readingComplete_ marks the
 * regular end of the frames. The movie grows in a working file and gets its final name only after
 * the writer has finished it.
 */
#include "export/ExportJob.h"

#include "export/DraftPictures.h"
#include "previewcopy/PreviewCopyCache.h"

#include "common/ExportActivity.h"

#include "render/FrameComposer.h"
#include "export/ExportFrameReader.h"
#include "render/FrameLayout.h"
#include "export/ExportOutputFile.h"
#include "render/OverlayRenderer.h"
#include "export/ExportAudioFeeder.h"
#include "export/ExportSoundTrack.h"
#include "render/FrameChoice.h"
#include "render/MoviePictureSource.h"

#include "common/CommonUtility.h"
#include "common/RunFolder.h"
#include "common/StageTimer.h"
#include "common/Utility.h"
#include "common/UserDefaults.h"
#include "host/TagTableCache.h"
#include "host/ExportLog.h"
#include "media/DecoderThreads.h"
#include "media/MediaAsset.h"
#include "media/MovieWriter.h"
#include "media/VolumeInfo.h"
#include "model/MP4DateTimeExtractor.h"
#include "overlay/RouteMap.h"

#include <QDateTime>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace orbalo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWriterFunction = "-[ORBEditMovieController startWriting]";
constexpr int kStartLogLine = 868;
constexpr int kFinishLogLine = 1586;
constexpr int64_t kExportMultiViewTag = 0x90;

void logLine(int line, const char* text)
{
    const QString now = Utility::localDateTimeString(QDateTime::currentDateTime());
    ExportLog::getLog().logFunction(kWriterFunction, line, now.toStdString() + " - Orbalo - " + text);
}

} // namespace

ExportJob::ExportJob(ExportJobDescription job) : job_(std::move(job))
{
}

// Stops first and joins afterwards, since a std::thread destroyed while joinable ends the program.
// The job folder goes last because the threads may still use files in it.
ExportJob::~ExportJob()
{
    stopInOtherThread();
    if (reader_.joinable())
        reader_.join();
    if (writer_.joinable())
        writer_.join();
    removeJobFolder();
}

// Answers 0 when the item has no asset or its asset has no video track.
float ExportJob::getFramerateOfItem(const ExportMovieSource& item)
{
    if (!item.asset)
        return 0;
    const auto track = item.asset->firstTrack(media::MediaType::Video);
    return track ? track->nominalFrameRate : 0.0f;
}

// The setting number comes from the override, else from the user defaults, else it is 0. Together
// with the first movie's rate it fills settings_; an output override then replaces the whole
// result, not single fields.
void ExportJob::getCurrentExportSetting()
{
    const int64_t setting =
        settingOverride_ ? *settingOverride_ : UserDefaults::integerForKey(kExportSettingKey).value_or(0);
    // Every movie is asked; only the first one's rate is used.
    float first = 0;
    for (size_t i = 0; i < job_.movies.size(); ++i) {
        const float f = getFramerateOfItem(job_.movies[i]);
        if (i == 0)
            first = f;
    }
    settings_ = ExportOutputSettings{};
    applyExportSetting(settings_, setting, first);
    if (outputOverride_)
        settings_ = *outputOverride_;
}

bool ExportJob::readDraftPictures()
{
    DraftPictureProgress control;
    control.stopped = [this] { return forceClose_.load(); };
    // Reports whole percents, rounded down, and only when they change: 0.121 and 0.129 both give
    // 12, so the handler hears 12 once. Starting last at -1 lets 0 through as well.
    control.progress = [this, last = -1](double done) mutable {
        const int percent = int(std::floor(done * 100.0));
        if (percent != last && copyProgressHandler_) {
            last = percent;
            copyProgressHandler_(percent);
        }
    };
    std::string error;
    if (readPicturesFromCopies(job_, settings_.renderSize, PreviewCopyCache(), control, &error))
        return true;
    if (!error.empty())
        setFailureReason(error);
    return false;
}

// The result is finalSoundWavPath_: when it stays empty, exportMovie() gives up before the writer
// starts. A soundBuilder_ replaces the normal build entirely; otherwise the movie at
// mainSoundContentIndex supplies the sound, and an index outside the list leaves the path empty.
void ExportJob::convertWavFiles()
{
    finalSoundWavPath_.clear();
    if (soundBuilder_) {
        if (auto path = soundBuilder_(forceClose_))
            finalSoundWavPath_ = *path;
        return;
    }
    const int index = job_.mainSoundContentIndex;
    if (index < 0 || size_t(index) >= job_.movies.size())
        return;
    const ExportMovieSource& main = job_.movies[size_t(index)];
    ExportSoundInput input;
    input.moviePath = main.path;
    input.wavFile = main.wavFile.value_or("");
    // Only without a separate WAV file is the movie itself examined. It counts as silent when its
    // asset is there but has no audio track; an asset that could not be had is not taken for
    // silence.
    if (!main.wavFile) {
        const auto asset = main.asset ? main.asset : media::MediaAsset::assetWithPath(main.path);
        input.silent = asset && !asset->firstTrack(media::MediaType::Audio);
    }
    input.startTime = main.startTime;
    input.durationSoundMatching = job_.timelineLength;
    input.workingFolder = soundFolder();
    ExportSoundTrack track(input, job_.segments, &forceClose_);
    if (soundProgressHandler_) {
        track.setProgressHandler([this, last = -1](float done) mutable {
            // Rounded up: 1 as soon as any of it is done.
            const int percent = int(std::ceil(done * 100.0f));
            if (percent != last) {
                last = percent;
                soundProgressHandler_(percent);
            }
        });
    }
    // A build that fails after a stop leaves no failure reason, because the stop is not an error
    // to show.
    if (track.convertWavFiles())
        finalSoundWavPath_ = track.finalSoundWavPath();
    else if (!forceClose_)
        setFailureReason(track.error());
}

// Locked because the writer thread sets and clears this path while another thread may be asking
// for it.
std::string ExportJob::workingFilePath() const
{
    std::lock_guard lock(pathMutex_);
    return workingPath_;
}

// The flag is set before the wake: a thread woken earlier would find nothing changed and go back
// to waiting until its next poll. This also serves the regular end, to release a thread that still
// waits.
void ExportJob::stopInOtherThread()
{
    forceClose_ = true;
    bufferQueue_.wake();
}

// lastProgress_ is -1 at the start of an export, so 0 is reported too. Repeats are dropped: with
// 1000 estimated frames the handler is called about once in ten frames.
void ExportJob::reportProgress(int percent)
{
    if (percent == lastProgress_)
        return;
    lastProgress_ = percent;
    if (progressHandler_)
        progressHandler_(percent);
}

int ExportJob::removeAbandonedJobFolders()
{
    return RunFolder::removeAbandoned(CommonUtility::temporaryDirectory(), kJobFolderPrefix);
}

// Drops the job's previous folder first, so jobFolder_ is null after a failure and never points to
// an older export's folder.
bool ExportJob::makeJobFolder()
{
    removeJobFolder();
    removeAbandonedJobFolders();
    auto folder = std::make_unique<RunFolder>(CommonUtility::temporaryDirectory(), kJobFolderPrefix);
    if (folder->path().empty())
        return false;
    jobFolder_ = std::move(folder);
    return true;
}

void ExportJob::removeJobFolder()
{
    jobFolder_.reset();
}

// exportMovie() makes the job folder before it builds the sound, so there the sound files go below
// that folder; the general sound directory serves when no job folder exists.
std::string ExportJob::soundFolder() const
{
    return !jobFolder_ ? ExportSoundTrack::exportSoundDirectory()
                       : (fs::path(jobFolder_->path()) / ExportSoundTrack::kFolderName).string();
}

// Answers with a result code once both threads have ended. Run one call at a time: the threads,
// the queue and the statistics are members used again by the next export, and assigning to a
// std::thread that is still joinable ends the program.
int64_t ExportJob::exportMovie()
{
    // Background work (preview copies) gives way while this runs.
    const exportactivity::Scope exporting;
    // A controller runs one export after another: nothing of this one's stop
    // remains for the next. A stop asked for before this one began holds.
    struct StopCleared {
        std::atomic<bool>& forceClose;
        ~StopCleared() { forceClose = false; }
    } stopCleared{forceClose_};
    outputFilePath_.clear();
    {
        std::lock_guard lock(pathMutex_);
        failureReason_.clear();
    }
    // Failure is the starting value. Only the writer changes it to success, when the frames have
    // run out without a stop, so a path that breaks off earlier cannot report a finished movie.
    exportResult_ = kExportGeneralFailure;
    startWriting_ = false;
    readingComplete_ = false;
    framesWritten_ = 0;
    lastProgress_ = -1;
    stats_ = ExportStats{};
    const double exportStarted = stage::wallSeconds();
    struct TotalTime {
        // Filled in by the destructor, so that the early returns below record their time as well.
        ExportStats& stats;
        double started;
        ~TotalTime() { stats.totalSeconds = stage::wallSeconds() - started; }
    } totalTime{stats_, exportStarted};
    if (job_.movies.empty())
        return kExportGeneralFailure;
    ExportOutputFile::resolveExportFolder(job_.movies.front());
    // The folder written to must take new files.
    if (!media::VolumeInfo::isWritableDirectory(ExportOutputFile::outputFolder(job_.movies.front()))) {
        exportResult_ = kExportNotWritable;
        stopInOtherThread();
        return kExportNotWritable;
    }
    for (const auto& movie : job_.movies) {
        if (!CommonUtility::fileExistsAtPath(movie.path))
            return kExportSourceMissing;
    }
    // Comes before the draft pictures and the composer, which both need the render size found
    // here.
    getCurrentExportSetting();
    if (settings_.draft && !readDraftPictures())
        return kExportGeneralFailure;
    // Ends one measured stretch and begins the next: copiesSeconds covers the checks, the settings
    // and the draft pictures, while soundSeconds also includes making the job folder and the
    // composer.
    const double soundStarted = stage::wallSeconds();
    stats_.copiesSeconds = soundStarted - exportStarted;
    if (forceClose_ || !makeJobFolder())
        return kExportGeneralFailure;

    // The movie boxes are fixed before either thread starts: the readers
    // deliver each movie's pictures at the size of its box.
    // A draft shows the full-size export's picture, smaller.
    composer_ = settings_.draft
        ? FrameComposer::withBoxes(job_, settings_.renderSize,
                                   FrameComposer::referenceBoxesForJob(job_, settings_.renderSize))
        : FrameComposer::forJob(job_, settings_.renderSize);
    const double picturesStarted = stage::wallSeconds();
    const double cpuStarted = stage::processCpuSeconds();
    // The movies are opened and their first pictures decoded while the sound
    // track is built: the writer finds pictures waiting when it starts.
    reader_ = std::thread([this] { startReading(); });
    convertWavFiles();
    stats_.soundSeconds = stage::wallSeconds() - soundStarted;
    // A stop during the sound build ends here too, whether the build saw it or not.
    if (forceClose_ || finalSoundWavPath_.empty() || !CommonUtility::fileExistsAtPath(finalSoundWavPath_)) {
        // No writer will ever empty the queue on this path. Without the stop, a reader waiting on
        // a full queue would keep the join from returning. The composer goes only after the join,
        // as the reader asks it for the picture sizes.
        stopInOtherThread();
        reader_.join();
        composer_.reset();
        removeJobFolder();
        return exportResult_;
    }
    writer_ = std::thread([this] { startWriting(); });
    writer_.join();
    // The writer has ended: release a reader that still waits on a full queue.
    stopInOtherThread();
    reader_.join();
    // Counted from before the reader started, so this overlaps soundSeconds; adding the two would
    // count the sound build twice.
    stats_.picturesSeconds = stage::wallSeconds() - picturesStarted;
    stats_.processCpuSeconds = stage::processCpuSeconds() - cpuStarted;
    stats_.frames = framesWritten_;
    composer_.reset();
    removeJobFolder();
    return exportResult_;
}

// Body of the reader thread. It opens a source for each movie up to the number of slots in a
// frame, then pushes frames until the movies end, a read fails or a stop arrives. Sources are
// cancelled and the queue is woken on the way out in each case.
void ExportJob::startReading()
{
    stage::Total life;
    std::optional<stage::Span> living(std::in_place, life);
    stage::Total waiting;
    readingComplete_ = false;
    // Owns the sources, while ExportFrameReader holds plain pointers to them. It is declared
    // before the reader so that it is destroyed after it, and unique_ptr keeps the addresses
    // stable while the vector grows.
    std::vector<std::unique_ptr<MoviePictureSource>> sources;
    std::vector<ExportFrameReader::Movie> movies;
    const size_t count = std::min<size_t>(job_.movies.size(), OutputFrame::kSlots);
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        const auto& m = job_.movies[i];
        auto source = std::make_unique<MoviePictureSource>(m.pictures ? m.pictures : m.asset, m.startTime,
                                                           job_.timelineLength, composer_->yuvPictureSizeFor(i), true);
        // Several movies fill the cores already: one decoder thread each spends
        // less CPU than frame threads contending with each other and the encoder.
        source->setDecoderThreads(media::decoderThreadsPerMovie(int(count)));
        source->setFullDecode(settings_.fullDecode);
        std::string error;
        ok = source->start(&error);
        if (!ok) {
            // The path is added only when the message does not name it yet: "no track" for
            // /a/b.mp4 becomes "cannot read /a/b.mp4: no track".
            if (error.find(m.path) == std::string::npos)
                error = "cannot read " + m.path + (error.empty() ? "" : ": " + error);
            setFailureReason(error);
        }
        // Added even when start() failed, so that cancelAll() below reaches this source too.
        movies.push_back({source.get(), m.startTime});
        sources.push_back(std::move(source));
    }
    ExportFrameReader reader(movies, job_.segments, job_.timelineLength, settings_.frameRate);
    if (!ok || !reader.isValid()) {
        exportResult_ = kExportGeneralFailure;
        // Set before the wake. The flag is what keeps exportMovie() from starting the writer, or
        // makes a writer that already waits give up.
        forceClose_ = true;
        reader.cancelAll();
        bufferQueue_.wake();
        return;
    }
    while (!forceClose_) {
        OutputFrame frame;
        const auto step = reader.next(frame);
        if (step == ExportFrameReader::Step::Completed) {
            // Set only after the last push. pop() tests for an empty queue and then this flag
            // under one lock, so a writer that sees both has received all the frames.
            readingComplete_ = true;
            break;
        }
        // A movie that stops before its end fails the export: a shorter
        // movie is not the result that was asked for.
        const bool failed = step != ExportFrameReader::Step::Frame;
        // A Failed step goes on to the push below, so the partly filled frame enters the queue
        // before the stop; StoppedEarly leaves without delivering its frame.
        if (failed) {
            setFailureReason(reader.failureReason());
            exportResult_ = kExportGeneralFailure;
        }
        if (step == ExportFrameReader::Step::StoppedEarly) {
            forceClose_ = true;
            break;
        }
        bool pushed;
        {
            stage::Span span(waiting);
            pushed = bufferQueue_.push(std::move(frame), [this] { return forceClose_.load(); });
        }
        // The push is refused only when forceClose_ was set while the queue was full, so there is
        // no new failure to record.
        if (!pushed)
            break;
        if (failed) {
            forceClose_ = true;
            break;
        }
    }
    reader.cancelAll();
    bufferQueue_.wake();
    // The index fits both lists because the sources were created in the order of job_.movies,
    // starting at the first.
    for (size_t i = 0; i < sources.size(); ++i)
        stats_.movies.push_back({fs::path(job_.movies[i].path).filename().string(), sources[i]->stats()});
    living.reset();
    stats_.reader = life.time();
    stats_.readerWaiting = waiting.time();
}

// Body of the writer thread. It checks the folder and the free space, opens the working file with
// its video and audio inputs, then composes and appends one picture per queued frame. Failures
// during set-up leave through failSetUp; once the frame loop has been entered, finishExport() is
// the one way out.
void ExportJob::startWriting()
{
    // The writer's account, kept in the statistics however the writer ends.
    struct Account {
        ExportStats& stats;
        stage::Total life, frameWaiting, encoderWaiting, compose, overlays, soundFeed;
        std::optional<stage::Span> living;
        ~Account()
        {
            living.reset();
            stats.writer = life.time();
            stats.frameWaiting = frameWaiting.time();
            stats.encoderWaiting = encoderWaiting.time();
            stats.compose = compose.time();
            stats.overlays = overlays.time();
            stats.soundFeed = soundFeed.time();
        }
    } account{stats_, {}, {}, {}, {}, {}, {}, {}};
    account.living.emplace(account.life);
    logLine(kStartLogLine, "start exporting!");
    const Size output = settings_.renderSize;
    const std::string folder = ExportOutputFile::outputFolder(job_.movies.front());
    // Stores the code that exportMovie() will return and stops the reader, whose frames nobody
    // will take any more.
    auto failSetUp = [&](int64_t code) {
        exportResult_ = code;
        stopInOtherThread();
        removeJobFolder();
    };
    // Checked again although exportMovie() did so already: the folder may have changed while the
    // sound was built.
    if (!media::VolumeInfo::isWritableDirectory(folder))
        return failSetUp(kExportNotWritable);

    const double timeline = job_.timelineLength;
    const double fps = settings_.fps();
    const std::vector<Segment>& segments = job_.segments;
    const int64_t estimatedFrames = std::max<int64_t>(1, TimelineWalk::estimatedFrameCount(segments, timeline, fps));

    const auto free = media::VolumeInfo::freeSpaceForPath(folder);
    // Free space that cannot be determined is treated like too little.
    if (!free || double(*free) < estimatedExportBytes(timeline))
        return failSetUp(kExportDiskFull);

    // What killed exports left in this folder goes first; then our own working file.
    ExportOutputFile::removeAbandonedWorkingFiles(folder);
    std::string error;
    const std::string& firstMoviePath = job_.movies.front().path;
    auto working = ExportOutputFile::WorkingFile::create(folder, firstMoviePath, &error);
    if (!working) {
        setFailureReason(error);
        return failSetUp(errno == ENOSPC || errno == EDQUOT ? kExportDiskFull : kExportGeneralFailure);
    }
    const std::string workingPath = working->path();
    auto writer =
        media::MovieWriter::createForFile(working->descriptor(), workingPath, media::FileType::QuickTimeMovie, &error);
    // The time scale is frames per second times 100, and a frame lasts 100 units. With a frameRate
    // of 2997 that is 100/2997 s, about 33.37 ms, so whole numbers express 29.97 frames per second
    // without a rounding error that grows with the movie.
    const int32_t timeScale = int32_t(std::floor(double(settings_.frameRate)));
    std::shared_ptr<media::MovieWriterInput> video, audio;
    if (writer) {
        media::VideoInputSettings videoSettings;
        videoSettings.width = int(std::floor(output.width));
        videoSettings.height = int(std::floor(output.height));
        videoSettings.averageBitRate = settings_.outBitrate;
        videoSettings.frameDuration = media::MediaTime(100, timeScale);
        videoSettings.preset = job_.encoderPreset;
        video = writer->addVideoInput(videoSettings);
        audio = writer->addAudioInput({});
    }
    if (!writer || !video || !audio || !writer->startWriting()) {
        // An existing writer knows the system error, so a full disk can be told from other causes;
        // without a writer only the text from createForFile() is left.
        if (writer)
            failWriting(*writer);
        else
            setFailureReason(error);
        return failSetUp(exportResult_ == kExportDiskFull ? kExportDiskFull : kExportGeneralFailure);
    }
    {
        std::lock_guard lock(pathMutex_);
        // Published only once the writer has started; finishExport() clears it again.
        workingPath_ = workingPath;
    }
    auto sound = ExportAudioFeeder::open(finalSoundWavPath_, audio);
    if (!sound)
        audio->markAsFinished(); // the movie is written without sound

    std::unique_ptr<OverlayRenderer> overlays = OverlayRenderer::forJob(job_, output);

    writer->startSessionAtSourceTime(media::MediaTime::zero());
    startWriting_ = true;

    // A second walk over the same segments and length as the reader's. Both advance once per
    // delivered frame, so beginFrame() here gives the time of the frame just popped. Skipping an
    // advance, or adding one, would shift the overlays against the pictures.
    TimelineWalk walk(segments, timeline, fps);
    int64_t k = 0;
    bool cancelled = false;
    reportProgress(0);
    for (;;) {
        std::optional<OutputFrame> frame;
        {
            stage::Span span(account.frameWaiting);
            frame = bufferQueue_.pop([this] { return forceClose_.load() || readingComplete_.load(); });
        }
        if (!frame) {
            // No frame means an empty queue together with a stop or the regular end. The stop is
            // tested first, so it wins when both flags are set, and only the other case counts as
            // success.
            if (forceClose_) {
                cancelled = true;
            } else {
                exportResult_ = kExportSucceeded;
            }
            break;
        }
        const double t = walk.beginFrame();
        if (overlays) {
            stage::Span span(account.overlays);
            overlays->update(t);
        }
        // Composed in the encoder's format: the movies' planes copied into place, the overlays blended in.
        media::YuvPicture* composed;
        {
            stage::Span span(account.compose);
            composed = &composer_->composeYuv(*frame);
        }
        media::YuvPicture& picture = *composed;
        if (overlays && !picture.isNull()) {
            stage::Span span(account.overlays);
            overlays->drawYuv(picture);
        }
        if (picture.isNull()) {
            exportResult_ = kExportGeneralFailure;
            setFailureReason("a frame could not be composed");
            cancelled = true;
            break;
        }
        {
            stage::Span span(account.encoderWaiting);
            // Waits for room in the encoder. The status and the stop flag are tested too, because
            // an input whose writer has failed might never become ready and would hold this thread
            // forever.
            while (!video->isReadyForMoreMediaData() && writer->status() == media::MovieWriter::Status::Writing &&
                   !forceClose_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // k is still the number of pictures appended before this one, so the first starts at 0. At
        // a frameRate of 2997, picture 30 starts at 3000/2997 s, about 1.001 s.
        if (!video->appendPicture(picture, media::MediaTime(k * 100, timeScale))) {
            failWriting(*writer);
            cancelled = true;
            break;
        }
        walk.advance();
        ++k;
        // k already counts the picture just appended, so the sound is fed up to the time at which
        // the next picture starts.
        if (sound) {
            stage::Span span(account.soundFeed);
            sound->feedUntil(presentationSeconds(k, settings_.frameRate));
        }
        // The frame count is an estimate, hence the cap: of 200 estimated frames, 50 give 25
        // percent, and 210 still give 100.
        reportProgress(int(std::floor(std::min(double(k) / double(estimatedFrames) * 100.0, 100.0))));
        const auto left = media::VolumeInfo::freeSpaceForPath(folder);
        // Tested after each picture, since other programs can fill the disk as well. The loop is
        // not left here: frames already queued are still taken, then pop() returns none and the
        // stop flag turns the end into a cancelled one, with the disk-full code kept.
        if (!left || int64_t(*left) <= kMinimumFreeBytesWhileWriting) {
            exportResult_ = kExportDiskFull;
            stopInOtherThread();
        }
    }
    if (!cancelled && k == 0) {
        // Not one picture could be read: an empty movie is no result.
        exportResult_ = kExportGeneralFailure;
        cancelled = true;
    }
    framesWritten_ = k;
    composer_->releaseLastPictures();
    overlays.reset();

    bool written = false;
    if (!cancelled) {
        // The inputs are ended before finishWriting(), which closes the movie; its answer alone
        // decides whether the file may get its final name.
        video->markAsFinished();
        if (sound)
            sound->finish();
        written = writer->finishWriting();
        if (!written)
            failWriting(*writer);
    } else {
        writer->cancelWriting();
    }
    stats_.output = writer->timings();
    // The writer goes before the working file is renamed or discarded, because it was opened on
    // that file's descriptor. Its timings have to be fetched before this.
    writer.reset();
    finishExport(written && !cancelled, *working);
}

// ENOSPC (no space left) and EDQUOT (quota used up) both become kExportDiskFull; other causes
// become the general failure.
void ExportJob::failWriting(const media::MovieWriter& writer)
{
    const int cause = writer.systemError();
    exportResult_ = cause == ENOSPC || cause == EDQUOT ? kExportDiskFull : kExportGeneralFailure;
    const std::string reason = writer.errorString();
    setFailureReason(reason.empty() ? "the movie could not be written" : reason);
}

// The first reason is kept and later ones are dropped, since they may be mere consequences of it.
// The lock is needed because the reader and the writer thread can both report.
void ExportJob::setFailureReason(const std::string& reason)
{
    std::lock_guard lock(pathMutex_);
    if (failureReason_.empty())
        failureReason_ = reason;
}

std::string ExportJob::failureReason() const
{
    std::lock_guard lock(pathMutex_);
    return failureReason_;
}

// Runs at the end of the writer thread, for failed exports too. The recording date is written
// while the file still has its working name, so the final name appears only on a complete movie.
// If the move fails, an export that had succeeded so far becomes a general failure.
void ExportJob::finishExport(bool succeeded, ExportOutputFile::WorkingFile& working)
{
    std::error_code ec;
    if (succeeded) {
        MP4DateTimeExtractor().setDateTaken(ExportOutputFile::recordingDate(job_), working.path());
        // A name taken meanwhile by another program is skipped, never replaced.
        std::string error;
        if (auto finalPath = working.moveToFinalName(job_.movies.front().path, &error)) {
            outputFilePath_ = *finalPath;
            TagTableCache::getGenerator().addTag(kExportMultiViewTag, *finalPath);
        } else {
            exportResult_ = kExportGeneralFailure;
            setFailureReason(error);
        }
    }
    // Reached on both paths, whether the movie was moved or not.
    working.discard();
    {
        std::lock_guard lock(pathMutex_);
        workingPath_.clear();
    }
    removeJobFolder();
    if (succeeded)
        logLine(kFinishLogLine, "finish exporting!");
    stopInOtherThread();
}

} // namespace orbalo
