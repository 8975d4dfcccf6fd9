#include "media/MovieIntegrity.h"

#include <algorithm>

namespace orbalo {

namespace media::ff {

namespace {

// Packets of the stream fed to the decoder before its first picture counts as missing
// (several seconds of a camera's long groups of pictures).
constexpr int kPacketsForFirstPicture = 300;

void seekToStart(AVFormatContext* format)
{
    if (avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) < 0)
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD);
}

// The stream's next packet; false at the end or on a read error.
bool nextPacket(AVFormatContext* format, int streamIndex, AVPacket* packet)
{
    int r = 0;
    while ((r = av_read_frame(format, packet)) >= 0 && packet->stream_index != streamIndex)
        av_packet_unref(packet);
    return r >= 0;
}

enum class KeyPicture { Decodes, DoesNotDecode, NoKeyPacket };

// Only the packets marked as key pictures are decoded, each drained at once,
// so the answer costs one picture's decoding instead of the decoder's whole
// reordering delay.
KeyPicture firstKeyPictureDecodes(AVFormatContext* format, int streamIndex, AVCodecContext* codec)
{
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    bool sawKey = false;
    for (int fed = 0; fed < kPacketsForFirstPicture && nextPacket(format, streamIndex, packet.get()); ++fed) {
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        const int sent = key ? avcodec_send_packet(codec, packet.get()) : -1;
        av_packet_unref(packet.get());
        if (!key)
            continue;
        sawKey = true;
        if (sent < 0)
            continue; // a damaged packet is refused: read on
        avcodec_send_packet(codec, nullptr);
        if (avcodec_receive_frame(codec, frame.get()) == 0)
            return KeyPicture::Decodes;
        avcodec_flush_buffers(codec);
    }
    return sawKey ? KeyPicture::DoesNotDecode : KeyPicture::NoKeyPacket;
}

// Every packet fed in order until a picture comes out.
bool anyPictureDecodes(AVFormatContext* format, int streamIndex, AVCodecContext* codec)
{
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    int fed = 0;
    bool draining = false;
    for (;;) {
        const int received = avcodec_receive_frame(codec, frame.get());
        if (received == 0)
            return true;
        if (received == AVERROR_EOF || draining)
            return false;
        if (!nextPacket(format, streamIndex, packet.get()) || ++fed > kPacketsForFirstPicture) {
            draining = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        avcodec_send_packet(codec, packet.get()); // damaged packets are refused: read on
        av_packet_unref(packet.get());
    }
}

} // namespace

bool firstPictureDecodes(AVFormatContext* format, int streamIndex)
{
    const AVStream* stream = format->streams[streamIndex];
    CodecContextPtr codec = openDecoder(stream, 1, nullptr);
    if (!codec)
        return false;
    seekToStart(format);
    const KeyPicture key = firstKeyPictureDecodes(format, streamIndex, codec.get());
    if (key != KeyPicture::NoKeyPacket)
        return key == KeyPicture::Decodes;
    // A file whose packets carry no key marks: the pictures in order, as a player would.
    avcodec_flush_buffers(codec.get());
    seekToStart(format);
    return anyPictureDecodes(format, streamIndex, codec.get());
}

std::optional<MediaTime> readableEnd(AVFormatContext* format, const std::vector<int>& streamIndexes)
{
    const int64_t fileSize = format->pb ? avio_size(format->pb) : -1;
    if (fileSize <= 0)
        return std::nullopt;
    std::optional<MediaTime> end;
    for (const int i : streamIndexes) {
        AVStream* stream = format->streams[i];
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const int count = avformat_index_get_entries_count(stream);
        for (int k = 0; k < count; ++k) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
            if (!entry || entry->pos + entry->size <= fileSize)
                continue;
            const MediaTime missing = toMediaTime(std::max<int64_t>(entry->timestamp - start, 0), stream->time_base);
            if (!end || missing < *end)
                end = missing;
            break;
        }
    }
    return end;
}

} // namespace media::ff

} // namespace orbalo
