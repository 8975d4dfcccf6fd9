#pragma once
// Private to the media layer: the decoding thread of one movie player. It
// decodes a span of the movie's first video track forward from a position, or
// backward from it group of pictures by group of pictures, a little ahead of
// the display; converts, scales and mirrors each picture in its own thread; and
// leaves out the pictures whose time the display has already passed.
#include "media/MediaAsset.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace orbalo {

namespace media {

struct TimedPicture {
    double time = 0; // seconds from the span's start
    QImage image;    // Format_RGB32 at the asked size
};

class MoviePictureDecoder {
public:
    struct Job {
        std::shared_ptr<MediaAsset> asset;
        double spanStart = 0;  // source seconds
        double spanLength = 0; // seconds
        double from = 0;       // seconds from the span's start; the first picture is the one shown there
        bool backward = false;
        QSize size; // pictures fit into this size (aspect kept); empty: natural size
        bool mirrored = false;
        bool turned = false; // a quarter turn clockwise (upright portrait movies), before mirroring
    };
    enum class Status { Unknown, Ready, Failed };

    // wake is called on the decoding thread when a picture or a status waits.
    explicit MoviePictureDecoder(std::function<void()> wake, int decoderThreads = 2);
    ~MoviePictureDecoder();
    MoviePictureDecoder(const MoviePictureDecoder&) = delete;
    MoviePictureDecoder& operator=(const MoviePictureDecoder&) = delete;

    // Starts a job, dropping the pictures of the one before.
    void start(const Job& job);
    // Stops decoding and drops the waiting pictures.
    void stop();
    // Paused, the decoder stops once the picture at the position is ready, leaving the
    // cores to the other movies' seeks; when no new job came for a moment, it goes
    // on and makes the pictures of the first moments of playing ready (about
    // 0.4 s, bounded in count and bytes). Playing, it keeps a few pictures ahead.
    void setPaused(bool paused);
    // Playing forward, the span's last pictures are kept, so that a backward
    // pass from its end starts at once.
    void setKeepsPicturesForBackward(bool keep) { keepForBackward_.store(keep); }
    // Where the display stands (seconds from the span's start).
    void setDisplayPosition(double position) { displayPosition_.store(position); }
    // The picture to show at the position, if one is due and not shown yet.
    // Pictures whose time has passed are dropped and counted in *dropped.
    std::optional<TimedPicture> take(double position, int64_t* dropped);

    Status status() const { return status_.load(); }
    // Pictures ready and not taken yet.
    size_t waitingPictures() const;
    double frameDuration() const { return frameDuration_.load(); }
    // Pictures left out before conversion because they were late.
    int64_t droppedLate() const { return droppedLate_.load(); }
    // Times decoding started again from a key frame.
    int64_t seeks() const { return seeks_.load(); }
    // Frames decoded.
    int64_t decoded() const { return decoded_.load(); }
    // Time spent decoding and converting, in milliseconds.
    double busyMilliseconds() const { return busyMicros_.load() / 1000.0; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::atomic<double> displayPosition_{0.0};
    std::atomic<bool> paused_{false};
    std::atomic<bool> keepForBackward_{false};
    std::atomic<Status> status_{Status::Unknown};
    std::atomic<double> frameDuration_{1.0 / 30.0};
    std::atomic<int64_t> droppedLate_{0};
    std::atomic<int64_t> busyMicros_{0};
    std::atomic<int64_t> seeks_{0};
    std::atomic<int64_t> decoded_{0};
};

} // namespace media

} // namespace orbalo
