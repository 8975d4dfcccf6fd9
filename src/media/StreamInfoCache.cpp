/*
 * Keeps what FFmpeg found out about a file's streams, so that opening the same file again can do
 * without reading it anew. rememberStreamInfo() copies a context's stream parameters, rates and
 * times into a process-wide store; applyKnownStreamInfo() puts them into another context for that
 * file. Entries are looked up by path and file identity, and one is applied only when its streams
 * match those the context already shows. When applying returns false, the caller has to read the
 * information itself.
 */
#include "media/StreamInfoCache.h"

#include "media/KnownFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>
#include <vector>

namespace orbalo {

namespace media::ff {

namespace {

// Enough for four movies, their preview copies and sound files, several times over.
constexpr size_t kFilesKept = 64;

struct ParametersCloser {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};

struct KnownStream {
    std::unique_ptr<AVCodecParameters, ParametersCloser> parameters;
    AVRational timeBase{0, 1};
    AVRational averageRate{0, 1};
    AVRational realRate{0, 1};
    AVRational aspect{0, 1};
    // In units of timeBase, unlike the file's own start and duration below, which FFmpeg counts in
    // microseconds.
    int64_t start = AV_NOPTS_VALUE;
    int64_t duration = AV_NOPTS_VALUE;
};

struct KnownFile {
    std::vector<KnownStream> streams;
    int64_t start = AV_NOPTS_VALUE;
    int64_t duration = AV_NOPTS_VALUE;
    int64_t bitRate = 0;
};

KnownFiles<KnownFile>& knownFiles()
{
    static KnownFiles<KnownFile> known(kFilesKept);
    return known;
}

// The count is compared first, as that makes the index into known.streams valid. The time base
// must agree because the kept starts and durations are counted in it.
bool sameStreams(const KnownFile& known, const AVFormatContext* context)
{
    if (known.streams.size() != context->nb_streams)
        return false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* st = context->streams[i];
        const AVCodecParameters* was = known.streams[i].parameters.get();
        if (st->codecpar->codec_type != was->codec_type || st->codecpar->codec_id != was->codec_id ||
            av_cmp_q(st->time_base, known.streams[i].timeBase) != 0 || st->codecpar->width != was->width ||
            st->codecpar->height != was->height || st->codecpar->sample_rate != was->sample_rate)
            return false;
    }
    return true;
}

} // namespace

bool applyKnownStreamInfo(AVFormatContext* context, const std::string& path)
{
    const auto identity = fileIdentity(path);
    if (!identity)
        return false;
    return knownFiles().use(path, *identity, [&](const KnownFile& known) {
        if (!sameStreams(known, context))
            return false;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream* st = context->streams[i];
            const KnownStream& stream = known.streams[i];
            // Duplicates the parameters, extradata included, so the context does not depend on the
            // entry afterwards.
            if (avcodec_parameters_copy(st->codecpar, stream.parameters.get()) < 0)
                return false; // out of memory: the caller reads the information itself
            st->avg_frame_rate = stream.averageRate;
            st->r_frame_rate = stream.realRate;
            st->sample_aspect_ratio = stream.aspect;
            st->start_time = stream.start;
            st->duration = stream.duration;
        }
        context->start_time = known.start;
        context->duration = known.duration;
        context->bit_rate = known.bitRate;
        return true;
    });
}

// A failed copy returns before anything is stored, so an entry with only some of the streams is
// never kept. The parameters are duplicated, so the context may be closed afterwards.
void rememberStreamInfo(const AVFormatContext* context, const std::string& path)
{
    const auto identity = fileIdentity(path);
    if (!identity)
        return;
    KnownFile file;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* st = context->streams[i];
        KnownStream known;
        known.parameters.reset(avcodec_parameters_alloc());
        if (!known.parameters || avcodec_parameters_copy(known.parameters.get(), st->codecpar) < 0)
            return;
        known.timeBase = st->time_base;
        known.averageRate = st->avg_frame_rate;
        known.realRate = st->r_frame_rate;
        known.aspect = st->sample_aspect_ratio;
        known.start = st->start_time;
        known.duration = st->duration;
        file.streams.push_back(std::move(known));
    }
    file.start = context->start_time;
    file.duration = context->duration;
    file.bitRate = context->bit_rate;
    knownFiles().keep(path, *identity, std::move(file));
}

} // namespace media::ff

} // namespace orbalo
