/*
 * Delivers one movie's pictures in two independent ways. For forward play, start() launches a
 * thread that decodes into the bounded queue ahead_, and readNext() takes from its front; mutex_
 * and changed_ guard the queue in both directions. For reverse passes, pictureAt() uses a separate
 * generator that is not tied to the reader's position. cancel() ends the thread and must have run
 * before the object goes.
 */
#include "export/MediaPictureSource.h"

#include <algorithm>
#include <cmath>

MediaPictureSource::MediaPictureSource(std::shared_ptr<media::MediaAsset> asset, double startTime, double duration,
                                       QSize pictureSize)
    : asset_(std::move(asset))
    , startTime_(startTime)
    , duration_(duration)
    , pictureSize_(pictureSize)
{
}

MediaPictureSource::~MediaPictureSource()
{
    // Destroying a std::thread that is still joinable ends the program, so the decoder is joined
    // here.
    cancel();
}

bool MediaPictureSource::start(std::string* error)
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
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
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
    // A duration of 1.2345 s becomes 1234 ms; a negative one is raised to zero below.
    const int64_t length = int64_t(std::trunc(duration_ * 1000.0));
    reader_->setTimeRange({media::MediaTime(start, 1000), media::MediaTime(std::max<int64_t>(length, 0), 1000)});
    media::VideoOutputSettings settings;
    settings.scaledSize = pictureSize_;
    if (!reader_->addVideoOutput(*track, settings) || !reader_->startReading()) {
        if (error)
            *error = reader_->errorString();
        return false;
    }
    // Started last, so a failed start() leaves no thread behind.
    decoder_ = std::thread([this] { decodeLoop(); });
    return true;
}

void MediaPictureSource::decodeLoop()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || ahead_.size() < kReadAhead; });
            if (stopping_)
                return;
        }
        // Decoding runs without the lock, so readNext() can take queued pictures meanwhile.
        Item item;
        if (auto sample = reader_->copyNextSampleBuffer()) {
            item.picture = std::move(sample->image);
        } else {
            item.status = reader_->status() == media::AssetReader::Status::Completed ? ReadStatus::Completed
                                                                                     : ReadStatus::Failed;
        }
        std::lock_guard lock(mutex_);
        // The end of the track or a failure is queued as an item of its own, so the pictures
        // decoded before it are still delivered first.
        const bool last = item.status != ReadStatus::Picture;
        ahead_.push_back(std::move(item));
        changed_.notify_all();
        if (last) {
            ended_ = true;
            return;
        }
    }
}

ExportPictureSource::ReadStatus MediaPictureSource::readNext(QImage* picture)
{
    std::unique_lock lock(mutex_);
    // Without a decoder thread nothing would ever fill the queue, and the wait below would not
    // end.
    if (!decoder_.joinable() && ahead_.empty())
        return ReadStatus::Failed;
    changed_.wait(lock, [this] { return stopping_ || !ahead_.empty(); });
    if (ahead_.empty())
        return ReadStatus::Failed;
    Item& front = ahead_.front();
    const ReadStatus status = front.status;
    // Later calls therefore keep returning the same end status instead of waiting.
    if (status != ReadStatus::Picture)
        return status; // the end stays at the front
    if (picture)
        *picture = std::move(front.picture);
    ahead_.pop_front();
    // Wakes the decoder, which may be waiting for room.
    changed_.notify_all();
    return status;
}

std::optional<QImage> MediaPictureSource::pictureAt(double seconds)
{
    if (!generator_) {
        // Made on first use: only reverse passes ask for pictures by time.
        generator_ = std::make_unique<media::ImageGenerator>(asset_);
        // Zero tolerance on both sides asks for the picture at exactly this time, not a nearby one
        // that is cheaper to reach.
        generator_->setRequestedTimeToleranceBefore(media::MediaTime::zero());
        generator_->setRequestedTimeToleranceAfter(media::MediaTime::zero());
        if (!pictureSize_.isEmpty())
            generator_->setMaximumSize(pictureSize_);
        // About a second of pictures at the box size is enough for walking
        // backwards through a camera's group of pictures; memory stays bounded.
        const size_t pictureBytes =
            size_t(std::max(pictureSize_.width(), 16)) * size_t(std::max(pictureSize_.height(), 16)) * 4;
        // For a 640 x 360 box, one picture is 921600 bytes and the limit about 29 MB; small boxes
        // get the 16 MB floor.
        generator_->setCacheLimit(std::max<size_t>(pictureBytes * 32, 16u << 20));
    }
    QImage image = generator_->copyImageAtTime(media::MediaTime::withSeconds(seconds, 600000));
    if (image.isNull())
        return std::nullopt;
    if (!pictureSize_.isEmpty() && image.size() != pictureSize_)
        image = image.scaled(pictureSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void MediaPictureSource::cancel()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the decoder cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
        changed_.notify_all();
    }
    if (reader_)
        reader_->cancelReading();
    // The test lets cancel() be called again, or without a successful start().
    if (decoder_.joinable())
        decoder_.join();
}
