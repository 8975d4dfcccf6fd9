#pragma once
// A movie of the export read through the media layer: a sequential reader over
// [startTime, startTime + duration] that decodes ahead on a thread of its own
// (so that several movies decode at once and overlap with composing and
// encoding), and an image generator with zero tolerance for reverse passes.
//
// A movie whose pictures stop before the end of its range (and of its video
// track, as the file's index gives it) has been cut or damaged: that is a
// failure naming the movie and the time where reading stopped, never a
// shorter export.
#include "render/PictureSource.h"

#include "media/AssetReader.h"
#include "media/ImageGenerator.h"
#include "media/MediaAsset.h"

#include <QSize>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orbalo {

// Where a movie's reading time went, for the export's statistics.
struct MovieReadStats {
    media::ReaderTimings reader; // decoding and converting on the decoding thread
    double threadWallSeconds = 0; // the decoding thread's life
    double threadCpuSeconds = 0;  // CPU time of the decoding thread itself (not the decoder's own threads)
    double waitSeconds = 0;       // time the decoding thread waited for room ahead
    stage::Time reverse;          // pictures made by time (reverse passes), on the caller's thread
    int64_t reversePictures = 0;
};

class MoviePictureSource : public PictureSource {
public:
    // pictureSize: the size the pictures are wanted at (already scaled by the
    // decoder's converter); empty for the stored size. planarYuv: pictures as
    // planar 4:2:0 (the export's composition) instead of ARGB.
    MoviePictureSource(std::shared_ptr<media::MediaAsset> asset, double startTime, double duration, QSize pictureSize,
                       bool planarYuv = false);
    ~MoviePictureSource() override;

    // Before start: decoder threads (0, the default: as many as FFmpeg finds useful).
    void setDecoderThreads(int threads) { decoderThreads_ = threads; }
    // Before start: every picture decoded in full, even when scaled down to half or less.
    void setFullDecode(bool full) { fullDecode_ = full; }

    // Opens the reader and starts decoding; false (reason in error) when the
    // movie has no video track, no frame rate, or the reader cannot start.
    bool start(std::string* error = nullptr);

    ReadStatus readNext(MoviePicture* picture) override;
    double nextPictureTime() override;
    std::optional<MoviePicture> pictureAt(double seconds) override;
    double nominalFrameRate() const override { return frameRate_; }
    void cancel() override;
    bool hasFailed() const override;
    std::string errorString() const override;

    // The time spent so far (complete once the source was cancelled or read to its end).
    MovieReadStats stats() const;

    // Pictures decoded ahead at most.
    static constexpr size_t kReadAhead = 3;

private:
    struct Item {
        ReadStatus status = ReadStatus::Picture;
        MoviePicture picture;
        double time = 0; // shown from here (seconds from the range start); the end: where showing ends
    };
    void decodeLoop();
    // The end marker for a reader that has nothing more: a failure when the
    // pictures stopped short of where the movie should end.
    Item endItem(double reachedEnd);
    void setError(std::string error);
    // How far short of its end a movie may stop without counting as cut.
    double endSlack() const;

    std::shared_ptr<media::MediaAsset> asset_;
    double startTime_;
    double duration_;
    QSize pictureSize_;
    bool planarYuv_ = false;
    int decoderThreads_ = 0;
    bool fullDecode_ = false;
    double frameRate_ = 0;
    double rangeStart_ = 0;  // seconds of the movie's own time
    double expectedEnd_ = 0; // seconds from the range start up to which pictures must come
    std::unique_ptr<media::AssetReader> reader_;
    std::unique_ptr<media::ImageGenerator> generator_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> ahead_;
    bool stopping_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::string error_;
    double threadWall_ = 0;
    double threadCpu_ = 0;
    double waited_ = 0;
    stage::Total reverse_; // pictures made by time
    int64_t reversePictures_ = 0;
    std::thread decoder_;
};

} // namespace orbalo
