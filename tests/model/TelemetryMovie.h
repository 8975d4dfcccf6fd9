/*
 * Encodes plain pictures and muxes them into an MP4, with the payloads interleaved as a second
 * stream when there are some. writeTelemetryMovie sets up encoder and streams, writes the header,
 * sends the pictures through the encoder one by one, adds a telemetry packet at the start of each
 * second, then flushes and writes the trailer. One flag, ok, carries the first failure past the
 * remaining steps to the shared cleanup. threeSecondsOfTelemetry builds payloads that can be
 * passed to it.
 */
#pragma once
// A small movie whose MP4 carries a GPMF telemetry track (a data track with
// the sample entry "gpmd"), written with FFmpeg's muxer at test time: grey
// mpeg4 pictures at 10 frames a second and one telemetry sample a second.
#include "TrackFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbalo {

namespace testsupport {

// payloads[i] is the telemetry of second i; creationTime ("2026-01-01T10:00:00Z") dates the movie.
// Without payloads, a movie of the given seconds with no telemetry.
inline bool writeTelemetryMovie(const std::filesystem::path& path, const std::vector<std::string>& payloads,
                                const std::optional<std::string>& creationTime, int framesPerSecond = 10,
                                int seconds = 0)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = enc != nullptr;
    AVStream* video = ok ? avformat_new_stream(out, nullptr) : nullptr;
    // Stays null without payloads; both later telemetry steps test it.
    AVStream* data = ok && !payloads.empty() ? avformat_new_stream(out, nullptr) : nullptr;
    if (ok) {
        enc->width = 64;
        enc->height = 48;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->time_base = {1, framesPerSecond};
        enc->framerate = {framesPerSecond, 1};
        enc->gop_size = framesPerSecond;
        // MP4 keeps the decoder setup in the file header rather than in the packets, so the flag
        // must be set before the encoder is opened; the parameters copied afterwards then carry
        // that setup.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(video->codecpar, enc) >= 0;
        video->time_base = enc->time_base;
    }
    if (ok && data) {
        data->codecpar->codec_type = AVMEDIA_TYPE_DATA;
        data->codecpar->codec_id = AV_CODEC_ID_BIN_DATA;
        data->codecpar->codec_tag = MKTAG('g', 'p', 'm', 'd');
        data->time_base = {1, 1000};
    }
    if (ok) {
        if (creationTime)
            av_dict_set(&out->metadata, "creation_time", creationTime->c_str(), 0);
    }
    ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&]() {
        while (avcodec_receive_packet(enc, packet) >= 0) {
            // Packets come in the encoder's units, but writing the header may have changed the
            // stream's time base, so they are rescaled.
            av_packet_rescale_ts(packet, enc->time_base, video->time_base);
            packet->stream_index = video->index;
            ok = ok && av_interleaved_write_frame(out, packet) >= 0;
        }
    };
    const int frames = (payloads.empty() ? seconds : static_cast<int>(payloads.size())) * framesPerSecond;
    if (ok) {
        frame->format = enc->pix_fmt;
        frame->width = enc->width;
        frame->height = enc->height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i) {
        // The encoder may still hold the previous picture's buffer, so a shared buffer is copied
        // before it is painted over.
        ok = av_frame_make_writable(frame) >= 0;
        // Plane 0 is 64 by 48 brightness, the two colour planes are half that each way, and 128 is
        // neutral colour. Rows step by linesize, which padding can make larger than the width.
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? 24 : 48); ++y)
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], plane ? 32 : 64,
                            static_cast<uint8_t>(plane ? 128 : 60 + i));
        frame->pts = i;
        ok = ok && avcodec_send_frame(enc, frame) >= 0;
        drain();
        // At 10 frames a second, picture 20 brings payloads[2] with time 2000 in the stream's
        // milliseconds.
        if (data && i % framesPerSecond == 0) {
            const std::string& bytes = payloads[size_t(i / framesPerSecond)];
            AVPacket* sample = av_packet_alloc();
            ok = ok && av_new_packet(sample, static_cast<int>(bytes.size())) >= 0;
            if (ok) {
                std::copy(bytes.begin(), bytes.end(), sample->data);
                sample->pts = sample->dts = (i / framesPerSecond) * 1000;
                sample->duration = 1000;
                sample->stream_index = data->index;
                ok = av_interleaved_write_frame(out, sample) >= 0;
            }
            av_packet_free(&sample);
        }
    }
    if (enc) {
        // A null frame ends the input, so the drain gets the packets the encoder still held; this
        // must come before the trailer.
        avcodec_send_frame(enc, nullptr);
        drain();
    }
    if (ok)
        ok = av_write_trailer(out) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// The fixture movie: three seconds, five fixes a second of eastwardPath from
// 2026-01-01 10:00:00 UTC, each second's payload with its GPSU.
inline std::vector<std::string> threeSecondsOfTelemetry(int fix = 3)
{
    const auto path = eastwardPath(1767261600.0, 15, 5.0);
    std::vector<std::string> payloads;
    // Second 1 takes fixes 5 to 9 and the time 260101100001.000; the prefix leaves room for one
    // digit of seconds, enough for 0 to 2.
    for (int s = 0; s < 3; ++s)
        payloads.push_back(gpmfPayload({path.begin() + s * 5, path.begin() + s * 5 + 5}, fix,
                                       "26010110000" + std::to_string(s) + ".000"));
    return payloads;
}

} // namespace testsupport

} // namespace orbalo
