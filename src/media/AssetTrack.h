#pragma once
// What an asset knows about one of its tracks.
#include "media/AffineTransform.h"
#include "media/MediaTime.h"
#include "media/SampleBuffer.h"

#include <QSize>

#include <string>

namespace orbalo {

namespace media {

struct AssetTrack {
    int trackIndex = -1; // the stream index inside the file
    MediaType mediaType = MediaType::Video;
    std::string codecName;
    MediaTimeRange timeRange; // presentation span of the track

    // Video tracks.
    QSize naturalSize;                  // stored picture size, before the transform
    AffineTransform preferredTransform; // from the display matrix or rotation metadata
    float nominalFrameRate = 0;         // mean frames per second; 0 when unknown
    int64_t frameCount = 0;             // 0 when the file does not say

    // Audio tracks.
    int sampleRate = 0;
    int channelCount = 0;
};

} // namespace media

} // namespace orbalo
