/*
 * Reads one track of an asset in order, as pictures or PCM blocks, within an optional time range.
 * Range and output are fixed before startReading, which opens the decoder and seeks near the range
 * start. Each copyNextSampleBuffer then pulls decoded frames until one sample is ready. Video runs
 * one frame behind the decoder, because a picture's duration comes from its successor; audio is
 * cut by sample number. Reading and cancelling threads share the atomic status and cancel flag.
 */
#include "media/AssetReader.h"

#include "common/StageTimer.h"

#include "media/DecodingSource.h"
#include "media/FrameConverter.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace orbalo {

namespace media {

// copyNextSampleBuffer holds readMutex while it changes frame, pending and the positions. status,
// cancelled and pictures are atomic because other threads may look at them meanwhile.
struct AssetReader::Impl {
    std::shared_ptr<MediaAsset> asset;
    MediaTimeRange range;
    bool hasRange = false;

    std::optional<AssetTrack> track;
    VideoOutputSettings videoSettings;
    AudioOutputSettings audioSettings;

    std::atomic<Status> status{Status::Unknown};
    std::atomic<bool> cancelled{false};
    mutable std::mutex errorMutex;
    std::string error;
    std::mutex readMutex; // one copyNextSampleBuffer at a time

    ff::DecodingSource source;
    ff::FrameConverter converter;
    stage::Total decodeTime;
    stage::Total convertTime;
    std::atomic<int64_t> pictures{0};
    LoopFilterSkipping loopFilterSkipping = LoopFilterSkipping::None; // set before reading starts
    ff::FramePtr frame = ff::makeFrame();
    ff::FramePtr pending;       // video: the frame waiting for its successor
    bool lastHandedOut = false; // video: nothing more belongs to the range

    ff::SwrPtr swr;
    // The extreme defaults stand for an unlimited range: comparisons with them exclude nothing, so
    // the reading loops need no separate case for a missing range.
    int64_t startTs = INT64_MIN; // range in the stream's time base
    int64_t endTs = INT64_MAX;
    int64_t startSample = INT64_MIN; // audio: range in samples
    int64_t endSample = INT64_MAX;
    // INT64_MIN means that no block has been placed yet and must be tested for before the value is
    // used.
    int64_t nextSample = INT64_MIN; // audio: position after the last block handed out

    // Pictures scaled down: the decoder leaves out what the scaling hides.
    void leaveOutWhatScalingHides()
    {
        const AVCodecParameters* stored = source.stream()->codecpar;
        const QSize shown = videoSettings.scaledSize;
        if (videoSettings.fullDecode || shown.isEmpty() || stored->width <= 0 || stored->height <= 0)
            return;
        // The larger ratio counts, so the less reduced side decides how much may be left out.
        // 1920x1080 shown at 480x540 gives 0.25 and 0.5, hence 0.5.
        const double shrink =
            std::max(double(shown.width()) / stored->width, double(shown.height()) / stored->height);
        loopFilterSkipping =
            loopFilterSkippingFor(shrink, avcodec_get_name(stored->codec_id), source.longestKeyInterval());
        source.codec()->skip_loop_filter = loopFilterSkipping == LoopFilterSkipping::All ? AVDISCARD_ALL
            : loopFilterSkipping == LoopFilterSkipping::Unreferenced                     ? AVDISCARD_NONREF
                                                                                          : AVDISCARD_DEFAULT;
    }
    // The message is stored before the status changes, so a thread that sees Failed also finds the
    // reason in errorString.
    void fail(const std::string& message)
    {
        {
            std::lock_guard lock(errorMutex);
            error = message;
        }
        status = Status::Failed;
    }
    // Turns a raised cancel flag into the Cancelled status. It is also true for a reader that was
    // not started, so copyNextSampleBuffer then returns nothing and leaves the status alone.
    bool finishedOrCancelled()
    {
        if (cancelled) {
            status = Status::Cancelled;
            return true;
        }
        return status != Status::Reading;
    }
    std::optional<SampleBuffer> nextVideo();
    std::optional<SampleBuffer> nextAudio();
    SampleBuffer videoSample(const AVFrame* f, int64_t nextPts);
    bool openAudioConverter();
};

AssetReader::AssetReader() : impl_(std::make_unique<Impl>())
{
}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
AssetReader::~AssetReader() = default;

std::unique_ptr<AssetReader> AssetReader::create(std::shared_ptr<MediaAsset> asset, std::string* error)
{
    if (!asset) {
        if (error)
            *error = "no asset";
        return nullptr;
    }
    if (!asset->isPlayable()) {
        if (error)
            *error = asset->errorString().empty() ? "the file cannot be read" : asset->errorString();
        return nullptr;
    }
    if (asset->hasProtectedContent()) {
        if (error)
            *error = "the movie's content is protected";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<AssetReader> reader(new AssetReader());
    reader->impl_->asset = std::move(asset);
    return reader;
}

// A call after startReading or with an invalid range is ignored without notice, and an earlier
// range stays in force.
void AssetReader::setTimeRange(MediaTimeRange range)
{
    if (impl_->status != Status::Unknown || !range.isValid())
        return;
    impl_->range = range;
    impl_->hasRange = true;
}

// Compares the kind and the stream index only. The other fields are taken over as the caller
// filled them in; nominalFrameRate, for one, is later used for durations.
static bool sameTrack(const MediaAsset& asset, const AssetTrack& track, MediaType type)
{
    if (track.mediaType != type)
        return false;
    for (const auto& t : asset.tracksWithMediaType(type))
        if (t.trackIndex == track.trackIndex)
            return true;
    return false;
}

bool AssetReader::addVideoOutput(const AssetTrack& track, VideoOutputSettings settings)
{
    // Both kinds of output share the one track field, so a video output also blocks an audio
    // output and the reverse.
    if (impl_->track || impl_->status != Status::Unknown || !sameTrack(*impl_->asset, track, MediaType::Video))
        return false;
    impl_->track = track;
    impl_->videoSettings = settings;
    return true;
}

bool AssetReader::addAudioOutput(const AssetTrack& track, AudioOutputSettings settings)
{
    if (impl_->track || impl_->status != Status::Unknown || !sameTrack(*impl_->asset, track, MediaType::Audio))
        return false;
    impl_->track = track;
    impl_->audioSettings = settings;
    return true;
}

// Builds a converter that changes only the sample format, to interleaved 16-bit or float. Rate and
// layout are the same on both sides, so sample numbers mean the same before and after conversion,
// which the cutting in nextAudio relies on.
bool AssetReader::Impl::openAudioConverter()
{
    AVCodecContext* c = source.codec();
    SwrContext* raw = nullptr;
    AVSampleFormat outFormat = audioSettings.format == PcmFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    AVChannelLayout layout;
    if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, c->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &c->ch_layout);
    int r = swr_alloc_set_opts2(&raw, &layout, outFormat, c->sample_rate, &layout, c->sample_fmt, c->sample_rate, 0,
                                nullptr);
    av_channel_layout_uninit(&layout);
    if (r < 0 || !raw || swr_init(raw) < 0) {
        swr_free(&raw);
        return false;
    }
    // Ownership passes to swr only after swr_init has succeeded; until then the failure branch
    // frees the raw pointer.
    swr.reset(raw);
    return true;
}

// Works once per reader. A second call returns false and leaves the status as it is, while a
// failure of the first call goes through fail and ends in Failed.
bool AssetReader::startReading()
{
    Impl& d = *impl_;
    if (d.status != Status::Unknown)
        return false;
    d.status = Status::Reading;
    if (!d.track) {
        d.fail("no output was added");
        return false;
    }
    std::string err;
    const int threads = d.track->mediaType == MediaType::Video ? d.videoSettings.decoderThreads : 0;
    if (!d.source.open(d.asset->path(), d.track->trackIndex, threads, &err, &d.cancelled)) {
        d.fail(err);
        return false;
    }
    // Must follow open, since it needs the stream's stored size and the codec context, and comes
    // before the first frame is asked for.
    if (d.track->mediaType == MediaType::Video)
        d.leaveOutWhatScalingHides();
    AVRational tb = d.source.timeBase();
    if (d.hasRange) {
        // Start rounds down and end rounds up, so the ticks cover the whole range. With a 1/25
        // time base, 1.01 s is tick 25 as a start and 26 as an end. A start of 26 would let the
        // picture at 26 displace the one at 25, which is still showing at 1.01 s.
        d.startTs = ff::toStreamTime(d.range.start, tb, AV_ROUND_DOWN);
        d.endTs = ff::toStreamTime(d.range.end(), tb, AV_ROUND_UP);
        if (d.track->mediaType == MediaType::Audio) {
            int sr = d.source.codec()->sample_rate;
            // Audio is cut by sample number, which is finer than many stream time bases: 2000/1000
            // s at 44100 Hz is sample 88200.
            d.startSample = d.range.start.convertScale(sr).value;
            d.endSample = d.range.end().convertScale(sr).value;
        }
        // Seeking to 0 or before is the same as reading from the start.
        if (d.range.start.value > 0)
            d.source.seekForPresentation(d.startTs);
    }
    if (d.track->mediaType == MediaType::Audio && !d.openAudioConverter()) {
        d.fail("cannot convert the sound of " + d.asset->path());
        return false;
    }
    return true;
}

AssetReader::Status AssetReader::status() const
{
    return impl_->status;
}

std::string AssetReader::errorString() const
{
    std::lock_guard lock(impl_->errorMutex);
    return impl_->error;
}

// Takes no readMutex and so does not wait for a read in progress; that read checks the flag when
// the source returns. Cancelling before the start leaves the status at Cancelled, and startReading
// then refuses.
void AssetReader::cancelReading()
{
    impl_->cancelled = true;
    Status s = impl_->status;
    if (s == Status::Reading || s == Status::Unknown)
        impl_->status = Status::Cancelled;
}

ReaderTimings AssetReader::timings() const
{
    ReaderTimings t;
    t.decode = impl_->decodeTime.time();
    t.convert = impl_->convertTime.time();
    // Relaxed order is enough because the count stands alone and no other data is published
    // through it.
    t.pictures = impl_->pictures.load(std::memory_order_relaxed);
    t.loopFilterSkipping = impl_->loopFilterSkipping;
    return t;
}

// The lock keeps two callers from using the decoder and the kept frame at once. startReading fails
// without an output, so track is set once reading is under way.
std::optional<SampleBuffer> AssetReader::copyNextSampleBuffer()
{
    std::lock_guard lock(impl_->readMutex);
    if (impl_->finishedOrCancelled())
        return std::nullopt;
    return impl_->track->mediaType == MediaType::Video ? impl_->nextVideo() : impl_->nextAudio();
}

// Converts one frame and gives it a duration: the distance to the next picture if known, else the
// frame's own, else one period of the nominal rate. At 25 frames per second and a 1/90000 time
// base that last case gives 3600 ticks. If nothing is known the duration is 0.
SampleBuffer AssetReader::Impl::videoSample(const AVFrame* f, int64_t nextPts)
{
    AVRational tb = source.timeBase();
    int64_t pts = ff::DecodingSource::presentationTime(f);
    int64_t dur = nextPts != AV_NOPTS_VALUE && nextPts > pts ? nextPts - pts : f->pkt_duration;
    if (dur <= 0 && track->nominalFrameRate > 0)
        dur = av_rescale_q(1, av_d2q(1.0 / track->nominalFrameRate, 1 << 20), tb);
    SampleBuffer s;
    s.type = MediaType::Video;
    s.presentationTime = ff::toMediaTime(pts, tb);
    s.duration = ff::toMediaTime(std::max<int64_t>(dur, 0), tb);
    {
        stage::Span span(convertTime);
        if (videoSettings.planarYuv)
            s.yuv = converter.toYuv(f, videoSettings.scaledSize);
        else
            s.image = converter.toImage(f, videoSettings.scaledSize);
    }
    pictures.fetch_add(1, std::memory_order_relaxed);
    return s;
}

// Keeps one frame in pending until a later one shows how long it lasts. Take a range of 100 to 200
// and pictures at 60, 90, 120, 150, 180 and 210. 60 is replaced by 90, since both start by 100;
// 120 then releases 90 with duration 30, and so on until 210 releases 180 and sets lastHandedOut.
// Times are not clipped, so the first picture keeps 90.
std::optional<SampleBuffer> AssetReader::Impl::nextVideo()
{
    for (;;) {
        if (finishedOrCancelled())
            return std::nullopt;
        // Completion is reported one call late, so the last picture is still returned while the
        // status is Reading.
        if (lastHandedOut) {
            status = Status::Completed;
            return std::nullopt;
        }
        ff::DecodingSource::Result r;
        {
            stage::Span span(decodeTime);
            r = source.next(frame.get());
        }
        // Tested again because cancelReading may have been called while the source was decoding.
        if (cancelled) {
            status = Status::Cancelled;
            return std::nullopt;
        }
        if (r != ff::DecodingSource::Result::Frame) {
            // The source has no more frames, but the kept one may still belong to the range. It
            // goes out without a successor time; after an error the status is already Failed when
            // the caller receives it.
            if (pending && ff::DecodingSource::presentationTime(pending.get()) < endTs) {
                SampleBuffer s = videoSample(pending.get(), AV_NOPTS_VALUE);
                pending.reset();
                if (r == ff::DecodingSource::Result::Error)
                    fail(source.errorString());
                else
                    lastHandedOut = true;
                return s;
            }
            if (r == ff::DecodingSource::Result::Error)
                fail(source.errorString());
            else
                status = Status::Completed;
            return std::nullopt;
        }
        int64_t pts = ff::DecodingSource::presentationTime(frame.get());
        // A frame without a time cannot be ordered against the kept one or the range.
        if (pts == AV_NOPTS_VALUE)
            continue;
        if (pending && pts <= ff::DecodingSource::presentationTime(pending.get()))
            continue; // repeated picture after damaged data
        if (pts <= startTs || !pending) {
            // Shown at the range start (or before it): keep until its successor decides.
            pending = ff::makeFrame();
            // Moves the reference without copying the picture and leaves frame blank for the next
            // decode. The target must hold no reference of its own, or that would leak, hence the
            // new frame.
            av_frame_move_ref(pending.get(), frame.get());
            if (pts <= startTs)
                continue;
            continue;
        }
        // pending is shown from its time until pts, which lies after the range start.
        int64_t pendingPts = ff::DecodingSource::presentationTime(pending.get());
        // Reached when the very first picture kept already starts at or after the range end, so
        // nothing is shown within the range.
        if (pendingPts >= endTs) {
            status = Status::Completed;
            return std::nullopt;
        }
        // The conversion has to come before the unref below, which gives up the picture data.
        SampleBuffer s = videoSample(pending.get(), pts);
        av_frame_unref(pending.get());
        av_frame_move_ref(pending.get(), frame.get());
        if (pts >= endTs)
            lastHandedOut = true;
        if (videoSettings.planarYuv ? s.yuv.isNull() : s.image.isNull()) {
            fail("cannot convert a picture");
            return std::nullopt;
        }
        return s;
    }
}

// Decodes blocks, places each on a line of sample numbers, and returns the part inside the range.
// Blocks wholly before the range are passed over; the first one at or after its end completes the
// reading.
std::optional<SampleBuffer> AssetReader::Impl::nextAudio()
{
    AVCodecContext* c = source.codec();
    const int sr = c->sample_rate;
    const int channels = c->ch_layout.nb_channels;
    const PcmFormat format = audioSettings.format;
    for (;;) {
        if (finishedOrCancelled())
            return std::nullopt;
        // nextSample is the end of the last block, so a block that reached the range end finishes
        // the reading here without decoding another.
        if (nextSample != INT64_MIN && nextSample >= endSample) {
            status = Status::Completed;
            return std::nullopt;
        }
        auto r = source.next(frame.get());
        if (cancelled) {
            status = Status::Cancelled;
            return std::nullopt;
        }
        if (r == ff::DecodingSource::Result::End) {
            status = Status::Completed;
            return std::nullopt;
        }
        if (r == ff::DecodingSource::Result::Error) {
            fail(source.errorString());
            return std::nullopt;
        }
        if (frame->nb_samples <= 0 || frame->sample_rate != sr || frame->ch_layout.nb_channels != channels)
            continue; // a format change mid-stream is not followed
        int64_t pts = ff::DecodingSource::presentationTime(frame.get());
        // Sample index of the block's first sample; blocks without a time follow on.
        int64_t first = pts != AV_NOPTS_VALUE ? av_rescale_q(pts, source.timeBase(), AVRational{1, sr})
                                              : (nextSample != INT64_MIN ? nextSample : 0);
        // Keep the blocks gap-free: small jitter in the stored times is ignored.
        if (nextSample != INT64_MIN && std::llabs(first - nextSample) <= 2)
            first = nextSample;
        int64_t count = frame->nb_samples;
        // Cuts the block to the range. A block of 1024 samples from 1000 and a range of 1500 to
        // 1800 give from 1500 and to 1800, that is 300 samples.
        int64_t from = std::max<int64_t>(first, startSample);
        int64_t to = std::min<int64_t>(first + count, endSample);
        if (to <= from) {
            if (first >= endSample) {
                status = Status::Completed;
                return std::nullopt;
            }
            // The position advances for skipped blocks too, so that a following block without a
            // time is still placed correctly.
            nextSample = first + count;
            continue;
        }
        SampleBuffer s;
        s.type = MediaType::Audio;
        s.sampleRate = sr;
        s.channelCount = channels;
        s.format = format;
        // The whole block is converted and cut afterwards. Channel count and format must already
        // be set in s, because bytesPerFrame is asked here.
        std::vector<uint8_t> all(static_cast<size_t>(count) * s.bytesPerFrame());
        uint8_t* out[1] = {all.data()};
        int converted = swr_convert(swr.get(), out, static_cast<int>(count),
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (converted < 0) {
            fail("cannot convert the sound");
            return std::nullopt;
        }
        // The converter may deliver fewer samples than it was given; the cut must not reach past
        // them.
        to = std::min<int64_t>(to, first + converted);
        if (to <= from) {
            nextSample = first + converted;
            continue;
        }
        s.frameCount = static_cast<int>(to - from);
        // Offsets count from the block's first sample: with first 1000, from 1500, to 1800 and 4
        // bytes a frame, bytes 2000 to 3200 are copied.
        s.samples.assign(all.begin() + (from - first) * s.bytesPerFrame(),
                         all.begin() + (to - first) * s.bytesPerFrame());
        s.presentationTime = MediaTime(from, sr);
        s.duration = MediaTime(s.frameCount, sr);
        nextSample = first + count;
        return s;
    }
}

} // namespace media

} // namespace orbalo
