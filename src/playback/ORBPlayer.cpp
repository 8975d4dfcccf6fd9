/*
 * Plays a movie as a row of parts, each loaded into the movie player as an item of its own, and
 * keeps the separate sound in step. A part marked for reverse play runs forward, backward and
 * forward again before the next part is loaded; the movie player's end-of-item callback drives
 * these changes. Methods that start or move playback mostly just set needPlayeAudio_, and the next
 * tick() hands the sound its position. Timeline times count from startTime_, so adding it gives
 * source times. Slow-motion rates are published under a lock for getRateTimeForBuffer().
 */
#include "playback/ORBPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// A seek stays this many seconds (times the part's rate) away from a part's end.
constexpr double kEndGuard = 0.125;

// Cuts down to whole hundredths. The small addition makes up for binary rounding: 0.29 * 100 comes
// out just below 29 and would otherwise become 0.28.
double hundredths(double seconds)
{
    return std::floor(seconds * 100.0 + 1e-9) / 100.0;
}

} // namespace

ORBPlayer::ORBPlayer(std::shared_ptr<media::PlaybackClock> clock, int decoderThreads)
    : clock_(std::move(clock)), avPlayer_(clock_, decoderThreads), slowObjectList_(std::make_shared<ORBSlowList>())
{
    avPlayer_.setObserver(this);
}

ORBPlayer::~ORBPlayer()
{
    // Callbacks are detached first, so that the movie player cannot call into a half-destroyed
    // object. The sound is then released while the other members still exist.
    avPlayer_.setObserver(nullptr);
    avPlayer_.setWakeHandler({});
    audioPlayer_.reset();
}

void ORBPlayer::playMovieWithPlayerItem(std::shared_ptr<media::MediaAsset> asset, double startTime,
                                        double durationSoundMatching)
{
    if (asset_ && (!asset || asset->path() != asset_->path()))
        previewCopy_.reset(); // it was another movie's
    asset_ = std::move(asset);
    startTime_ = startTime;
    durationSoundMatching_ = durationSoundMatching;
    prepared_ = false;
    failed_ = false;
    readyReported_ = false;
    // Needs the start time and duration set above: the parts are built from the duration, and the
    // start time is published as the offset of the rate spans.
    updateVideoParts();
    currentVideoPartIndex_ = 0;
    reversePlaybackStatus_ = kReversePlaybackNone;
    if (!videoParts_.empty()) {
        loadPart(0);
    } else {
        // Nothing to play; the first picture is still shown.
        avPlayer_.replaceItem(shownAsset(), hundredths(startTime_), std::max(durationSoundMatching_, 0.01));
    }
}

void ORBPlayer::updateAudioPlayer(std::unique_ptr<ORBPlayerSound> sound)
{
    audioPlayer_ = std::move(sound);
    // A new sound counts as not running until updateSound() has given it a position.
    soundRunning_ = false;
    applyVolume();
}

void ORBPlayer::setSlowObjectList(ORBSlowListPtr list)
{
    // A null list becomes an empty one, because the list is dereferenced without a check
    // elsewhere. Only the published rates change here; the parts follow at the next
    // updateVideoParts(), which a seek calls.
    slowObjectList_ = list ? std::move(list) : std::make_shared<ORBSlowList>();
    publishPassState();
}

void ORBPlayer::updateVideoParts()
{
    videoParts_ = ORBVideoPart::partsForSlowList(*slowObjectList_, durationSoundMatching_);
    // The parts may have become fewer: index 4 with 3 parts left becomes 2. With no parts it is 0,
    // which is no valid index, so users of the index check for an empty list first.
    currentVideoPartIndex_ = std::clamp(currentVideoPartIndex_, 0, std::max(0, int(videoParts_.size()) - 1));
    publishPassState();
}

// Returns the part's index and the offset inside it, relying on parts in ascending order. Both
// ends count as inside, so with parts 0–2 and 3–5 a time of 2 gives part 0 at offset 2, 2.5 gives
// part 1 at offset 0, and 9 gives part 1 at its end, offset 2. Without parts there is no result.
std::optional<std::pair<int, double>> ORBPlayer::partForTime(double time) const
{
    if (videoParts_.empty())
        return std::nullopt;
    for (size_t i = 0; i < videoParts_.size(); ++i) {
        const ORBVideoPart& p = videoParts_[i];
        if (p.startTime <= time && time <= p.endTime)
            return std::make_pair(int(i), time - p.startTime);
        if (time < p.startTime)
            return std::make_pair(int(i), 0.0); // in the hole before this part
    }
    const ORBVideoPart& last = videoParts_.back();
    return std::make_pair(int(videoParts_.size()) - 1, last.duration());
}

// The index must be valid; position counts from the part's start. With startTime_ 10, a part from
// 1.239 to 3.5 is loaded from 11.23 with a length of 2.26.
void ORBPlayer::loadPart(int index, double position)
{
    currentVideoPartIndex_ = index;
    const ORBVideoPart& p = videoParts_[size_t(index)];
    avPlayer_.replaceItem(shownAsset(), hundredths(startTime_ + p.startTime), hundredths(p.endTime - p.startTime),
                          position);
}

// Needs at least one part. The first forward pass of a reverse part and a plain part both use
// rate1.
float ORBPlayer::rateForState() const
{
    const ORBVideoPart& p = videoParts_[size_t(currentVideoPartIndex_)];
    if (reversePlaybackStatus_ == kReversePlaybackThird)
        return p.rate3;
    if (reversePlaybackStatus_ == kReversePlaybackBackward)
        return -p.rate2;
    return p.rate1;
}

void ORBPlayer::play()
{
    if (videoParts_.empty() || !avPlayer_.hasItem())
        return;
    // The sound is not started here; the next tick() places it where the picture then stands.
    needPlayeAudio_ = true;
    avPlayer_.setRate(rateForState());
}

void ORBPlayer::pause()
{
    avPlayer_.setRate(0);
    // Drops a pending request too, or the next tick() would start the sound again during the
    // pause.
    needPlayeAudio_ = false;
    if (audioPlayer_)
        audioPlayer_->pause();
    soundRunning_ = false;
}

void ORBPlayer::seekToTime(double time)
{
    // Taken before loadPart() replaces the item; it decides below whether playing goes on after
    // the seek.
    const float wasRate = avPlayer_.rate();
    updateVideoParts();
    const auto found = partForTime(time);
    if (!found)
        return;
    auto [index, offset] = *found;
    const ORBVideoPart& p = videoParts_[size_t(index)];
    const double d = hundredths(p.endTime - p.startTime);
    // Keeps the landing point off the part's end. In a part of 2.00 s at rate 1, offset 1.95 is
    // moved back to 1.875. A part no longer than the guard, such as 0.10 s at rate 1, is entered
    // at its start instead.
    const double guard = double(p.rate1) * kEndGuard;
    bool seek = true;
    if (guard > d - offset) {
        if (d - guard > 0)
            offset = d - guard;
        else
            seek = false;
    }
    if (!seek)
        offset = 0;
    // The part's item, positioned where the seek lands (decoded once, from there).
    loadPart(index, seek && offset > 0 ? std::floor(offset * 1000.0) / 1000.0 : 0.0);
    reversePlaybackStatus_ = kReversePlaybackNone;
    // Reports the new position at once, so it is also heard while paused and without waiting for a
    // tick.
    if (delegate_)
        delegate_->orbPlayerDidPlayToFrameAtTime(this, p.startTime + offset, p.isPlaySlow);
    if (p.rate1 != 0) {
        // A seek into a reverse part begins with its forward pass, wherever in the part it lands.
        if (p.isPlayReverse)
            reversePlaybackStatus_ = kReversePlaybackFirst;
        if (wasRate != 0) {
            needPlayeAudio_ = true;
            avPlayer_.setRate(p.rate1);
        } else {
            needPlayeAudio_ = false;
        }
    }
    // Has to follow the choice of reversePlaybackStatus_, from which the published rates and the
    // keeping of pictures are derived.
    publishPassState();
}

// Moves on when an item has run to its end or start. A reverse part goes First, Backward, Third,
// all on the same loaded item; from None or Third the next part is loaded. After the last part
// nothing is set, so playback stays stopped. stopClock goes along with each new rate to tie the
// next pass to the end of the finished one.
void ORBPlayer::updatePlayingStatus(double stopClock)
{
    const ORBVideoPart& current = videoParts_[size_t(currentVideoPartIndex_)];
    switch (reversePlaybackStatus_) {
    case kReversePlaybackNone:
    case kReversePlaybackThird:
        if (currentVideoPartIndex_ + 1 < int(videoParts_.size())) {
            loadPart(currentVideoPartIndex_ + 1);
            reversePlaybackStatus_ = kReversePlaybackNone;
            const ORBVideoPart& next = videoParts_[size_t(currentVideoPartIndex_)];
            if (next.rate1 != 0) {
                if (next.isPlayReverse)
                    reversePlaybackStatus_ = kReversePlaybackFirst;
                // The sound runs on through the part change by itself: only a
                // sound that is not running is handed over.
                needPlayeAudio_ = needPlayeAudio_ || !soundRunning_;
                publishPassState();
                avPlayer_.setRate(next.rate1, stopClock);
            }
        }
        break;
    case kReversePlaybackFirst:
        if (current.isPlayReverse) {
            reversePlaybackStatus_ = kReversePlaybackBackward;
            // The sound changes direction here, so it must be handed over even if it is running.
            needPlayeAudio_ = true;
            // The rates are published before the movie player starts, so the pass does not begin
            // with those of the pass before.
            publishPassState();
            avPlayer_.setRate(-current.rate2, stopClock);
        }
        break;
    case kReversePlaybackBackward:
        if (current.isPlayReverse) {
            reversePlaybackStatus_ = kReversePlaybackThird;
            needPlayeAudio_ = true;
            publishPassState();
            avPlayer_.setRate(current.rate3, stopClock);
        }
        break;
    }
}

double ORBPlayer::currentTimelineTime() const
{
    if (videoParts_.empty())
        return 0;
    return videoParts_[size_t(currentVideoPartIndex_)].startTime + avPlayer_.currentTime();
}

std::optional<double> ORBPlayer::shownSourceTime() const
{
    const auto t = avPlayer_.currentPictureTime();
    if (!t || videoParts_.empty())
        return std::nullopt;
    // Rounds the same sum as loadPart() does, because picture times count from the item's rounded
    // start. Without this the result could be off by nearly a hundredth of a second.
    return hundredths(startTime_ + videoParts_[size_t(currentVideoPartIndex_)].startTime) + *t;
}

void ORBPlayer::tick()
{
    // Comes first because it may call back and change the part; the time and part index are read
    // afterwards so that they belong together.
    avPlayer_.update();
    if (videoParts_.empty())
        return;
    const double x = avPlayer_.currentTime();
    const ORBVideoPart& p = videoParts_[size_t(currentVideoPartIndex_)];
    if (needPlayeAudio_) {
        updateSound(p.startTime + x);
        needPlayeAudio_ = false;
    }
    // A time outside the item is not reported to the delegate.
    if (x >= 0 && x <= avPlayer_.itemDuration() && delegate_)
        delegate_->orbPlayerDidPlayToFrameAtTime(this, p.startTime + x, p.isPlaySlow);
}

// Unlike tick(), leaves a pending sound request waiting and reports no time to the delegate
// itself.
void ORBPlayer::refresh()
{
    avPlayer_.update();
}

// Brings the sound to the given timeline time and sets it running, or silences and pauses it when
// this is not the main sound. Needs a valid current part.
void ORBPlayer::updateSound(double timelineTime)
{
    if (!audioPlayer_)
        return;
    if (!isMainSound_) {
        audioPlayer_->setVolume(0);
        audioPlayer_->pause();
        soundRunning_ = false;
        return;
    }
    // A muted main sound runs on silently, so that unmuting is heard at once.
    audioPlayer_->setVolume(isMute_ ? 0.0f : volumeSet_);
    const ORBVideoPart& p = videoParts_[size_t(currentVideoPartIndex_)];
    if (reversePlaybackStatus_ == kReversePlaybackBackward) {
        // The direction lies in the method called, so rate2 is passed as it is, while the movie
        // player gets it negated.
        audioPlayer_->playBackward(startTime_ + p.startTime, startTime_ + timelineTime, p.rate2);
    } else {
        const long long packet = audioPlayer_->currentPacket();
        audioPlayer_->seek(startTime_ + timelineTime);
        if (packet <= 0)
            audioPlayer_->start();
        else
            audioPlayer_->resume();
    }
    soundRunning_ = true;
}

void ORBPlayer::applyVolume()
{
    if (!audioPlayer_)
        return;
    // volumeSet_ keeps the chosen level through muting, so unmuting brings it back.
    audioPlayer_->setVolume(isMainSound_ && !isMute_ ? volumeSet_ : 0.0f);
}

void ORBPlayer::setVolume(float volume)
{
    volumeSet_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void ORBPlayer::setIsMute(bool mute)
{
    isMute_ = mute;
    applyVolume();
}

void ORBPlayer::setIsMainSound(bool main)
{
    if (main == isMainSound_)
        return;
    isMainSound_ = main;
    applyVolume();
    if (!main && audioPlayer_) {
        audioPlayer_->pause();
        soundRunning_ = false;
    } else if (main && isPlayingMovie()) {
        // The sound was paused while another was the main one, so the next tick() must place it
        // anew.
        needPlayeAudio_ = true;
    }
}

void ORBPlayer::setMirrored(bool mirrored)
{
    avPlayer_.setMirrored(mirrored);
}

void ORBPlayer::usePreviewCopy(std::shared_ptr<media::MediaAsset> copy)
{
    previewCopy_ = std::move(copy);
    if (previewCopy_ && avPlayer_.hasItem())
        avPlayer_.switchSource(previewCopy_);
}

void ORBPlayer::setIsPortrait(bool portrait)
{
    avPlayer_.setTurned(portrait);
}

void ORBPlayer::publishPassState()
{
    // Pictures are kept during the first forward pass because the pass after it shows them
    // backward.
    avPlayer_.setKeepsPicturesForBackward(reversePlaybackStatus_ == kReversePlaybackFirst);
    std::vector<SegmentSpan> spans;
    for (const ORBSlowObjectPtr& s : *slowObjectList_) {
        if (!s)
            continue;
        // A segment played back and forth takes the rate of the pass now running: passRate(0) on
        // the first, passRate(2) on the third. The backward pass, and a missing pass rate, use the
        // segment's own rate.
        float rate = s->rate;
        if (s->isPlayBack) {
            if (reversePlaybackStatus_ == kReversePlaybackThird)
                rate = s->passRate(2).value_or(s->rate);
            else if (reversePlaybackStatus_ == kReversePlaybackFirst)
                rate = s->passRate(0).value_or(s->rate);
        }
        spans.push_back({s->startSlowTime, s->endSlowTime, rate});
    }
    // The spans are built before locking, so a reader waits only for the swap and sees spans and
    // offset from the same state.
    std::lock_guard lock(segmentsLock_);
    segmentSpans_ = std::move(spans);
    segmentsOffset_ = startTime_;
}

// Splits the source times from start to end into pieces, appended without clearing the list. With
// an offset of 8 and a segment 3–5 at 0.5, a buffer 10–14 gives 10–11 at 1, 11–13 at 0.5 and 13–14
// at 1. The spans must be in ascending order, as the loop stops at the first one starting beyond
// the buffer.
void ORBPlayer::getRateTimeForBuffer(double start, double end, std::vector<SlowSegment>& slowSegments) const
{
    std::lock_guard lock(segmentsLock_);
    auto append = [&](double a, double b, float rate) {
        if (b > a)
            slowSegments.push_back({a, b, rate});
    };
    // Every piece of the buffer gets the rate of the segment it lies in, also
    // a segment that starts and ends inside the buffer.
    double cursor = start;
    for (const SegmentSpan& s : segmentSpans_) {
        const double S = segmentsOffset_ + s.start;
        const double E = segmentsOffset_ + s.end;
        if (E <= cursor)
            continue;
        if (S >= end)
            break;
        if (S > cursor) {
            append(cursor, S, 1.0f);
            // The cursor only moves forward, so where two segments overlap the earlier one's rate
            // holds and no time is listed twice.
            cursor = S;
        }
        const double pieceEnd = std::min(E, end);
        append(cursor, pieceEnd, s.rate);
        cursor = pieceEnd;
        if (cursor >= end)
            break;
    }
    append(cursor, end, 1.0f);
}

void ORBPlayer::GetRateTimeForBuffer(double start, double end, std::vector<SlowSegment>& slowSegments, void* userData)
{
    if (userData)
        static_cast<const ORBPlayer*>(userData)->getRateTimeForBuffer(start, end, slowSegments);
}

void ORBPlayer::moviePlayerRateDidChange(media::MoviePlayer*, float, media::RateChangeReason reason)
{
    if (reason != media::RateChangeReason::ReachedEnd && reason != media::RateChangeReason::ReachedStart)
        return; // changes the program made itself
    // Rates set during this step come back with another reason and return above, so one end
    // advances playback by one pass only. The delegate is told after the next pass is chosen.
    if (!videoParts_.empty())
        updatePlayingStatus(avPlayer_.stopClock());
    if (delegate_)
        delegate_->orbPlayerUpdatePlayingStatus(this);
}

void ORBPlayer::moviePlayerItemStatusDidChange(media::MoviePlayer*, media::PlayerItemStatus status)
{
    if (status == media::PlayerItemStatus::Failed) {
        // Every part's item reports its own status; prepared_ lets the delegate hear of it once
        // per movie.
        failed_ = true;
    } else if (status == media::PlayerItemStatus::ReadyToPlay && !prepared_) {
        prepared_ = true;
        if (delegate_)
            delegate_->orbPlayerDidPrepare(this);
    }
}

void ORBPlayer::moviePlayerReadyForDisplay(media::MoviePlayer*)
{
    // Each part is an item of its own; the delegate hears of the first picture once.
    if (readyReported_)
        return;
    readyReported_ = true;
    if (delegate_)
        delegate_->orbPlayerDidReadyToPlay(this);
}

void ORBPlayer::moviePlayerPictureDidChange(media::MoviePlayer*)
{
    if (delegate_)
        delegate_->orbPlayerPictureDidChange(this);
}
