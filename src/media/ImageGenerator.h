#pragma once
// Pictures of an asset's first video track at given times. With zero tolerances
// (the default) the picture is the one shown at exactly that time: the last frame
// whose presentation time is not after it.
//
// Decoded frames of the current group of pictures are kept (up to a memory limit),
// so that asking for the frames of a span in descending order decodes each frame
// about once rather than once per request.
#include "media/MediaAsset.h"
#include "media/MediaTime.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orbalo {

namespace media {

class ImageGenerator {
public:
    explicit ImageGenerator(std::shared_ptr<MediaAsset> asset);
    ~ImageGenerator();
    ImageGenerator(const ImageGenerator&) = delete;
    ImageGenerator& operator=(const ImageGenerator&) = delete;

    // Turn the picture by the track's preferred transform (portrait movies stand upright).
    void setAppliesPreferredTrackTransform(bool applies);
    // A picture may come from this far before or after the asked time (zero by default).
    void setRequestedTimeToleranceBefore(MediaTime tolerance);
    void setRequestedTimeToleranceAfter(MediaTime tolerance);
    // Pictures larger than this are scaled down, keeping their proportions; an empty
    // size (the default) keeps the natural size.
    void setMaximumSize(QSize size);
    // Memory kept for decoded frames, in bytes (256 MB by default; at least 2 frames).
    void setCacheLimit(size_t bytes);

    // The picture at the time, QImage::Format_ARGB32_Premultiplied; a null image on
    // failure (no video track, unreadable or protected file, time past the end), with the reason
    // in *error. *actualTime receives the presentation time of the frame used.
    // Times before the first frame give the first frame.
    QImage copyImageAtTime(MediaTime requestedTime, MediaTime* actualTime = nullptr, std::string* error = nullptr);

    // Work counters, for checking that backward walks stay cheap.
    struct Statistics {
        int64_t requests = 0;
        int64_t framesDecoded = 0;
        int64_t seeks = 0;
        int64_t cacheHits = 0;
    };
    Statistics statistics() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace media

} // namespace orbalo
