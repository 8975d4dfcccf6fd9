/*
 * Walks the demuxer's index of one data track and hands each sample's raw bytes to a callback,
 * with no decoder involved. The file is opened, the track is picked by type and tag, and each
 * index entry is then turned into a time, a duration and a direct read at its byte position.
 * Samples are delivered as they are read, so a caller may have received some before Failed is
 * returned.
 */
#include "media/DataTrackSamples.h"

#include "media/FFmpegSupport.h"

namespace orbalo {

namespace media {

DataTrackResult readDataTrackSamples(const std::string& path, const char (&fourCC)[5],
                                     const std::function<void(double, double, std::string&&)>& sample,
                                     std::string* error, uint64_t maxBytes)
{
    ff::initialize();
    AVFormatContext* raw = nullptr;
    // The movie's index is all that is needed: no probing of the streams.
    int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    // A failed avformat_open_input frees the context itself, so ownership is taken only after this
    // check.
    if (r < 0) {
        if (error)
            *error = "cannot open " + path + ": " + ff::errorText(r);
        return DataTrackResult::Failed;
    }
    ff::FormatContextPtr ctx(raw);
    // MKTAG puts the first character in the lowest byte, the same packing codec_tag uses.
    const uint32_t tag = MKTAG(fourCC[0], fourCC[1], fourCC[2], fourCC[3]);
    const AVStream* stream = nullptr;
    for (unsigned i = 0; i < ctx->nb_streams && !stream; ++i)
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_DATA && ctx->streams[i]->codecpar->codec_tag == tag)
            stream = ctx->streams[i];
    if (!stream)
        return DataTrackResult::NoTrack;
    const AVRational tb = stream->time_base;
    if (tb.num <= 0 || tb.den <= 0 || !ctx->pb) {
        if (error)
            *error = "the data track of " + path + " has no time scale";
        return DataTrackResult::Failed;
    }
    const int count = avformat_index_get_entries_count(stream);
    const double scale = av_q2d(tb);
    const double trackEnd = stream->duration != AV_NOPTS_VALUE ? static_cast<double>(stream->duration) * scale : 0.0;
    uint64_t total = 0;
    double lastDuration = 0;
    // A sample lasts until the next one starts, and the last until the track's end. With a time
    // base of 1/1000, timestamps 0, 1000, 2000 and a track duration of 2500, the durations are 1,
    // 1 and 0.5 s. Without a usable end, the last sample repeats the duration before it.
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(const_cast<AVStream*>(stream), i);
        if (!entry)
            break;
        const double time = static_cast<double>(entry->timestamp) * scale;
        double duration = lastDuration;
        if (i + 1 < count) {
            if (const AVIndexEntry* next = avformat_index_get_entry(const_cast<AVStream*>(stream), i + 1))
                duration = static_cast<double>(next->timestamp - entry->timestamp) * scale;
        } else if (trackEnd > time) {
            duration = trackEnd - time;
        }
        lastDuration = duration;
        // Counted before the buffer is allocated, so a sample that passes the limit costs no
        // memory.
        total += static_cast<uint64_t>(entry->size);
        if (total > maxBytes) {
            if (error)
                *error = "the data track of " + path + " is too large";
            return DataTrackResult::Failed;
        }
        std::string bytes(static_cast<size_t>(entry->size), '\0');
        if (avio_seek(ctx->pb, entry->pos, SEEK_SET) < 0 ||
            avio_read(ctx->pb, reinterpret_cast<unsigned char*>(bytes.data()), entry->size) != entry->size) {
            if (error)
                *error = "the data track of " + path + " points past the end of the file";
            return DataTrackResult::Failed;
        }
        sample(time, duration, std::move(bytes));
    }
    return DataTrackResult::Read;
}

} // namespace media

} // namespace orbalo
