#include "media/MoviePictureDecoder.h"

#include "media/DecodingSource.h"
#include "media/FrameConverter.h"

#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

namespace orbalo {

namespace media {

namespace {

// Pictures kept ready ahead of the display when playing forward.
constexpr size_t kForwardAhead = 4;
// Paused, once no new job came for a while (a seek or scrubbing keeps the
// cores), the decoder makes the pictures of the first moments of playing
// ready, so that playing starts at full rate without a warm-up: this long,
// at most this many pictures and bytes.
constexpr auto kPrimeAfter = std::chrono::milliseconds(150);
constexpr double kPrimeSeconds = 0.4;
constexpr size_t kPrimeMost = 15;
constexpr qsizetype kPrimeBytes = qsizetype(48) << 20;
// Frames of one backward group kept; longer groups are decoded again in pieces.
constexpr size_t kBackwardGroup = 24;
// A new span this close after the last decoded frame is reached by decoding on.
constexpr double kContinueWithin = 1.0;
constexpr double kEpsilon = 1e-6;
// Pictures this late make the decoder leave out the ones nothing refers to.
constexpr double kFarBehind = 0.25;
// This far behind, the decoder jumps to a key frame this far ahead of the display.
constexpr double kCatchUp = 0.5;
constexpr double kCatchUpLead = 0.3;
// Frames decoded in full before a key frame makes the pictures exact again
// (covers the decoder's frame threads and reordering).
constexpr int kExactBeforeKey = 8;

struct DecodedFrame {
    ff::FramePtr frame;
    double time = 0; // source seconds
};

} // namespace

struct MoviePictureDecoder::Impl {
    MoviePictureDecoder* owner = nullptr;
    std::function<void()> wake;
    int threads = 2;

    std::mutex mutex;
    std::condition_variable changed;
    Job job;
    uint64_t generation = 0;
    bool active = false;
    bool quit = false;
    std::deque<TimedPicture> queue;
    bool backwardQueue = false;
    std::chrono::steady_clock::time_point primeAt; // paused, pictures ahead are made from then on

    // Decoding thread only.
    std::string openPath;
    ff::DecodingSource source;
    ff::FrameConverter converter;
    bool sourceOpen = false;
    // Decoded frames a next span may start with, in presentation order, the
    // decoder standing after the last: the last picture a span showed and the
    // first beyond its end, or the frames from a backward pass's start on.
    std::deque<DecodedFrame> ahead;
    // The last pictures of a forward span played for a backward pass (source times).
    struct KeptPicture {
        double time = 0;
        QImage image;
    };
    std::deque<KeptPicture> kept;
    Job keptFor;
    double lastTime = -1e300;         // source time of the last decoded frame
    int lateRun = 0;
    int farRun = 0;
    // Frames decoded since the pictures left out or unfiltered were referred to:
    // the pictures may differ from the movie's until the next key frame.
    bool degraded = false;
    int exactRun = 0; // frames decoded in a row without leaving anything out
    std::thread thread;

    bool stale(uint64_t gen)
    {
        std::lock_guard lock(mutex);
        return quit || gen != generation;
    }
    void run();
    bool openFor(const Job& j);
    std::optional<DecodedFrame> nextFrame();
    double secondsOf(int64_t pts) const
    {
        const AVRational tb = source.timeBase();
        return double(pts) * tb.num / tb.den;
    }
    int64_t streamTimeOf(double seconds) const
    {
        const AVRational tb = source.timeBase();
        return int64_t(std::floor(seconds * tb.den / tb.num + 0.5));
    }
    void adaptSkipping(double lateness);
    // Decoding starts again at the key frame before the picture shown at the
    // time, leaving nothing out: the pictures are the movie's own, whatever came before.
    void restartAt(double time);
    // Whether the display has passed this picture (counted as dropped).
    bool passed(double itemTime, bool backward);
    // Converts and queues one frame; false when the job changed meanwhile.
    bool deliver(const Job& j, uint64_t gen, const AVFrame* frame, double itemTime, bool backward);
    bool queuePicture(uint64_t gen, double itemTime, QImage image, bool backward);
    // How many pictures may wait ahead of the display (the mutex held).
    size_t queueLimit(bool backward, qsizetype pictureBytes) const;
    // Serves the start of a backward pass from the pictures kept while the span
    // played forward; the source time below them, or none when they do not fit.
    std::optional<double> backwardFromKept(const Job& j, uint64_t gen, double cursor);
    // Decodes up to the picture shown at the time and keeps it with the next
    // one for a forward span from there.
    void prepareForward(uint64_t gen, double time);
    // Jumps ahead when far behind the display; true when it did.
    bool catchUp(const Job& j, double frameTime);
    void forward(const Job& j, uint64_t gen);
    void backward(const Job& j, uint64_t gen);
};

bool MoviePictureDecoder::Impl::openFor(const Job& j)
{
    if (!j.asset)
        return false;
    if (sourceOpen && openPath == j.asset->path())
        return true;
    sourceOpen = false;
    ahead.clear();
    lastTime = -1e300;
    const auto track = j.asset->firstTrack(MediaType::Video);
    std::string error;
    if (!track || j.asset->hasProtectedContent() || !source.open(j.asset->path(), track->trackIndex, threads, &error))
        return false;
    openPath = j.asset->path();
    sourceOpen = true;
    const AVRational rate =
        source.stream()->avg_frame_rate.num > 0 ? source.stream()->avg_frame_rate : source.stream()->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        owner->frameDuration_.store(double(rate.den) / rate.num);
    return true;
}

std::optional<DecodedFrame> MoviePictureDecoder::Impl::nextFrame()
{
    if (!ahead.empty()) {
        auto f = std::move(ahead.front());
        ahead.pop_front();
        return f;
    }
    for (;;) {
        ff::FramePtr frame = ff::makeFrame();
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = source.next(frame.get());
        owner->busyMicros_ +=
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        if (r != ff::DecodingSource::Result::Frame)
            return std::nullopt;
        const int64_t pts = ff::DecodingSource::presentationTime(frame.get());
        if (pts == AV_NOPTS_VALUE)
            continue;
        const double t = secondsOf(pts);
        lastTime = t;
        ++owner->decoded_;
        const AVCodecContext* codec = source.codec();
        if (codec->skip_loop_filter != AVDISCARD_DEFAULT || codec->skip_frame != AVDISCARD_DEFAULT) {
            degraded = true;
            exactRun = 0;
        } else if (++exactRun > kExactBeforeKey && frame->key_frame) {
            degraded = false; // decoded in full, threads and reordering included
        }
        return DecodedFrame{std::move(frame), t};
    }
}

void MoviePictureDecoder::Impl::adaptSkipping(double lateness)
{
    // Behind the display the loop filter is skipped; far behind (a quarter of a
    // second, picture after picture) also the pictures no other picture refers
    // to. Both come back once caught up.
    const bool late = lateness > 0;
    lateRun = late ? std::min(lateRun + 1, 100) : std::max(lateRun - 1, 0);
    farRun = lateness > kFarBehind ? std::min(farRun + 1, 100) : std::max(farRun - 1, 0);
    AVCodecContext* codec = source.codec();
    codec->skip_loop_filter = lateRun > 0 ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    codec->skip_frame = farRun > 8 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void MoviePictureDecoder::Impl::restartAt(double time)
{
    ahead.clear();
    kept.clear();
    lastTime = -1e300;
    lateRun = 0;
    farRun = 0;
    degraded = false;
    exactRun = kExactBeforeKey + 1;
    source.codec()->skip_loop_filter = AVDISCARD_DEFAULT;
    source.codec()->skip_frame = AVDISCARD_DEFAULT;
    ++owner->seeks_;
    source.seekForPresentation(streamTimeOf(time));
}

bool MoviePictureDecoder::Impl::passed(double itemTime, bool backward)
{
    const double position = owner->displayPosition_.load();
    const double duration = owner->frameDuration_.load();
    // Passed already: forward its showing time has ended, backward the display is below it.
    const bool late = backward ? itemTime > position + kEpsilon : itemTime + duration <= position + kEpsilon;
    adaptSkipping(late ? (backward ? itemTime - position : position - itemTime - duration) + kEpsilon : 0.0);
    if (late)
        ++owner->droppedLate_;
    return late;
}

bool MoviePictureDecoder::Impl::deliver(const Job& j, uint64_t gen, const AVFrame* frame, double itemTime,
                                        bool backward)
{
    // A job left for another must not judge its pictures by the new job's position.
    if (stale(gen))
        return false;
    if (passed(itemTime, backward)) {
        kept.clear(); // a gap
        return !stale(gen);
    }
    const auto t0 = std::chrono::steady_clock::now();
    QSize size = j.turned ? QSize(frame->height, frame->width) : QSize(frame->width, frame->height);
    if (!j.size.isEmpty())
        size = size.scaled(j.size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image = converter.toImage(frame, j.turned ? size.transposed() : size);
    if (!image.isNull()) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
        if (j.turned)
            image = image.transformed(QTransform().rotate(90)); // a quarter turn clockwise on the screen
        if (j.mirrored)
            image = std::move(image).mirrored(true, false);
    }
    owner->busyMicros_ +=
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    if (image.isNull())
        return !stale(gen);
    if (owner->keepForBackward_.load() && !backward) {
        // Shared, not copied: the last group of the span, for the backward pass.
        const double time = j.spanStart + itemTime;
        if (!kept.empty() && time - kept.back().time > owner->frameDuration_.load() * 1.5)
            kept.clear(); // not the next picture
        kept.push_back({time, image});
        if (kept.size() > kBackwardGroup)
            kept.pop_front();
    }
    return queuePicture(gen, itemTime, std::move(image), backward);
}

size_t MoviePictureDecoder::Impl::queueLimit(bool backward, qsizetype pictureBytes) const
{
    if (backward)
        return kBackwardGroup;
    // Playing, the pictures made ahead while paused are used up down to the usual few.
    if (!owner->paused_.load())
        return kForwardAhead;
    if (std::chrono::steady_clock::now() < primeAt)
        return 1;
    const size_t primed =
        std::min({kPrimeMost, size_t(std::ceil(kPrimeSeconds / owner->frameDuration_.load() - kEpsilon)),
                  size_t(kPrimeBytes / std::max<qsizetype>(pictureBytes, 1))});
    return std::max<size_t>(primed, 1);
}

bool MoviePictureDecoder::Impl::queuePicture(uint64_t gen, double itemTime, QImage image, bool backward)
{
    {
        std::unique_lock lock(mutex);
        const qsizetype bytes = image.sizeInBytes();
        for (;;) {
            if (quit || gen != generation)
                return false;
            if (queue.size() < queueLimit(backward, bytes))
                break;
            // Paused before the priming time: woken then, or by a new job, playing or a taken picture.
            if (!backward && owner->paused_.load() && std::chrono::steady_clock::now() < primeAt)
                changed.wait_until(lock, primeAt);
            else
                changed.wait(lock);
        }
        queue.push_back({itemTime, std::move(image)});
    }
    if (wake)
        wake();
    return true;
}

bool MoviePictureDecoder::Impl::catchUp(const Job& j, double frameTime)
{
    // Far behind the display, decoding on only makes more late pictures: the
    // decoder jumps to the key frame before a point a little ahead of it.
    const double position = owner->displayPosition_.load();
    if (position - (frameTime - j.spanStart) < kCatchUp)
        return false;
    AVStream* stream = source.stream();
    const int index =
        av_index_search_timestamp(stream, streamTimeOf(j.spanStart + position + kCatchUpLead), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = index >= 0 ? avformat_index_get_entry(stream, index) : nullptr;
    if (!key)
        return false;
    const double keyTime = secondsOf(key->timestamp);
    const double duration = owner->frameDuration_.load();
    if (keyTime <= frameTime + duration)
        return false;
    owner->droppedLate_ += int64_t((keyTime - frameTime) / duration);
    ahead.clear();
    ++owner->seeks_;
    source.seek(key->timestamp);
    return true;
}

namespace {

bool sameSpanAndLook(const MoviePictureDecoder::Job& a, const MoviePictureDecoder::Job& b)
{
    return a.asset && b.asset && a.asset->path() == b.asset->path() && a.spanStart == b.spanStart &&
        a.spanLength == b.spanLength && a.size == b.size && a.mirrored == b.mirrored && a.turned == b.turned;
}

} // namespace

std::optional<double> MoviePictureDecoder::Impl::backwardFromKept(const Job& j, uint64_t gen, double cursor)
{
    std::deque<KeptPicture> pictures;
    std::swap(pictures, kept);
    const double duration = owner->frameDuration_.load();
    // Of use when the newest one is the picture shown where the pass starts.
    if (pictures.empty() || !sameSpanAndLook(keptFor, j) || pictures.back().time > cursor + kEpsilon ||
        cursor >= pictures.back().time + duration - kEpsilon)
        return std::nullopt;
    std::optional<double> lowest;
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        if (it->time + duration <= j.spanStart + kEpsilon)
            break; // shows before the span
        lowest = it->time;
        if (passed(it->time - j.spanStart, true))
            continue;
        if (!queuePicture(gen, it->time - j.spanStart, std::move(it->image), true))
            return std::nullopt;
    }
    return lowest;
}

void MoviePictureDecoder::Impl::prepareForward(uint64_t gen, double time)
{
    restartAt(time);
    std::optional<DecodedFrame> shown;
    while (!stale(gen)) {
        auto f = nextFrame();
        if (f && f->time <= time + kEpsilon) {
            shown = std::move(f);
            continue;
        }
        if (shown)
            ahead.push_back(std::move(*shown));
        if (f)
            ahead.push_back(std::move(*f));
        return;
    }
}

void MoviePictureDecoder::Impl::forward(const Job& j, uint64_t gen)
{
    const double target = j.spanStart + j.from;
    const double end = j.spanStart + j.spanLength;
    if (!sameSpanAndLook(keptFor, j))
        kept.clear();
    keptFor = j;
    // Decoding on is cheaper than seeking when the target lies a little after the
    // last frame, or among the frames kept for the next span.
    const double nextTime = !ahead.empty() ? ahead.back().time : lastTime;
    const bool decodeOn = nextTime > -1e299 &&
        (!ahead.empty() ? ahead.front().time <= target + kEpsilon : lastTime < target) &&
        target - nextTime < kContinueWithin;
    if (!decodeOn)
        restartAt(target);
    std::optional<DecodedFrame> pending; // the latest frame at or before the target
    std::optional<DecodedFrame> shown;   // the last frame delivered
    std::optional<DecodedFrame> f;       // the frame in hand
    double wanted = target;              // the target, until its picture is out
    // Left for a new job (a pause, a seek), the frames in hand stay for it, the
    // decoder standing after them; unless they were made leaving things out: the
    // new job's pictures must be the movie's own.
    struct Interrupted {
        Impl* impl;
        std::optional<DecodedFrame>* inHand[3];
        bool finished = false;
        ~Interrupted()
        {
            if (finished)
                return;
            if (impl->degraded) {
                impl->ahead.clear();
                impl->lastTime = -1e300;
                return;
            }
            std::deque<DecodedFrame> frames;
            for (auto* frame : inHand)
                if (*frame)
                    frames.push_back(std::move(**frame));
            std::move(impl->ahead.begin(), impl->ahead.end(), std::back_inserter(frames));
            impl->ahead = std::move(frames);
            if (impl->ahead.empty())
                impl->lastTime = -1e300;
        }
    } interrupted{this, {&shown, &pending, &f}};
    for (;;) {
        if (stale(gen))
            return;
        f = nextFrame();
        if (!f || f->time >= end - kEpsilon) {
            if (pending) {
                if (!deliver(j, gen, pending->frame.get(), pending->time - j.spanStart, false))
                    return;
                shown = std::move(pending);
                pending.reset();
            }
            if (f) {
                // The next span may start within the last picture or with the next one.
                if (shown)
                    ahead.push_back(std::move(*shown));
                ahead.push_back(std::move(*f));
            }
            interrupted.finished = true;
            return;
        }
        if (f->time <= wanted + kEpsilon) {
            pending = std::move(f);
            f.reset();
            // The frame that covers the target goes out at once, without waiting for the next one.
            if (pending->time + owner->frameDuration_.load() > wanted + kEpsilon) {
                if (!deliver(j, gen, pending->frame.get(), pending->time - j.spanStart, false))
                    return;
                shown = std::move(pending);
                pending.reset();
                wanted = -1e300;
            }
            continue;
        }
        if (catchUp(j, f->time)) {
            // The decoder stands at a key frame further on: nothing in hand leads there.
            shown.reset();
            pending.reset();
            f.reset();
            continue;
        }
        if (pending) {
            if (!deliver(j, gen, pending->frame.get(), pending->time - j.spanStart, false))
                return;
            pending.reset();
        }
        if (!deliver(j, gen, f->frame.get(), f->time - j.spanStart, false))
            return;
        shown = std::move(f);
        f.reset();
    }
}

void MoviePictureDecoder::Impl::backward(const Job& j, uint64_t gen)
{
    ahead.clear();
    // Frames at or before the cursor are wanted; the first one shown is the one at `from`.
    const double end = j.spanStart + j.spanLength;
    double cursor = std::min(j.spanStart + j.from, end - kEpsilon * 100);
    double previousLowest = 1e300;
    // Played forward just before, the span's last group is at hand already.
    if (const auto lowest = backwardFromKept(j, gen, cursor)) {
        if (*lowest <= j.spanStart + kEpsilon) {
            // While those show, the forward pass that usually follows is made ready.
            prepareForward(gen, j.spanStart);
            return;
        }
        previousLowest = *lowest;
        cursor = *lowest - owner->frameDuration_.load() * 0.5;
    }
    for (;;) {
        if (stale(gen))
            return;
        restartAt(cursor);
        std::deque<DecodedFrame> group;
        std::optional<DecodedFrame> next; // the first frame after the group
        for (;;) {
            auto f = nextFrame();
            if (!f)
                break;
            // Past the cursor, or at what the group before showed already.
            if (f->time > cursor + kEpsilon || f->time >= previousLowest - kEpsilon) {
                next = std::move(f);
                break;
            }
            group.push_back(std::move(*f));
            if (group.size() > kBackwardGroup)
                group.pop_front();
            if (stale(gen))
                return;
        }
        ahead.clear();
        lastTime = -1e300; // the decoder stands somewhere else than after the last shown picture
        if (group.empty())
            return;
        const double lowest = group.front().time;
        // Done once the picture shown at the span's start is out, or nothing lies before.
        const bool last = lowest <= j.spanStart + kEpsilon || lowest >= previousLowest;
        if (last) {
            // A forward pass from the span's start usually follows: it decodes on from
            // here, also when it comes while these pictures are still being handed out.
            auto first = std::find_if(group.rbegin(), group.rend(),
                                      [&](const DecodedFrame& f) { return f.time <= j.spanStart + kEpsilon; });
            if (first != group.rend()) {
                for (auto it = std::prev(first.base()); it != group.end(); ++it) {
                    ff::FramePtr copy = ff::makeFrame();
                    if (av_frame_ref(copy.get(), it->frame.get()) < 0) {
                        ahead.clear();
                        break;
                    }
                    ahead.push_back({std::move(copy), it->time});
                }
                if (next && !ahead.empty())
                    ahead.push_back(std::move(*next));
            }
        }
        for (auto it = group.rbegin(); it != group.rend(); ++it)
            if (!deliver(j, gen, it->frame.get(), it->time - j.spanStart, true))
                return;
        if (last)
            return;
        previousLowest = lowest;
        cursor = lowest - owner->frameDuration_.load() * 0.5;
    }
}

void MoviePictureDecoder::Impl::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return quit || active; });
        if (quit)
            return;
        const Job j = job;
        const uint64_t gen = generation;
        lock.unlock();
        if (openFor(j)) {
            owner->status_.store(Status::Ready);
            if (wake)
                wake();
            if (j.backward)
                backward(j, gen);
            else
                forward(j, gen);
        } else {
            owner->status_.store(Status::Failed);
            if (wake)
                wake();
        }
        lock.lock();
        if (gen == generation)
            active = false;
    }
}

MoviePictureDecoder::MoviePictureDecoder(std::function<void()> wake, int decoderThreads) : d(std::make_unique<Impl>())
{
    d->owner = this;
    d->wake = std::move(wake);
    d->threads = decoderThreads;
    d->thread = std::thread([this] { d->run(); });
}

MoviePictureDecoder::~MoviePictureDecoder()
{
    {
        std::lock_guard lock(d->mutex);
        d->quit = true;
    }
    d->changed.notify_all();
    d->thread.join();
}

void MoviePictureDecoder::start(const Job& job)
{
    {
        std::lock_guard lock(d->mutex);
        if (!d->job.asset || !job.asset || d->job.asset->path() != job.asset->path())
            status_.store(Status::Unknown);
        d->job = job;
        ++d->generation;
        d->active = true;
        d->queue.clear();
        d->backwardQueue = job.backward;
        d->primeAt = std::chrono::steady_clock::now() + kPrimeAfter;
        displayPosition_.store(job.from);
    }
    d->changed.notify_all();
}

void MoviePictureDecoder::setPaused(bool paused)
{
    {
        std::lock_guard lock(d->mutex);
        paused_.store(paused);
    }
    d->changed.notify_all();
}

void MoviePictureDecoder::stop()
{
    {
        std::lock_guard lock(d->mutex);
        ++d->generation;
        d->active = false;
        d->queue.clear();
    }
    d->changed.notify_all();
}

size_t MoviePictureDecoder::waitingPictures() const
{
    std::lock_guard lock(d->mutex);
    return d->queue.size();
}

std::optional<TimedPicture> MoviePictureDecoder::take(double position, int64_t* dropped)
{
    const double duration = frameDuration_.load();
    std::optional<TimedPicture> shown;
    {
        std::lock_guard lock(d->mutex);
        auto& q = d->queue;
        if (!d->backwardQueue) {
            // Passed pictures go; the front is shown once its time has come.
            while (!q.empty() && q.front().time + duration <= position + kEpsilon) {
                q.pop_front();
                if (dropped)
                    ++*dropped;
            }
            if (!q.empty() && q.front().time <= position + 0.002) {
                shown = std::move(q.front());
                q.pop_front();
            }
        } else {
            while (!q.empty() && q.front().time > position + kEpsilon) {
                q.pop_front();
                if (dropped)
                    ++*dropped;
            }
            if (!q.empty() && position < q.front().time + duration - kEpsilon) {
                shown = std::move(q.front());
                q.pop_front();
            }
        }
    }
    d->changed.notify_all();
    return shown;
}

} // namespace media

} // namespace orbalo
