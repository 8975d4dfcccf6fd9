#pragma once
// Plays a span of a movie's picture (a composition of one part) at any rate:
// forward, or backward from where it stands (from the span's end after playing
// through it). Its position follows a shared clock,
//     position = anchor + rate x (clock - clock at anchor),
// so that every player on the same clock stays together. A decoding thread
// makes the pictures a little ahead, at the view's size; update(), called often
// by the owner's thread, picks the picture due now, drops late ones and reports
// what changed to the observer.
#include "media/DecoderThreads.h"
#include "media/MediaAsset.h"
#include "media/PlaybackClock.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orbalo {

namespace media {

class MoviePictureDecoder;
class MoviePlayer;

// Why the rate changed.
enum class RateChangeReason {
    Started,      // the owner set a rate other than 0
    Paused,       // the owner set the rate 0
    ReachedEnd,   // playing forward, the position reached the span's end
    ReachedStart, // playing backward, the position reached the span's start
};

enum class PlayerItemStatus { Unknown, ReadyToPlay, Failed };

class MoviePlayerObserver {
public:
    virtual ~MoviePlayerObserver() = default;
    virtual void moviePlayerRateDidChange(MoviePlayer*, float /*rate*/, RateChangeReason) { }
    virtual void moviePlayerItemStatusDidChange(MoviePlayer*, PlayerItemStatus) { }
    // The first picture of the item is there.
    virtual void moviePlayerReadyForDisplay(MoviePlayer*) { }
    virtual void moviePlayerPictureDidChange(MoviePlayer*) { }
};

class MoviePlayer {
public:
    struct Statistics {
        int64_t shown = 0;   // pictures put on display
        int64_t dropped = 0; // pictures left out because they came too late
        double decodeMs = 0; // time spent decoding and converting
        int64_t seeks = 0;   // times decoding started again from a key frame
        int64_t decoded = 0; // frames decoded
    };

    explicit MoviePlayer(std::shared_ptr<PlaybackClock> clock, int decoderThreads = 2);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void setObserver(MoviePlayerObserver* observer) { observer_ = observer; }
    // Called on the decoding thread when update() has something new to pick up.
    void setWakeHandler(std::function<void()> wake);

    // The span [start, start + length) of the asset (source seconds) becomes the
    // item, at the position (0 by default, exactly as seek) and rate 0 (without
    // a rate notification). The picture on display stays until the item's
    // first one replaces it.
    void replaceItem(std::shared_ptr<MediaAsset> asset, double start, double length, double position = 0);
    // The same pictures from another file (a preview copy that keeps the movie's
    // time stamps): decoding goes on in that file from the current position, while
    // the picture on display, the position, the rate and the status stay. Should
    // the file fail to open, the player goes back to the one before.
    void switchSource(std::shared_ptr<MediaAsset> asset);
    bool hasItem() const { return asset_ != nullptr; }
    PlayerItemStatus status() const { return status_; }
    double itemDuration() const { return length_; }

    // Size of the pictures (the view's pixel size) and left-right mirroring.
    void setViewSize(QSize size);
    void setMirrored(bool mirrored);
    bool isMirrored() const { return mirrored_; }
    // Pictures turned a quarter clockwise (upright portrait movies), before mirroring.
    void setTurned(bool turned);
    // Played forward, the item's last pictures are kept, so that playing it
    // backward from its end next starts at once (the first pass of a reverse part).
    void setKeepsPicturesForBackward(bool keep);

    // A rate other than 0 plays (negative: backward), 0 pauses; the same rate
    // again changes nothing. fromClock anchors the change at an earlier clock
    // time (the moment a previous item ended), so that nothing is lost between
    // items.
    void setRate(float rate, std::optional<double> fromClock = std::nullopt);
    float rate() const { return rate_; }
    // Exact seek: the picture shown is the one at that time (decoded from the key
    // frame before and dropped up to it). Clamped to [0, length].
    void seek(double position);
    double currentTime() const;
    // The clock time at which the last ReachedEnd / ReachedStart happened.
    double stopClock() const { return stopClock_; }
    const PlaybackClock& clock() const { return *clock_; }

    // Advances the position, reports the end or start, picks the due picture.
    void update();

    const QImage& currentPicture() const { return picture_; }
    // Seconds from the span's start of the picture on display; none before the first.
    std::optional<double> currentPictureTime() const { return pictureTime_; }
    bool isReadyForDisplay() const { return readyForDisplay_; }
    Statistics statistics() const;

private:
    void restartDecoding();
    double positionAt(double clock) const;

    std::shared_ptr<PlaybackClock> clock_;
    std::unique_ptr<MoviePictureDecoder> decoder_;
    MoviePlayerObserver* observer_ = nullptr;
    struct Wake;
    std::shared_ptr<Wake> wake_;
    std::shared_ptr<MediaAsset> asset_;
    std::shared_ptr<MediaAsset> switchedFrom_; // until the switched-to file opened
    double start_ = 0;
    double length_ = 0;
    QSize viewSize_;
    bool mirrored_ = false;
    bool turned_ = false;
    float rate_ = 0;
    double anchorPosition_ = 0;
    double anchorClock_ = 0;
    double stopClock_ = 0;
    bool decodingBackward_ = false;
    PlayerItemStatus status_ = PlayerItemStatus::Unknown;
    QImage picture_;
    std::optional<double> pictureTime_;
    bool readyForDisplay_ = false;
    int64_t shown_ = 0;
    int64_t dropped_ = 0;
};

} // namespace media

} // namespace orbalo
