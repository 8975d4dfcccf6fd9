#include "media/MovieIntegrity.h"

#include <algorithm>

namespace orbalo {

namespace media::ff {

namespace {

// Packets of the stream fed to the decoder before its first picture counts as missing
// (several seconds of a camera's long groups of pictures).
constexpr int kPacketsForFirstPicture = 300;

} // namespace

bool firstPictureDecodes(AVFormatContext* format, int streamIndex)
{
    const AVStream* stream = format->streams[streamIndex];
    CodecContextPtr codec = openDecoder(stream, 1, nullptr);
    if (!codec)
        return false;
    if (avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) < 0)
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD);
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    int fed = 0;
    bool draining = false;
    for (;;) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0)
            return true;
        if (received == AVERROR_EOF || draining)
            return false;
        int r = 0;
        while ((r = av_read_frame(format, packet.get())) >= 0 && packet->stream_index != streamIndex)
            av_packet_unref(packet.get());
        if (r < 0 || ++fed > kPacketsForFirstPicture) {
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        avcodec_send_packet(codec.get(), packet.get()); // damaged packets are refused: read on
        av_packet_unref(packet.get());
    }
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
