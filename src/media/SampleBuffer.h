#pragma once
// One unit of decoded media handed out by a reader: a picture or a block of PCM.
#include "media/MediaTime.h"
#include "media/YuvPicture.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace orbalo {

namespace media {

enum class MediaType { Video, Audio };

// Interleaved linear PCM sample formats.
enum class PcmFormat { Int16, Float32 };

inline int bytesPerSample(PcmFormat f)
{
    return f == PcmFormat::Int16 ? 2 : 4;
}

struct SampleBuffer {
    MediaType type = MediaType::Video;
    MediaTime presentationTime;
    MediaTime duration;

    // Video: the picture, QImage::Format_ARGB32_Premultiplied (opaque), or
    // planar 4:2:0 when the reader was asked for that.
    QImage image;
    YuvPicture yuv;

    // Audio: interleaved samples, frameCount frames of channelCount samples each.
    std::vector<uint8_t> samples;
    int frameCount = 0;
    int sampleRate = 0;
    int channelCount = 0;
    PcmFormat format = PcmFormat::Int16;

    int bytesPerFrame() const { return channelCount * bytesPerSample(format); }
};

} // namespace media

} // namespace orbalo
