/*
 * Sets up the FFmpeg objects the media layer works with and turns failures into a null pointer,
 * with a message where the caller can pass one. A file goes through openInput(), which prepares
 * logging, hooks up interruption and obtains the stream information; one of its streams then goes
 * to openDecoder(). Partly built objects sit in owning pointers, so early returns release them.
 * The resampler and time conversion stand apart from that path.
 */
#include "media/FFmpegSupport.h"

#include "media/StreamInfoCache.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace orbalo {

namespace media::ff {

void FormatContextCloser::operator()(AVFormatContext* c) const
{
    avformat_close_input(&c);
}

std::string errorText(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Only fatal messages are logged by default, and an unrecognised value of the variable keeps that
// level. The variable is read on the first call only, so later changes to it have no effect.
void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int level = AV_LOG_FATAL;
        if (const char* env = std::getenv("ORBALO_FFMPEG_LOG")) {
            if (!std::strcmp(env, "debug"))
                level = AV_LOG_DEBUG;
            else if (!std::strcmp(env, "info"))
                level = AV_LOG_INFO;
            else if (!std::strcmp(env, "warning"))
                level = AV_LOG_WARNING;
            else if (!std::strcmp(env, "error"))
                level = AV_LOG_ERROR;
        }
        av_log_set_level(level);
    });
}

// FFmpeg polls this during blocking work and gives up on a nonzero result. With no flag set and
// the default deadline, the largest time point, it lets everything run.
int Interrupter::callback(void* opaque)
{
    auto* self = static_cast<Interrupter*>(opaque);
    if (!self)
        return 0;
    if (self->cancel && self->cancel->load(std::memory_order_relaxed))
        return 1;
    return std::chrono::steady_clock::now() > self->deadline ? 1 : 0;
}

FormatContextPtr openInput(const std::string& path, std::string* error, Interrupter* interrupter)
{
    initialize();
    // Allocated here rather than by avformat_open_input, so that the interrupt callback is already
    // in place while the file is being opened.
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    if (interrupter) {
        raw->interrupt_callback.callback = &Interrupter::callback;
        raw->interrupt_callback.opaque = interrupter;
    }
    int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        if (error)
            *error = "cannot open " + path + ": " + errorText(r);
        return nullptr; // avformat_open_input frees the context on failure
    }
    FormatContextPtr ctx(raw);
    // When the stream information is already known, the costly probing below is skipped; otherwise
    // its result is remembered for the next opening.
    if (applyKnownStreamInfo(ctx.get(), path))
        return ctx;
    r = avformat_find_stream_info(ctx.get(), nullptr);
    if (r < 0) {
        if (error)
            *error = "cannot read the streams of " + path + ": " + errorText(r);
        return nullptr;
    }
    rememberStreamInfo(ctx.get(), path);
    return ctx;
}

CodecContextPtr openDecoder(const AVStream* stream, int threads, std::string* error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        if (error)
            *error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        if (error)
            *error = "cannot set up the decoder";
        return nullptr;
    }
    // The decoder needs the packets' time base to interpret their timestamps. This and the thread
    // settings must be in place before avcodec_open2, which sets up the threads.
    ctx->pkt_timebase = stream->time_base;
    ctx->thread_count = threads;
    if (codec->type == AVMEDIA_TYPE_VIDEO)
        ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    int r = avcodec_open2(ctx.get(), codec, nullptr);
    if (r < 0) {
        if (error)
            *error = "cannot open the decoder: " + errorText(r);
        return nullptr;
    }
    return ctx;
}

AVChannelLayout defaultLayout(int channels)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    return layout;
}

SwrPtr makeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                     const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate)
{
    if (inRate <= 0 || outRate <= 0 || inLayout.nb_channels <= 0 || outLayout.nb_channels <= 0)
        return nullptr;
    // An input that gives only a channel count gets the usual layout for it, so two channels of
    // unspecified order are treated as stereo.
    AVChannelLayout in = inLayout.order == AV_CHANNEL_ORDER_UNSPEC ? defaultLayout(inLayout.nb_channels) : inLayout;
    AVChannelLayout out = outLayout; // the call takes non-const pointers but only reads
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &out, outFormat, outRate, &in, inFormat, inRate, 0, nullptr) < 0 || !raw)
        return nullptr;
    SwrPtr swr(raw);
    // The matrix holds one gain per output channel, {1, 1} for stereo. It has to be set before
    // swr_init, which would otherwise build the default mix.
    if (in.nb_channels == 1 && out.nb_channels > 1) {
        // The one channel goes unchanged into every output channel.
        std::vector<double> matrix(static_cast<size_t>(out.nb_channels), 1.0);
        swr_set_matrix(raw, matrix.data(), 1);
    }
    if (inRate != outRate)
        av_opt_set_int(raw, "filter_size", 32, 0);
    if (swr_init(raw) < 0)
        return nullptr;
    return swr;
}

// One thirtieth of a second in a 1/1000 time base is 33.3, giving 33 rounded down and 34 rounded
// up. An invalid time becomes 0, and the extreme int64_t values pass through unscaled, so
// open-ended ranges stay open-ended.
int64_t toStreamTime(const MediaTime& t, AVRational tb, AVRounding rounding)
{
    if (!t.isValid())
        return 0;
    return av_rescale_q_rnd(t.value, AVRational{1, t.timescale}, tb,
                            static_cast<AVRounding>(rounding | AV_ROUND_PASS_MINMAX));
}

} // namespace media::ff

} // namespace orbalo
