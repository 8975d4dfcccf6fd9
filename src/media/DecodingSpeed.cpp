/*
 * Times a short single-threaded decode from the start of a movie and divides the pixels produced
 * by the CPU time used. Reading the packets happens inside the timed loop too.
 */
#include "media/DecodingSpeed.h"

#include "common/StageTimer.h"
#include "media/DecodingSource.h"
#include "media/MediaAsset.h"

#include <cmath>

namespace orbalo {

namespace media {

std::optional<double> measureDecodingSpeed(const std::string& movie, double seconds)
{
    auto asset = MediaAsset::assetWithPath(movie);
    auto track = asset->firstTrack(MediaType::Video);
    if (!track)
        return std::nullopt;
    ff::DecodingSource source;
    // One thread: its CPU time is all the decoding's.
    if (!source.open(movie, track->trackIndex, 1, nullptr))
        return std::nullopt;
    const double rate = track->nominalFrameRate > 0 ? track->nominalFrameRate : 30.0;
    // One second at 29.97 frames per second rounds to 30 pictures; a very short request still
    // decodes one.
    const int pictures = std::max(1, static_cast<int>(std::lround(seconds * rate)));
    ff::FramePtr frame = ff::makeFrame();
    double pixels = 0;
    const double started = stage::threadCpuSeconds();
    for (int i = 0; i < pictures && source.next(frame.get()) == ff::DecodingSource::Result::Frame; ++i)
        pixels += double(frame->width) * frame->height;
    const double used = stage::threadCpuSeconds() - started;
    // Covers a movie that gave no frame and a clock too coarse to show any time, which would
    // divide by zero.
    if (pixels <= 0 || used <= 0)
        return std::nullopt;
    // Thirty 1920x1080 pictures in 0.5 CPU seconds give about 124 million.
    return pixels / used;
}

std::string decoderVersion()
{
    return std::string(av_version_info()) + " / libavcodec " + std::to_string(avcodec_version());
}

} // namespace media

} // namespace orbalo
