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

class MoviePictureSource : public PictureSource {
public:
    // pictureSize: the size the pictures are wanted at (already scaled by the
    // decoder's converter); empty for the stored size.
    MoviePictureSource(std::shared_ptr<media::MediaAsset> asset, double startTime, double duration, QSize pictureSize);
    ~MoviePictureSource() override;

    // Opens the reader and starts decoding; false (reason in error) when the
    // movie has no video track, no frame rate, or the reader cannot start.
    bool start(std::string* error = nullptr);

    ReadStatus readNext(QImage* picture) override;
    double nextPictureTime() override;
    std::optional<QImage> pictureAt(double seconds) override;
    double nominalFrameRate() const override { return frameRate_; }
    void cancel() override;
    bool hasFailed() const override;
    std::string errorString() const override;

    // Pictures decoded ahead at most.
    static constexpr size_t kReadAhead = 3;

private:
    struct Item {
        ReadStatus status = ReadStatus::Picture;
        QImage picture;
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
    std::thread decoder_;
};
