#include "media/ImageGenerator.h"

#include "media/DecodingSource.h"
#include "media/FrameConverter.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace orbalo {

namespace media {

namespace {

constexpr size_t kDefaultCacheLimit = 256u * 1024u * 1024u;
// Seeking back this many times without finding a frame at or before the time means
// the file's index is unusable.
constexpr int kMaxSeekRetries = 6;

struct CachedFrame {
    int64_t pts;
    ff::FramePtr frame;
};

size_t frameBytes(const AVFrame* f)
{
    int size = av_image_get_buffer_size(static_cast<AVPixelFormat>(f->format), f->width, f->height, 1);
    return size > 0 ? static_cast<size_t>(size) : static_cast<size_t>(f->width) * f->height * 4;
}

} // namespace

struct ImageGenerator::Impl {
    std::shared_ptr<MediaAsset> asset;
    std::mutex mutex;
    bool appliesTransform = false;
    MediaTime toleranceBefore = MediaTime::zero();
    MediaTime toleranceAfter = MediaTime::zero();
    QSize maximumSize;
    size_t cacheLimit = kDefaultCacheLimit;
    Statistics stats;

    bool opened = false;
    std::string openError;
    std::optional<AssetTrack> track;
    ff::DecodingSource source;
    ff::FrameConverter converter;

    // A run of consecutive decoded frames, in presentation order: no frame of the
    // track lies between two neighbours.
    std::deque<CachedFrame> cache;
    size_t cacheBytes = 0;
    bool runStartsAtTrackStart = false; // cache.front() is the track's first frame
    bool decoderLive = false;           // decoding on continues right after cache.back()
    bool decoderAtEnd = false;          // cache.back() is the track's last frame
    int64_t firstKeyTs = AV_NOPTS_VALUE;

    bool ensureOpen(std::string* error);
    void clearCache();
    void push(ff::FramePtr frame, int64_t pts);
    const CachedFrame* lookup(int64_t ts) const;
    bool decodeUntilPast(int64_t ts, std::string* error);
    bool seekAndDecode(int64_t ts, std::string* error);
    QImage render(const AVFrame* frame);
};

bool ImageGenerator::Impl::ensureOpen(std::string* error)
{
    if (opened)
        return true;
    if (!openError.empty()) {
        if (error)
            *error = openError;
        return false;
    }
    track = asset->firstTrack(MediaType::Video);
    if (asset->hasProtectedContent()) {
        openError = "the movie's content is protected";
    } else if (!track) {
        openError = asset->errorString().empty() ? "the movie has no picture" : asset->errorString();
    } else if (!source.open(asset->path(), track->trackIndex, 0, &openError)) {
        if (openError.empty())
            openError = "cannot open " + asset->path();
    } else {
        opened = true;
        if (avformat_index_get_entries_count(source.stream()) > 0)
            firstKeyTs = avformat_index_get_entry(source.stream(), 0)->timestamp;
        return true;
    }
    if (error)
        *error = openError;
    return false;
}

void ImageGenerator::Impl::clearCache()
{
    cache.clear();
    cacheBytes = 0;
    runStartsAtTrackStart = false;
    decoderLive = false;
    decoderAtEnd = false;
}

void ImageGenerator::Impl::push(ff::FramePtr frame, int64_t pts)
{
    cacheBytes += frameBytes(frame.get());
    cache.push_back({pts, std::move(frame)});
    // Over the limit the oldest frames go: a run always ends at the asked time, and a
    // backward walk that passes the front of a shortened run decodes a new run up to
    // there (from the key frame), so each group costs at most one decode per limit's
    // worth of frames.
    while (cache.size() > 2 && cacheBytes > cacheLimit) {
        cacheBytes -= frameBytes(cache.front().frame.get());
        cache.pop_front();
        runStartsAtTrackStart = false;
    }
}

const CachedFrame* ImageGenerator::Impl::lookup(int64_t ts) const
{
    if (cache.empty())
        return nullptr;
    if (ts < cache.front().pts)
        return runStartsAtTrackStart ? &cache.front() : nullptr;
    // Last frame with pts <= ts; it is the answer only if its successor is known.
    auto it =
        std::upper_bound(cache.begin(), cache.end(), ts, [](int64_t t, const CachedFrame& f) { return t < f.pts; });
    if (it == cache.end())
        return decoderAtEnd ? &cache.back() : nullptr;
    return &*(it - 1);
}

bool ImageGenerator::Impl::decodeUntilPast(int64_t ts, std::string* error)
{
    for (;;) {
        ff::FramePtr frame = ff::makeFrame();
        auto r = source.next(frame.get());
        if (r == ff::DecodingSource::Result::End || r == ff::DecodingSource::Result::Error) {
            decoderLive = false;
            decoderAtEnd = true;
            if (cache.empty()) {
                if (error)
                    *error = r == ff::DecodingSource::Result::Error ? source.errorString() : "no picture at that time";
                return false;
            }
            return true;
        }
        ++stats.framesDecoded;
        int64_t pts = ff::DecodingSource::presentationTime(frame.get());
        if (pts == AV_NOPTS_VALUE)
            continue;
        if (!cache.empty() && pts <= cache.back().pts)
            continue; // a repeated or reordered frame after a damaged stretch
        push(std::move(frame), pts);
        if (pts > ts)
            return true;
    }
}

bool ImageGenerator::Impl::seekAndDecode(int64_t ts, std::string* error)
{
    int64_t target = ts;
    for (int attempt = 0; attempt <= kMaxSeekRetries; ++attempt) {
        clearCache();
        ++stats.seeks;
        bool atStart = firstKeyTs == AV_NOPTS_VALUE || target <= firstKeyTs;
        if (!source.seek(target)) {
            if (error)
                *error = "cannot seek in " + asset->path();
            return false;
        }
        decoderLive = true;
        runStartsAtTrackStart = atStart;
        if (!decodeUntilPast(ts, error))
            return false;
        if (cache.front().pts <= ts || runStartsAtTrackStart)
            return true;
        // The key frame found shows after the time (reordered pictures): go one further back.
        int64_t dts = source.firstPacketDtsAfterSeek();
        int64_t next = dts != AV_NOPTS_VALUE && dts < target ? dts - 1 : target - 1;
        if (attempt == kMaxSeekRetries - 1 || next >= target) {
            // Give up stepping: decode from the very beginning.
            next = firstKeyTs != AV_NOPTS_VALUE ? firstKeyTs : INT64_MIN / 2;
        }
        target = next;
    }
    return !cache.empty();
}

QImage ImageGenerator::Impl::render(const AVFrame* frame)
{
    QSize size(frame->width, frame->height);
    if (!maximumSize.isEmpty() && (size.width() > maximumSize.width() || size.height() > maximumSize.height())) {
        // With the transform applied, the limit holds for the turned picture.
        QSize limit = maximumSize;
        if (appliesTransform && track && track->preferredTransform.a == 0 && track->preferredTransform.d == 0)
            limit.transpose();
        size = size.scaled(limit, Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(1, 1));
    }
    QImage image = converter.toImage(frame, size);
    if (image.isNull() || !appliesTransform || !track || track->preferredTransform.isIdentity())
        return image;
    AffineTransform t = track->preferredTransform;
    // Only the turn and mirroring matter for the picture; QImage places the result at the origin.
    t.tx = t.ty = 0;
    return image.transformed(t.toQTransform(), Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ImageGenerator::ImageGenerator(std::shared_ptr<MediaAsset> asset) : impl_(std::make_unique<Impl>())
{
    impl_->asset = std::move(asset);
}

ImageGenerator::~ImageGenerator() = default;

void ImageGenerator::setAppliesPreferredTrackTransform(bool applies)
{
    std::lock_guard lock(impl_->mutex);
    impl_->appliesTransform = applies;
}

void ImageGenerator::setRequestedTimeToleranceBefore(MediaTime tolerance)
{
    std::lock_guard lock(impl_->mutex);
    impl_->toleranceBefore = tolerance.isValid() && tolerance.value > 0 ? tolerance : MediaTime::zero();
}

void ImageGenerator::setRequestedTimeToleranceAfter(MediaTime tolerance)
{
    std::lock_guard lock(impl_->mutex);
    impl_->toleranceAfter = tolerance.isValid() && tolerance.value > 0 ? tolerance : MediaTime::zero();
}

void ImageGenerator::setMaximumSize(QSize size)
{
    std::lock_guard lock(impl_->mutex);
    impl_->maximumSize = size;
}

void ImageGenerator::setCacheLimit(size_t bytes)
{
    std::lock_guard lock(impl_->mutex);
    impl_->cacheLimit = bytes;
}

ImageGenerator::Statistics ImageGenerator::statistics() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

QImage ImageGenerator::copyImageAtTime(MediaTime requestedTime, MediaTime* actualTime, std::string* error)
{
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    ++d.stats.requests;
    if (!requestedTime.isValid()) {
        if (error)
            *error = "invalid time";
        return {};
    }
    if (!d.ensureOpen(error))
        return {};
    if (d.track->timeRange.duration.value > 0 && requestedTime > d.track->timeRange.end()) {
        if (error)
            *error = "the time is past the end of the movie";
        return {};
    }
    const AVRational tb = d.source.timeBase();
    // The frame shown at the time; a microsecond of slack absorbs times rounded from
    // seconds on their way here.
    int64_t ts = 0;
    {
        __int128 num = (static_cast<__int128>(requestedTime.value) * 1000000 + requestedTime.timescale) * tb.den;
        __int128 den = static_cast<__int128>(requestedTime.timescale) * 1000000 * tb.num;
        __int128 q = num / den;
        if (num < 0 && q * den != num)
            --q; // floor
        ts = static_cast<int64_t>(q);
    }

    const CachedFrame* hit = nullptr;
    // With tolerances, any kept frame close enough will do.
    if (d.toleranceBefore.value > 0 || d.toleranceAfter.value > 0) {
        int64_t lo = ts - ff::toStreamTime(d.toleranceBefore, tb, AV_ROUND_DOWN);
        int64_t hi = ts + ff::toStreamTime(d.toleranceAfter, tb, AV_ROUND_DOWN);
        for (const auto& f : d.cache)
            if (f.pts >= lo && f.pts <= hi && (!hit || std::llabs(f.pts - ts) < std::llabs(hit->pts - ts)))
                hit = &f;
    }
    if (!hit)
        hit = d.lookup(ts);
    if (hit) {
        ++d.stats.cacheHits;
    } else {
        // Decoding on from where the decoder stands is cheaper than seeking, unless a
        // key frame lies between there and the time.
        bool continueForward = false;
        if (d.decoderLive && !d.cache.empty() && ts >= d.cache.back().pts) {
            int idx = av_index_search_timestamp(d.source.stream(), ts, AVSEEK_FLAG_BACKWARD);
            const AVIndexEntry* key = idx >= 0 ? avformat_index_get_entry(d.source.stream(), idx) : nullptr;
            continueForward = !key || key->timestamp <= d.cache.back().pts;
        }
        bool ok = continueForward ? d.decodeUntilPast(ts, error) : d.seekAndDecode(ts, error);
        if (ok)
            hit = d.lookup(ts);
        if (!hit) {
            if (error && error->empty())
                *error = "no picture at that time";
            return {};
        }
    }
    if (actualTime)
        *actualTime = ff::toMediaTime(hit->pts, tb);
    QImage image = d.render(hit->frame.get());
    if (image.isNull() && error)
        *error = "cannot convert the picture";
    return image;
}

} // namespace media

} // namespace orbalo
