/*
 * Keeps a movie's position as a linear function of a clock and steers a background decoder to
 * follow it. Calls that seek, swap the file or change the pictures' form update the state first
 * and then restart the decoder with a job built from that state. The polling side is update(): it
 * passes the display position down, adopts the decoder's status, takes the due picture and stops
 * at either end of the span. Apart from the wake handler the state has no lock, so these calls
 * belong on one thread.
 */
#include "media/MoviePlayer.h"

#include "media/MoviePictureDecoder.h"

#include <algorithm>
#include <mutex>

namespace orbalo {

namespace media {

namespace {

// Seconds kept short of the span's end when a picture is asked for, so a 2 s span standing at its
// end asks for 1.9999 s, which still lies inside the last picture.
constexpr double kEndMargin = 1e-4;

} // namespace

// Owned jointly by the player and the decoder's callback. The handler runs with the mutex held, so
// setWakeHandler() waits for a running call to end, and a handler must not call setWakeHandler()
// itself.
struct MoviePlayer::Wake {
    std::mutex mutex;
    std::function<void()> handler;
    void operator()()
    {
        std::lock_guard lock(mutex);
        if (handler)
            handler();
    }
};

MoviePlayer::MoviePlayer(std::shared_ptr<PlaybackClock> clock, int decoderThreads)
    : clock_(clock ? std::move(clock) : std::make_shared<WallClock>()), wake_(std::make_shared<Wake>())
{
    decoder_ = std::make_unique<MoviePictureDecoder>([wake = wake_] { (*wake)(); }, decoderThreads);
}

MoviePlayer::~MoviePlayer()
{
    // Once this returns, no call of the owner's handler is running or can start, even while the
    // decoder is still being torn down.
    setWakeHandler({});
    decoder_.reset();
}

void MoviePlayer::setWakeHandler(std::function<void()> wake)
{
    std::lock_guard lock(wake_->mutex);
    wake_->handler = std::move(wake);
}

void MoviePlayer::replaceItem(std::shared_ptr<MediaAsset> asset, double start, double length, double position)
{
    // Compared before asset_ is overwritten. The same file keeps its status, so its readiness is
    // not reported a second time.
    const bool sameAsset = asset && asset_ && asset->path() == asset_->path();
    switchedFrom_.reset();
    asset_ = std::move(asset);
    start_ = start;
    length_ = std::max(0.0, length);
    rate_ = 0;
    anchorPosition_ = std::clamp(position, 0.0, length_);
    anchorClock_ = clock_->now();
    pictureTime_.reset();
    readyForDisplay_ = false;
    if (!sameAsset)
        status_ = PlayerItemStatus::Unknown;
    restartDecoding();
}

void MoviePlayer::switchSource(std::shared_ptr<MediaAsset> asset)
{
    if (!asset || !asset_ || asset->path() == asset_->path())
        return;
    // Held until update() learns whether the new file opened.
    switchedFrom_ = std::move(asset_);
    asset_ = std::move(asset);
    restartDecoding();
}

void MoviePlayer::setViewSize(QSize size)
{
    if (size == viewSize_)
        return;
    viewSize_ = size;
    if (asset_)
        restartDecoding();
}

void MoviePlayer::setMirrored(bool mirrored)
{
    if (mirrored == mirrored_)
        return;
    mirrored_ = mirrored;
    if (asset_) {
        // Flips the picture on display at once, so the view need not wait for the first mirrored
        // one from the decoder.
        picture_ = std::move(picture_).mirrored(true, false);
        restartDecoding();
    }
}

void MoviePlayer::setTurned(bool turned)
{
    if (turned == turned_)
        return;
    turned_ = turned;
    if (asset_)
        restartDecoding();
}

double MoviePlayer::positionAt(double clock) const
{
    // With the anchor at 3 s and clock 10, rate -2 gives 1 s at clock 11; at clock 12 the result
    // would be -1 and is clamped to 0.
    return std::clamp(anchorPosition_ + double(rate_) * (clock - anchorClock_), 0.0, length_);
}

double MoviePlayer::currentTime() const
{
    return rate_ == 0 ? anchorPosition_ : positionAt(clock_->now());
}

void MoviePlayer::setKeepsPicturesForBackward(bool keep)
{
    decoder_->setKeepsPicturesForBackward(keep);
}

void MoviePlayer::restartDecoding()
{
    if (!asset_)
        return;
    MoviePictureDecoder::Job job;
    job.asset = asset_;
    job.spanStart = start_;
    job.spanLength = length_;
    // Read from the anchor and rate, so callers must update both before restarting.
    job.from = currentTime();
    job.backward = rate_ < 0;
    job.size = viewSize_;
    job.mirrored = mirrored_;
    job.turned = turned_;
    decodingBackward_ = job.backward;
    decoder_->setPaused(rate_ == 0);
    decoder_->start(job);
}

void MoviePlayer::setRate(float rate, std::optional<double> fromClock)
{
    if (rate == rate_)
        return;
    const double now = clock_->now();
    // A time in the future is cut to now. If an item ended at clock 20.00 and the next is started
    // at 20.03 with rate 1, anchoring at 20.00 puts it at 0.03 s already.
    const double at = fromClock ? std::min(*fromClock, now) : now;
    anchorPosition_ = rate_ == 0 ? anchorPosition_ : positionAt(at);
    anchorClock_ = at;
    rate_ = rate;
    decoder_->setPaused(rate == 0);
    // A change of direction decodes from here the other way.
    if (rate != 0 && (rate < 0) != decodingBackward_)
        restartDecoding();
    if (observer_)
        observer_->moviePlayerRateDidChange(this, rate_,
                                            rate_ != 0 ? RateChangeReason::Started : RateChangeReason::Paused);
}

void MoviePlayer::seek(double position)
{
    const double now = clock_->now();
    anchorPosition_ = std::clamp(position, 0.0, length_);
    anchorClock_ = now;
    restartDecoding();
}

void MoviePlayer::update()
{
    if (!asset_)
        return;
    const double now = clock_->now();
    std::optional<RateChangeReason> stopped;
    double position = anchorPosition_;
    if (rate_ != 0) {
        const double unclamped = anchorPosition_ + double(rate_) * (now - anchorClock_);
        if (rate_ > 0 && unclamped >= length_) {
            // Solves the position formula for the clock, so a late update() does not matter: from
            // 2 s at clock 10, rate 2 reaches a length of 5 s at 11.5.
            stopClock_ = anchorClock_ + (length_ - anchorPosition_) / double(rate_);
            position = length_;
            stopped = RateChangeReason::ReachedEnd;
        } else if (rate_ < 0 && unclamped <= 0) {
            stopClock_ = anchorClock_ + (0 - anchorPosition_) / double(rate_);
            position = 0;
            stopped = RateChangeReason::ReachedStart;
        } else {
            position = unclamped;
        }
    }
    // At the span's end its last picture stays on display.
    const double shownPosition = std::max(0.0, std::min(position, length_ - kEndMargin));
    decoder_->setDisplayPosition(shownPosition);

    auto decoderStatus = decoder_->status();
    // A switched-to file that failed is replaced by the one before, and the status counts as
    // Unknown for this round, so the observer never hears of that failure.
    if (switchedFrom_ && decoderStatus != MoviePictureDecoder::Status::Unknown) {
        if (decoderStatus == MoviePictureDecoder::Status::Failed) {
            asset_ = std::move(switchedFrom_);
            restartDecoding();
            decoderStatus = MoviePictureDecoder::Status::Unknown;
        }
        switchedFrom_.reset();
    }
    const PlayerItemStatus status = decoderStatus == MoviePictureDecoder::Status::Ready ? PlayerItemStatus::ReadyToPlay
        : decoderStatus == MoviePictureDecoder::Status::Failed                          ? PlayerItemStatus::Failed
                                                                                        : PlayerItemStatus::Unknown;
    // Unknown is not taken over, so a decoder restart does not withdraw a status already reported.
    if (status != status_ && status != PlayerItemStatus::Unknown) {
        status_ = status;
        if (observer_)
            observer_->moviePlayerItemStatusDidChange(this, status_);
    }

    if (auto picture = decoder_->take(shownPosition, &dropped_)) {
        picture_ = std::move(picture->image);
        pictureTime_ = picture->time;
        ++shown_;
        if (observer_)
            observer_->moviePlayerPictureDidChange(this);
        if (!readyForDisplay_) {
            readyForDisplay_ = true;
            if (observer_)
                observer_->moviePlayerReadyForDisplay(this);
        }
    }

    // Applied after the end position's picture was picked. Nothing follows the notification, so an
    // item the observer loads in it is not overwritten here.
    if (stopped) {
        anchorPosition_ = position;
        anchorClock_ = stopClock_;
        rate_ = 0;
        if (observer_)
            observer_->moviePlayerRateDidChange(this, 0, *stopped);
    }
}

MoviePlayer::Statistics MoviePlayer::statistics() const
{
    Statistics s;
    s.shown = shown_;
    // Adds the pictures take() passed over to those the decoder left out before converting them.
    s.dropped = dropped_ + decoder_->droppedLate();
    s.decodeMs = decoder_->busyMilliseconds();
    s.seeks = decoder_->seeks();
    s.decoded = decoder_->decoded();
    return s;
}

} // namespace media

} // namespace orbalo
