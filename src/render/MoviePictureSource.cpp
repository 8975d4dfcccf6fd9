/*
 * Decodes one movie's pictures on a thread of its own and hands them out in order through a short
 * queue. start opens the reader, works out where the pictures should end and launches decodeLoop,
 * which fills ahead_ and closes it with an end item; readNext and nextPictureTime wait on that
 * queue. pictureAt goes round the queue and uses an image generator on the caller's thread. mutex_
 * guards the queue, the stop flag and the error, while changed_ signals both new items and new
 * room.
 */
#include "render/MoviePictureSource.h"

#include "common/StageTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orbalo {

namespace {

// Below every finite time; nextPictureTime answers it when reading failed or nothing more can
// come.
constexpr double kNever = -std::numeric_limits<double>::infinity();

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

} // namespace

MoviePictureSource::MoviePictureSource(std::shared_ptr<media::MediaAsset> asset, double startTime, double duration,
                                       QSize pictureSize, bool planarYuv)
    : asset_(std::move(asset))
    , startTime_(startTime)
    , duration_(duration)
    , pictureSize_(pictureSize)
    , planarYuv_(planarYuv)
{
}

MoviePictureSource::~MoviePictureSource()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program, so it has to be joined first.
    cancel();
}

bool MoviePictureSource::start(std::string* error)
{
    if (!asset_) {
        if (error)
            *error = "no movie";
        return false;
    }
    const auto track = asset_->firstTrack(media::MediaType::Video);
    if (!track) {
        if (error)
            *error = "no video track in " + asset_->path();
        return false;
    }
    frameRate_ = track->nominalFrameRate;
    // Written as a negation so that NaN is refused along with zero; endSlack divides by this rate.
    if (!(frameRate_ > 0)) {
        if (error)
            *error = "no frame rate in " + asset_->path();
        return false;
    }
    reader_ = media::AssetReader::create(asset_, error);
    if (!reader_)
        return false;
    // The range in milliseconds, truncated.
    const int64_t start = int64_t(std::trunc(startTime_ * 1000.0));
    // Start and length are cut separately: 5.9999 s from 12.3456 s becomes 5999 ms from 12345 ms.
    // rangeStart_ keeps the cut start, so picture times count from what the reader was given.
    const int64_t length = int64_t(std::trunc(duration_ * 1000.0));
    reader_->setTimeRange({media::MediaTime(start, 1000), media::MediaTime(std::max<int64_t>(length, 0), 1000)});
    rangeStart_ = double(start) / 1000.0;
    // Pictures must come up to the end of the range, or of the video track
    // when the file's index says it ends sooner.
    expectedEnd_ = double(std::max<int64_t>(length, 0)) / 1000.0;
    // Both ends count from the range start: with rangeStart_ 12 and a track ending at 15 s, a
    // range of 5 s is expected to give only 3 s.
    if (track->timeRange.isValid() && track->timeRange.duration.value > 0)
        expectedEnd_ = std::min(expectedEnd_, track->timeRange.end().seconds() - rangeStart_);
    media::VideoOutputSettings settings;
    settings.scaledSize = pictureSize_;
    settings.planarYuv = planarYuv_;
    settings.decoderThreads = decoderThreads_;
    settings.fullDecode = fullDecode_;
    if (!reader_->addVideoOutput(*track, settings) || !reader_->startReading()) {
        if (error)
            *error = reader_->errorString();
        return false;
    }
    // Started last, because the thread reads reader_, rangeStart_ and expectedEnd_ without the
    // lock.
    decoder_ = std::thread([this] { decodeLoop(); });
    return true;
}

double MoviePictureSource::endSlack() const
{
    // Three frames, but at least a quarter of a second: 0.3 s at 10 frames per second, 0.25 s at
    // 30.
    return std::max(3.0 / frameRate_, 0.25);
}

// The first error is kept and later ones are dropped. This takes mutex_, so a caller must not hold
// it.
void MoviePictureSource::setError(std::string error)
{
    std::lock_guard lock(mutex_);
    if (!failed_) {
        failed_ = true;
        error_ = std::move(error);
    }
}

bool MoviePictureSource::hasFailed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

std::string MoviePictureSource::errorString() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

MoviePictureSource::Item MoviePictureSource::endItem(double reachedEnd)
{
    Item item;
    item.time = reachedEnd;
    const auto status = reader_->status();
    // With 10 s expected at 30 frames per second, pictures up to 9.80 s count as complete; a
    // reader that completes at 9.70 s gives StoppedEarly.
    if (status == media::AssetReader::Status::Completed && reachedEnd >= expectedEnd_ - endSlack()) {
        item.status = ReadStatus::Completed;
        return item;
    }
    item.status = status == media::AssetReader::Status::Completed ? ReadStatus::StoppedEarly : ReadStatus::Failed;
    item.time = kNever;
    const std::string where = secondsText(rangeStart_ + reachedEnd);
    if (status == media::AssetReader::Status::Completed) {
        setError("cannot read " + asset_->path() + " beyond " + where + " of its " +
                 secondsText(rangeStart_ + expectedEnd_) + ": the file is cut short or damaged");
    } else if (status == media::AssetReader::Status::Failed) {
        setError("cannot read " + asset_->path() + " at " + where + ": " + reader_->errorString());
    } else {
        setError("reading " + asset_->path() + " was stopped at " + where);
    }
    return item;
}

void MoviePictureSource::decodeLoop()
{
    const double wallStart = stage::wallSeconds();
    const double cpuStart = stage::threadCpuSeconds();
    double waited = 0;
    // Records the thread's time when the loop ends, however it ends.
    struct Account {
        MoviePictureSource* self;
        double wallStart, cpuStart;
        double& waited;
        // Runs on the decoding thread, whose CPU time it reads, and after the loop's own locks are
        // released, since those sit in inner scopes; holding one here would deadlock.
        ~Account()
        {
            std::lock_guard lock(self->mutex_);
            self->threadWall_ = stage::wallSeconds() - wallStart;
            self->threadCpu_ = stage::threadCpuSeconds() - cpuStart;
            self->waited_ = waited;
        }
    } account{this, wallStart, cpuStart, waited};
    double reachedEnd = 0; // where the pictures read so far stop being shown
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const double before = stage::wallSeconds();
            // Only this thread adds items, so the room found here is still there at the push. The
            // lock is dropped while decoding, so that callers can take pictures meanwhile.
            changed_.wait(lock, [this] { return stopping_ || ahead_.size() < kReadAhead; });
            waited += stage::wallSeconds() - before;
            if (stopping_)
                return;
        }
        Item item;
        if (auto sample = reader_->copyNextSampleBuffer()) {
            if (planarYuv_)
                item.picture = MoviePicture(std::move(sample->yuv));
            else
                item.picture = MoviePicture(std::move(sample->image));
            item.time = sample->presentationTime.seconds() - rangeStart_;
            reachedEnd = std::max(reachedEnd, item.time + sample->duration.seconds());
        } else {
            // Called without mutex_, which setError takes.
            item = endItem(reachedEnd);
        }
        std::lock_guard lock(mutex_);
        const bool last = item.status != ReadStatus::Picture;
        ahead_.push_back(std::move(item));
        changed_.notify_all();
        if (last) {
            ended_ = true;
            return;
        }
    }
}

PictureSource::ReadStatus MoviePictureSource::readNext(MoviePicture* picture)
{
    std::unique_lock lock(mutex_);
    // With no thread and an empty queue nothing would end the wait below. After cancel, pictures
    // still queued are handed out before Failed is answered.
    if (!decoder_.joinable() && ahead_.empty())
        return ReadStatus::Failed;
    changed_.wait(lock, [this] { return stopping_ || !ahead_.empty(); });
    if (ahead_.empty())
        return ReadStatus::Failed;
    Item& front = ahead_.front();
    const ReadStatus status = front.status;
    if (status != ReadStatus::Picture)
        return status; // the end stays at the front
    if (picture)
        *picture = std::move(front.picture);
    // front refers into the queue, so its status and picture are taken out before this.
    ahead_.pop_front();
    changed_.notify_all();
    return status;
}

// Blocks until the decoder has delivered something. A completed end gives the time where the last
// picture stops being shown, a failed one kNever.
double MoviePictureSource::nextPictureTime()
{
    std::unique_lock lock(mutex_);
    if (!decoder_.joinable() && ahead_.empty())
        return kNever;
    changed_.wait(lock, [this] { return stopping_ || !ahead_.empty(); });
    if (ahead_.empty())
        return kNever;
    return ahead_.front().time;
}

std::optional<MoviePicture> MoviePictureSource::pictureAt(double seconds)
{
    if (!generator_) {
        // Made on first use: only reverse passes ask for pictures by time.
        generator_ = std::make_unique<media::ImageGenerator>(asset_);
        generator_->setRequestedTimeToleranceBefore(media::MediaTime::zero());
        generator_->setRequestedTimeToleranceAfter(media::MediaTime::zero());
        if (!pictureSize_.isEmpty())
            generator_->setMaximumSize(pictureSize_);
        // About a second of pictures at the box size is enough for walking
        // backwards through a camera's group of pictures; memory stays bounded.
        const size_t pictureBytes =
            size_t(std::max(pictureSize_.width(), 16)) * size_t(std::max(pictureSize_.height(), 16)) * 4;
        // At 1920 x 1080 a picture takes 8,294,400 bytes, so 32 of them allow about 265 MB; small
        // or unset sizes get 16 MiB.
        generator_->setCacheLimit(std::max<size_t>(pictureBytes * 32, 16u << 20));
    }
    std::string error;
    QImage image;
    {
        stage::Span span(reverse_);
        image = generator_->copyImageAtTime(media::MediaTime::withSeconds(seconds, 600000), nullptr, &error);
    }
    ++reversePictures_;
    // Inside the movie there must be a picture: a file cut or damaged there
    // fails the export (its sequential reader would stop there too).
    if (image.isNull() && seconds - rangeStart_ < expectedEnd_ - endSlack()) {
        setError("cannot read " + asset_->path() + " at " + secondsText(seconds) +
                 (error.empty() ? std::string(": the file is cut short or damaged") : ": " + error));
        return std::nullopt;
    }
    // Close to the end or past it a missing picture is no error: with 10 s expected from 0 at 30
    // frames per second, none at 9.8 s only answers nothing, while none at 9.7 s has failed above.
    if (image.isNull())
        return std::nullopt;
    if (planarYuv_)
        return MoviePicture(media::yuvFromImage(image, pictureSize_));
    // The result must have exactly the wanted size, so a picture of other proportions is
    // stretched.
    if (!pictureSize_.isEmpty() && image.size() != pictureSize_)
        image = image.scaled(pictureSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return MoviePicture(std::move(image));
}

MovieReadStats MoviePictureSource::stats() const
{
    MovieReadStats s;
    if (reader_)
        s.reader = reader_->timings();
    // The thread's figures are written as decodeLoop ends and read as 0 until then.
    std::lock_guard lock(mutex_);
    s.threadWallSeconds = threadWall_;
    s.threadCpuSeconds = threadCpu_;
    s.waitSeconds = waited_;
    s.reverse = reverse_.time();
    s.reversePictures = reversePictures_;
    return s;
}

void MoviePictureSource::cancel()
{
    {
        // Set under the lock, so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (reader_)
        reader_->cancelReading();
    // mutex_ is free again here, since the thread needs it to finish. The joinable test lets the
    // destructor call cancel after an explicit one.
    if (decoder_.joinable())
        decoder_.join();
}

} // namespace orbalo
