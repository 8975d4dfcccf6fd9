#include "media/StreamInfoCache.h"

#include "media/FileIdentity.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <list>
#include <memory>
#include <mutex>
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
    int64_t start = AV_NOPTS_VALUE;
    int64_t duration = AV_NOPTS_VALUE;
};

struct KnownFile {
    std::string path;
    FileIdentity identity;
    std::vector<KnownStream> streams;
    int64_t start = AV_NOPTS_VALUE;
    int64_t duration = AV_NOPTS_VALUE;
    int64_t bitRate = 0;
};

std::mutex mutex;
std::list<KnownFile> files; // the most recently used first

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
    std::lock_guard lock(mutex);
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->path != path)
            continue;
        if (!(it->identity == *identity) || !sameStreams(*it, context))
            return false;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream* st = context->streams[i];
            const KnownStream& known = it->streams[i];
            if (avcodec_parameters_copy(st->codecpar, known.parameters.get()) < 0)
                return false; // out of memory: the caller reads the information itself
            st->avg_frame_rate = known.averageRate;
            st->r_frame_rate = known.realRate;
            st->sample_aspect_ratio = known.aspect;
            st->start_time = known.start;
            st->duration = known.duration;
        }
        context->start_time = it->start;
        context->duration = it->duration;
        context->bit_rate = it->bitRate;
        files.splice(files.begin(), files, it);
        return true;
    }
    return false;
}

void rememberStreamInfo(const AVFormatContext* context, const std::string& path)
{
    const auto identity = fileIdentity(path);
    if (!identity)
        return;
    KnownFile file;
    file.path = path;
    file.identity = *identity;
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
    std::lock_guard lock(mutex);
    files.remove_if([&](const KnownFile& f) { return f.path == path; });
    files.push_front(std::move(file));
    if (files.size() > kFilesKept)
        files.pop_back();
}

void forgetStreamInfo()
{
    std::lock_guard lock(mutex);
    files.clear();
}

} // namespace media::ff

} // namespace orbalo
