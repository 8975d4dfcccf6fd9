#pragma once
// Plays one movie of the preview with the speed segments applied: plays the
// speed map's pieces (SpeedMap.h) one timeline stretch at a time through its
// movie player at the piece's speed, a reverse segment as its three passes
// (forward, backward, forward again), reports the timeline time to its delegate
// on every tick, and hands the sound over to its sound player, whose speeds it
// answers from the same map.
//
// No widgets and no timers: the owner calls tick() every 1/30 s while playing
// and refresh() often (every few milliseconds) to bring pictures on display.
// Everything runs on the owner's thread except getRateTimeForBuffer, which the
// sound player asks on its own thread.
#include "media/MediaAsset.h"
#include "media/MoviePlayer.h"
#include "playback/PreviewPlayerDelegate.h"
#include "playback/PreviewPlayerSound.h"
#include "timeline/ReversePass.h"
#include "timeline/Segment.h"
#include "timeline/SpeedMap.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orbalo {

class PreviewPlayer : private media::MoviePlayerObserver {
public:
    explicit PreviewPlayer(std::shared_ptr<media::PlaybackClock> clock, int decoderThreads = 2);
    ~PreviewPlayer() override;
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    void setDelegate(PreviewPlayerDelegate* delegate) { delegate_ = delegate; }
    // Wakes the owner (from the decoding thread) when refresh() has a picture to take.
    void setWakeHandler(std::function<void()> wake) { avPlayer_.setWakeHandler(std::move(wake)); }

    // Starts on a movie: startTime is the movie's own time at timeline 0,
    // durationSoundMatching the timeline's length for it.
    void playMovieWithPlayerItem(std::shared_ptr<media::MediaAsset> asset, double startTime,
                                 double durationSoundMatching);
    // The sound player of this movie (none: silent).
    void updateAudioPlayer(std::unique_ptr<PreviewPlayerSound> sound);
    PreviewPlayerSound* audioPlayer() const { return audioPlayer_.get(); }
    // The timeline's segment list; the plan follows it at the next seek.
    void setSegments(std::vector<Segment> segments);
    // Builds the speed map and the play plan again from the segment list.
    void updatePlan();
    // The play plan: one part per stretch of the timeline, each the first of
    // its pieces in the map (a reverse segment's forward pass, whose other two
    // passes follow it there). Stretches shorter than a hundredth of a second,
    // the movie player's grid, are not played.
    size_t partCount() const { return parts_.size(); }
    const timeline::Piece& part(size_t index) const { return map_->pieces()[parts_[index]]; }
    const timeline::SpeedMap& speedMap() const { return *map_; }

    void play();
    void pause();
    void seekToTime(double time);
    bool isPlayingMovie() const { return avPlayer_.rate() != 0; }

    void setMirrored(bool mirrored);
    bool isMirrored() const { return avPlayer_.isMirrored(); }
    // From now on the pictures come from the movie's preview copy (same time stamps,
    // smaller and quicker to decode), without a jump in what is on display.
    void usePreviewCopy(std::shared_ptr<media::MediaAsset> copy);
    bool usesPreviewCopy() const { return previewCopy_ != nullptr; }
    const std::shared_ptr<media::MediaAsset>& previewCopy() const { return previewCopy_; }
    // Portrait movies are shown turned upright, as the export shows them.
    void setIsPortrait(bool portrait);
    void setViewSize(QSize size) { avPlayer_.setViewSize(size); }
    void setVolume(float volume);
    float volume() const { return volumeSet_; }
    void setIsMute(bool mute);
    bool isMute() const { return isMute_; }
    void setIsMainSound(bool main);
    bool isMainSound() const { return isMainSound_; }

    // The 1/30 s tick: hands the sound over when due and reports the time.
    void tick();
    // Brings the due picture on display and runs the state machine at a part's end.
    void refresh();

    // The speeds of a stretch of sound [start, end] (movie source seconds): the
    // map's pieces of the pass playing (passOver), their sources in movie seconds.
    void getRateTimeForBuffer(double start, double end, std::vector<timeline::Piece>& pieces) const;
    // The callback handed to the sound player; userData is the PreviewPlayer.
    static void GetRateTimeForBuffer(double start, double end, std::vector<timeline::Piece>& pieces, void* userData);

    int currentVideoPartIndex() const { return currentVideoPartIndex_; }
    ReversePass reversePlaybackStatus() const { return reversePlaybackStatus_; }
    // The speed the current pass plays at; negative while it runs backward, 0 without a plan.
    double currentRate() const;
    // Timeline time of the position (part start plus the position in the part).
    double currentTimelineTime() const;
    const QImage& picture() const { return avPlayer_.currentPicture(); }
    bool isReadyForDisplay() const { return avPlayer_.isReadyForDisplay(); }
    // A picture of the current part is on display (false from a seek until its picture comes).
    bool showsCurrentPart() const { return avPlayer_.currentPictureTime().has_value(); }
    // Loading the movie: from the start until its first picture (or its failure).
    bool isLoading() const { return avPlayer_.hasItem() && !readyReported_ && !failed_; }
    // The movie's pictures cannot be read (the file cannot be opened or decoded).
    bool hasFailed() const { return failed_; }
    // Movie source time of the picture on display; none before the first.
    std::optional<double> shownSourceTime() const;
    media::MoviePlayer::Statistics statistics() const { return avPlayer_.statistics(); }
    double startTime() const { return startTime_; }

private:
    // MoviePlayerObserver
    void moviePlayerRateDidChange(media::MoviePlayer*, float rate, media::RateChangeReason reason) override;
    void moviePlayerItemStatusDidChange(media::MoviePlayer*, media::PlayerItemStatus status) override;
    void moviePlayerReadyForDisplay(media::MoviePlayer*) override;
    void moviePlayerPictureDidChange(media::MoviePlayer*) override;

    // The part holding a timeline time: the first with start <= t <= end; in a
    // hole between parts the next part (offset 0); beyond the end the last part
    // at its end. None when the plan is empty.
    std::optional<std::pair<int, double>> partForTime(double time) const;
    void loadPart(int index, double position = 0);
    // The speed of a pass of the current part: its piece of that pass in the
    // map; 0 when the part has no such pass.
    double passRate(Segment::Pass pass) const;
    bool currentIsReverse() const { return part(size_t(currentVideoPartIndex_)).pass.has_value(); }
    void updatePlayingStatus(double stopClock);
    void updateSound(double timelineTime);
    void applyVolume();
    // Tells the sound the rates of the current pass, and the movie player
    // whether a backward pass follows this one.
    void publishPassState();

    std::shared_ptr<media::PlaybackClock> clock_;
    media::MoviePlayer avPlayer_;
    PreviewPlayerDelegate* delegate_ = nullptr;
    std::unique_ptr<PreviewPlayerSound> audioPlayer_;
    std::shared_ptr<media::MediaAsset> asset_;
    std::shared_ptr<media::MediaAsset> previewCopy_; // shown instead of the movie when set
    const std::shared_ptr<media::MediaAsset>& shownAsset() const { return previewCopy_ ? previewCopy_ : asset_; }
    double startTime_ = 0;
    double durationSoundMatching_ = 0;
    std::vector<Segment> segments_;
    std::shared_ptr<const timeline::SpeedMap> map_; // of the plan, over the timeline
    std::vector<size_t> parts_;                     // the plan: index of each part's piece in map_
    int currentVideoPartIndex_ = 0;
    ReversePass reversePlaybackStatus_ = kReversePlaybackNone;
    bool needPlayeAudio_ = false;
    bool soundRunning_ = false;
    float volumeSet_ = 1.0f;
    bool isMainSound_ = false;
    bool isMute_ = false;
    bool prepared_ = false;
    bool failed_ = false;
    bool readyReported_ = false;

    // What the sound player's question reads on its own thread.
    mutable std::mutex soundLock_;
    std::shared_ptr<const timeline::SpeedMap> soundMap_; // of the segments, on an endless timeline
    Segment::Pass soundPass_ = Segment::kForwardPass;
    double soundOffset_ = 0;
};

} // namespace orbalo
