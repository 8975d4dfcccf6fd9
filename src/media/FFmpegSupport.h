#pragma once
// Private to the media layer: owners and small helpers for FFmpeg objects.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/MediaTime.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace orbalo {

namespace media::ff {

struct FormatContextCloser {
    void operator()(AVFormatContext* c) const;
};
struct CodecContextCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using SwsPtr = std::unique_ptr<SwsContext, SwsCloser>;
using SwrPtr = std::unique_ptr<SwrContext, SwrCloser>;

inline FramePtr makeFrame()
{
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket()
{
    return PacketPtr(av_packet_alloc());
}

// FFmpeg's text for an error code.
std::string errorText(int code);

// Quietens FFmpeg's own logging once per process (ORBALO_FFMPEG_LOG=debug|info|warning|error brings it back).
void initialize();

// Stops blocking FFmpeg calls when the flag is set or the deadline has passed.
struct Interrupter {
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    static int callback(void* opaque);
};

// Opens a file for demuxing and reads its stream information (once per file:
// see StreamInfoCache.h). The interrupter (if any) must outlive the context.
// Null with *error on failure.
FormatContextPtr openInput(const std::string& path, std::string* error, Interrupter* interrupter = nullptr);

// A decoder for the stream, opened; threads = 0 lets FFmpeg choose.
CodecContextPtr openDecoder(const AVStream* stream, int threads, std::string* error);

inline MediaTime toMediaTime(int64_t ts, AVRational tb)
{
    // Keep the stream's own scale, so that times stay exact.
    if (tb.den <= 0 || tb.num <= 0)
        return MediaTime::invalid();
    return MediaTime(ts * tb.num, tb.den);
}

// A sample converter between two PCM formats. A mono input fills every output channel
// at full level (no -3 dB centre mix). Null when the formats are not usable.
SwrPtr makeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                     const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate);
// The layout FFmpeg uses for a channel count (mono, stereo, ...).
AVChannelLayout defaultLayout(int channels);

// t in the stream's time base, rounded down (for range starts) or up.
int64_t toStreamTime(const MediaTime& t, AVRational tb, AVRounding rounding);

} // namespace media::ff

} // namespace orbalo
