/*
 * Plays a movie as a row of timeline parts, each loaded into the movie player as an item of its
 * own, and runs a reverse segment through its three passes. updatePlan turns the segments into
 * parts, seekToTime picks a part and a position, and the movie player's stop at an item's end
 * drives updatePlayingStatus on to the next pass or part. Sound is not started where playing
 * starts: needPlayeAudio_ asks for it, and the next tick hands it over at the position reached by
 * then. The sound's thread reads a map, pass and offset of its own under soundLock_.
 */
#include "playback/PreviewPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalo {

namespace {

// A seek stays this many seconds (times the part's rate) away from a part's end.
constexpr double kEndGuard = 0.125;

// Rounds down to the movie player's grid. The small addend keeps exact hundredths whole: 0.29 *
// 100 comes out just below 29 and would otherwise fall to 0.28, while 1.239 still gives 1.23.
double hundredths(double seconds)
{
    return std::floor(seconds * 100.0 + 1e-9) / 100.0;
}

} // namespace

// clock_ is declared before avPlayer_, so it is filled by the time the movie player takes it. Both
// maps start out non-null, so speeds can be asked for before any segments are set.
PreviewPlayer::PreviewPlayer(std::shared_ptr<media::PlaybackClock> clock, int decoderThreads)
    : clock_(std::move(clock)),
      avPlayer_(clock_, decoderThreads),
      map_(std::make_shared<timeline::SpeedMap>()),
      soundMap_(std::make_shared<timeline::SpeedMap>(std::vector<Segment>{}, std::numeric_limits<double>::infinity()))
{
    avPlayer_.setObserver(this);
}

PreviewPlayer::~PreviewPlayer()
{
    avPlayer_.setObserver(nullptr);
    avPlayer_.setWakeHandler({});
    // The sound player may still ask for speeds on its own thread. soundLock_ and soundMap_ are
    // declared after audioPlayer_ and would be destroyed before it, so it has to go here, while
    // they still exist.
    audioPlayer_.reset();
}

void PreviewPlayer::playMovieWithPlayerItem(std::shared_ptr<media::MediaAsset> asset, double startTime,
                                        double durationSoundMatching)
{
    if (asset_ && (!asset || asset->path() != asset_->path()))
        previewCopy_.reset(); // it was another movie's
    asset_ = std::move(asset);
    startTime_ = startTime;
    durationSoundMatching_ = durationSoundMatching;
    // Cleared per movie, not per part, so that the delegate hears once of each movie being
    // prepared and ready.
    prepared_ = false;
    failed_ = false;
    readyReported_ = false;
    // Needs startTime_ and the duration set above: the map is cut to that duration, and
    // publishPassState copies the start time for the sound.
    updatePlan();
    currentVideoPartIndex_ = 0;
    reversePlaybackStatus_ = kReversePlaybackNone;
    if (!parts_.empty()) {
        loadPart(0);
    } else {
        // Nothing to play; the first picture is still shown.
        avPlayer_.replaceItem(shownAsset(), hundredths(startTime_), std::max(durationSoundMatching_, 0.01));
    }
}

void PreviewPlayer::updateAudioPlayer(std::unique_ptr<PreviewPlayerSound> sound)
{
    audioPlayer_ = std::move(sound);
    soundRunning_ = false;
    applyVolume();
}

void PreviewPlayer::setSegments(std::vector<Segment> segments)
{
    segments_ = std::move(segments);
    // The sound asks about the segments as they are at once; the plan follows at the next seek.
    auto map = std::make_shared<const timeline::SpeedMap>(segments_, std::numeric_limits<double>::infinity());
    // The new map is built before the lock is taken, so the sound's thread does not wait for the
    // building.
    std::lock_guard lock(soundLock_);
    soundMap_ = std::move(map);
}

void PreviewPlayer::updatePlan()
{
    map_ = std::make_shared<timeline::SpeedMap>(segments_, durationSoundMatching_);
    parts_.clear();
    const std::vector<timeline::Piece>& pieces = map_->pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A piece of the same segment as the one before it is a later pass and gets no part. A
        // plain stretch, a reverse segment and another plain stretch make five pieces, and parts_
        // becomes 0, 1, 4.
        const bool laterPass = i > 0 && pieces[i].segment && pieces[i].segment == pieces[i - 1].segment;
        if (!laterPass && hundredths(pieces[i].source.length()) > 0)
            parts_.push_back(i);
    }
    // A shorter plan may have left the index past its end. With an empty plan it becomes 0, which
    // is no valid part, so users of part() check parts_ first.
    currentVideoPartIndex_ = std::clamp(currentVideoPartIndex_, 0, std::max(0, int(parts_.size()) - 1));
    publishPassState();
}

// On a shared border the earlier part wins: with parts 0 to 2 and 2 to 5, time 2 gives part 0 at
// offset 2, and time 7 gives part 1 at offset 3.
std::optional<std::pair<int, double>> PreviewPlayer::partForTime(double time) const
{
    if (parts_.empty())
        return std::nullopt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Span& p = part(i).source;
        if (p.start <= time && time <= p.end)
            return std::make_pair(int(i), time - p.start);
        if (time < p.start)
            return std::make_pair(int(i), 0.0); // in a stretch too short to play, before this part
    }
    return std::make_pair(int(parts_.size()) - 1, part(parts_.size() - 1).source.length());
}

void PreviewPlayer::loadPart(int index, double position)
{
    currentVideoPartIndex_ = index;
    const Span& p = part(size_t(index)).source;
    // Start and length are rounded down separately: with a movie start of 1.5, a part from 2.006
    // to 4.0 becomes an item at 3.50 with a length of 1.99.
    avPlayer_.replaceItem(shownAsset(), hundredths(startTime_ + p.start), hundredths(p.length()), position);
}

double PreviewPlayer::passRate(Segment::Pass pass) const
{
    const std::vector<timeline::Piece>& pieces = map_->pieces();
    const size_t first = parts_[size_t(currentVideoPartIndex_)];
    if (!pieces[first].pass)
        return pass == Segment::kForwardPass ? pieces[first].rate : 0.0;
    // The passes of a reverse segment lie next to each other in the map, so the search ends at the
    // first piece of another segment.
    for (size_t i = first; i < pieces.size() && pieces[i].segment == pieces[first].segment; ++i)
        if (pieces[i].pass == pass)
            return pieces[i].rate;
    return 0.0;
}

// The forward pass needs no case of its own, because a reverse segment's part is its forward
// piece.
double PreviewPlayer::currentRate() const
{
    if (parts_.empty())
        return 0;
    if (reversePlaybackStatus_ == kReversePlaybackThird)
        return passRate(Segment::kForwardAgainPass);
    if (reversePlaybackStatus_ == kReversePlaybackBackward)
        return -passRate(Segment::kBackwardPass);
    return part(size_t(currentVideoPartIndex_)).rate;
}

void PreviewPlayer::play()
{
    if (parts_.empty() || !avPlayer_.hasItem())
        return;
    needPlayeAudio_ = true;
    avPlayer_.setRate(float(currentRate()));
}

void PreviewPlayer::pause()
{
    avPlayer_.setRate(0);
    needPlayeAudio_ = false;
    if (audioPlayer_)
        audioPlayer_->pause();
    soundRunning_ = false;
}

void PreviewPlayer::seekToTime(double time)
{
    // Read before loadPart replaces the item, since it decides whether playing goes on at the new
    // place.
    const float wasRate = avPlayer_.rate();
    updatePlan();
    const auto found = partForTime(time);
    if (!found)
        return;
    auto [index, offset] = *found;
    const timeline::Piece& p = part(size_t(index));
    const double d = hundredths(p.source.length());
    // The guard is timeline time, so it grows with the rate. At rate 2 it is 0.25: in a part of
    // 4.00 an offset of 3.9 is pulled back to 3.75, while a part of 0.20 is shorter than the guard
    // and starts from 0.
    const double guard = p.rate * kEndGuard;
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
    // A seek into a reverse segment lands in its forward pass; the other passes are reached only
    // by playing on from there.
    reversePlaybackStatus_ = kReversePlaybackNone;
    if (delegate_)
        delegate_->playerPlayedTo(this, p.source.start + offset, p.segment.has_value());
    if (p.rate != 0) {
        if (p.pass)
            reversePlaybackStatus_ = kReversePlaybackFirst;
        if (wasRate != 0) {
            needPlayeAudio_ = true;
            avPlayer_.setRate(float(p.rate));
        } else {
            needPlayeAudio_ = false;
        }
    }
    publishPassState();
}

// Runs when the movie player has stopped at an end. A plain part or a third pass leads to the next
// part, a forward pass to the backward one, and that to the third, all within the same item. After
// the last part nothing is loaded and the player stays stopped.
void PreviewPlayer::updatePlayingStatus(double stopClock)
{
    switch (reversePlaybackStatus_) {
    case kReversePlaybackNone:
    case kReversePlaybackThird:
        if (currentVideoPartIndex_ + 1 < int(parts_.size())) {
            loadPart(currentVideoPartIndex_ + 1);
            reversePlaybackStatus_ = kReversePlaybackNone;
            const timeline::Piece& next = part(size_t(currentVideoPartIndex_));
            if (next.rate != 0) {
                if (next.pass)
                    reversePlaybackStatus_ = kReversePlaybackFirst;
                // The sound runs on through the part change by itself: only a
                // sound that is not running is handed over.
                needPlayeAudio_ = needPlayeAudio_ || !soundRunning_;
                publishPassState();
                avPlayer_.setRate(float(next.rate), stopClock);
            }
        }
        break;
    case kReversePlaybackFirst:
        if (currentIsReverse()) {
            reversePlaybackStatus_ = kReversePlaybackBackward;
            // The sound changes direction here, so it is handed over even if it is running.
            needPlayeAudio_ = true;
            publishPassState();
            avPlayer_.setRate(float(currentRate()), stopClock);
        }
        break;
    case kReversePlaybackBackward:
        if (currentIsReverse()) {
            reversePlaybackStatus_ = kReversePlaybackThird;
            needPlayeAudio_ = true;
            publishPassState();
            avPlayer_.setRate(float(currentRate()), stopClock);
        }
        break;
    }
}

double PreviewPlayer::currentTimelineTime() const
{
    if (parts_.empty())
        return 0;
    return part(size_t(currentVideoPartIndex_)).source.start + avPlayer_.currentTime();
}

std::optional<double> PreviewPlayer::shownSourceTime() const
{
    const auto t = avPlayer_.currentPictureTime();
    if (!t || parts_.empty())
        return std::nullopt;
    // Uses the same rounded start as loadPart, because picture times count from the item's start.
    // Adding the unrounded start would be off by up to a hundredth.
    return hundredths(startTime_ + part(size_t(currentVideoPartIndex_)).source.start) + *t;
}

void PreviewPlayer::tick()
{
    // May reach the part's end and move on to another pass or part, so position and part are read
    // only afterwards.
    avPlayer_.update();
    if (parts_.empty())
        return;
    const double x = avPlayer_.currentTime();
    const timeline::Piece& p = part(size_t(currentVideoPartIndex_));
    if (needPlayeAudio_) {
        updateSound(p.source.start + x);
        needPlayeAudio_ = false;
    }
    if (x >= 0 && x <= avPlayer_.itemDuration() && delegate_)
        delegate_->playerPlayedTo(this, p.source.start + x, p.segment.has_value());
}

void PreviewPlayer::refresh()
{
    avPlayer_.update();
}

void PreviewPlayer::updateSound(double timelineTime)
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
    const timeline::Piece& p = part(size_t(currentVideoPartIndex_));
    if (reversePlaybackStatus_ == kReversePlaybackBackward) {
        // The span ends where the picture is now: with a movie start of 10, a part start of 2 and
        // a position of 5, the sound plays 12 to 15 from its end. The rate is positive, as the
        // call itself implies the direction.
        audioPlayer_->playBackward(startTime_ + p.source.start, startTime_ + timelineTime,
                                   passRate(Segment::kBackwardPass));
    } else {
        // Read before the seek, since it tells whether the sound has ever moved on from its
        // beginning: if not it is started, otherwise resumed.
        const long long packet = audioPlayer_->currentPacket();
        audioPlayer_->seek(startTime_ + timelineTime);
        if (packet <= 0)
            audioPlayer_->start();
        else
            audioPlayer_->resume();
    }
    soundRunning_ = true;
}

void PreviewPlayer::applyVolume()
{
    if (!audioPlayer_)
        return;
    // volumeSet_ keeps the chosen volume while 0 is sent, so unmuting or becoming the main sound
    // brings it back.
    audioPlayer_->setVolume(isMainSound_ && !isMute_ ? volumeSet_ : 0.0f);
}

void PreviewPlayer::setVolume(float volume)
{
    volumeSet_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void PreviewPlayer::setIsMute(bool mute)
{
    isMute_ = mute;
    applyVolume();
}

void PreviewPlayer::setIsMainSound(bool main)
{
    if (main == isMainSound_)
        return;
    isMainSound_ = main;
    applyVolume();
    if (!main && audioPlayer_) {
        audioPlayer_->pause();
        soundRunning_ = false;
    } else if (main && isPlayingMovie()) {
        // The sound has stood still until now; the next tick seeks it to the current position and
        // starts it.
        needPlayeAudio_ = true;
    }
}

void PreviewPlayer::setMirrored(bool mirrored)
{
    avPlayer_.setMirrored(mirrored);
}

void PreviewPlayer::usePreviewCopy(std::shared_ptr<media::MediaAsset> copy)
{
    previewCopy_ = std::move(copy);
    // Taking the copy away does not switch a loaded item back; the movie itself is used again from
    // the next item on.
    if (previewCopy_ && avPlayer_.hasItem())
        avPlayer_.switchSource(previewCopy_);
}

void PreviewPlayer::setIsPortrait(bool portrait)
{
    avPlayer_.setTurned(portrait);
}

void PreviewPlayer::publishPassState()
{
    avPlayer_.setKeepsPicturesForBackward(reversePlaybackStatus_ == kReversePlaybackFirst);
    std::lock_guard lock(soundLock_);
    // The backward pass also publishes the forward one, because playBackward is given its rate
    // directly.
    soundPass_ = reversePlaybackStatus_ == kReversePlaybackThird ? Segment::kForwardAgainPass : Segment::kForwardPass;
    soundOffset_ = startTime_;
}

void PreviewPlayer::getRateTimeForBuffer(double start, double end, std::vector<timeline::Piece>& pieces) const
{
    std::lock_guard lock(soundLock_);
    // The map counts from timeline 0 and the sound in movie time. With an offset of 10, a question
    // about 12 to 13 looks up 2 to 3, and the pieces found are moved back by 10 and appended.
    for (timeline::Piece piece : soundMap_->passOver({start - soundOffset_, end - soundOffset_}, soundPass_)) {
        piece.source = {piece.source.start + soundOffset_, piece.source.end + soundOffset_};
        pieces.push_back(piece);
    }
}

void PreviewPlayer::GetRateTimeForBuffer(double start, double end, std::vector<timeline::Piece>& pieces, void* userData)
{
    if (userData)
        static_cast<const PreviewPlayer*>(userData)->getRateTimeForBuffer(start, end, pieces);
}

void PreviewPlayer::moviePlayerRateDidChange(media::MoviePlayer*, float, media::RateChangeReason reason)
{
    if (reason != media::RateChangeReason::ReachedEnd && reason != media::RateChangeReason::ReachedStart)
        return; // changes the program made itself
    // Without a plan there is no part to go on from, but the delegate still hears of the stop.
    if (!parts_.empty())
        updatePlayingStatus(avPlayer_.stopClock());
    if (delegate_)
        delegate_->playerPlayingChanged(this);
}

void PreviewPlayer::moviePlayerItemStatusDidChange(media::MoviePlayer*, media::PlayerItemStatus status)
{
    if (status == media::PlayerItemStatus::Failed) {
        failed_ = true;
    } else if (status == media::PlayerItemStatus::ReadyToPlay && !prepared_) {
        // Later parts are new items and report ready again; prepared_ lets only the movie's first
        // report through.
        prepared_ = true;
        if (delegate_)
            delegate_->playerPrepared(this);
    }
}

void PreviewPlayer::moviePlayerReadyForDisplay(media::MoviePlayer*)
{
    // Each part is an item of its own; the delegate hears of the first picture once.
    if (readyReported_)
        return;
    readyReported_ = true;
    if (delegate_)
        delegate_->playerReadyToPlay(this);
}

void PreviewPlayer::moviePlayerPictureDidChange(media::MoviePlayer*)
{
    if (delegate_)
        delegate_->playerPictureChanged(this);
}

} // namespace orbalo
