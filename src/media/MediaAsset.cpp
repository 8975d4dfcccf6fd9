/*
 * Reads a movie file's header, tracks, protection marks and readable length once per asset, and
 * answers questions about them from the stored result. The getters call ensureLoaded, which runs
 * readFacts in the first thread to ask while others wait on the state's condition variable.
 * readFacts takes the result from a process-wide store when the file's identity is unchanged, and
 * otherwise runs AssetFacts::load. Once loaded is set the facts no longer change, so the getters
 * read them without the lock. Loading can also be started on a detached thread, with
 * waitForLoading and statusOfValueForKey to follow it.
 */
#include "media/MediaAsset.h"

#include "media/FFmpegSupport.h"
#include "media/KnownFiles.h"
#include "media/MovieIntegrity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orbalo {

namespace media {

namespace {

constexpr const char* kKeys[] = {"playable", "hasProtectedContent", "tracks", "duration"};

// Opening a damaged file must not hang the caller.
constexpr auto kLoadTimeLimit = std::chrono::seconds(30);
// Packets looked at for encryption marks.
constexpr int kPacketsCheckedForProtection = 32;

bool knownKey(const std::string& key)
{
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// Entries 2, 5 and 8 (u, v, w) are left out, since an affine transform has no place for them. In
// 16.16 fixed point 65536 becomes 1.0 and -65536 becomes -1.0.
AffineTransform transformFromMatrix(const int32_t* m)
{
    // The display matrix is stored row by row as {a, b, u, c, d, v, tx, ty, w}, with
    // a, b, c, d, tx, ty in 16.16 fixed point.
    AffineTransform t;
    t.a = m[0] / 65536.0;
    t.b = m[1] / 65536.0;
    t.c = m[3] / 65536.0;
    t.d = m[4] / 65536.0;
    t.tx = m[6] / 65536.0;
    t.ty = m[7] / 65536.0;
    if (t.a * t.d - t.b * t.c == 0)
        return AffineTransform::identity(); // a degenerate matrix shows nothing: ignore it
    return t;
}

// The translation brings the turned picture back to non-negative coordinates. For 90 degrees on
// 1920 x 1080, x' = 1080 - y and y' = x, so the corner (0, 0) lands on (1080, 0) and (1920, 1080)
// on (0, 1920).
AffineTransform transformFromRotation(long degreesClockwise, int width, int height)
{
    // The remainder of a negative number is negative in C++, hence the second step: -90 becomes
    // 270, and 450 becomes 90. Angles that are not quarter turns fall through to the identity.
    switch (((degreesClockwise % 360) + 360) % 360) {
    case 90: return AffineTransform{0, 1, -1, 0, double(height), 0};
    case 180: return AffineTransform{-1, 0, 0, -1, double(width), double(height)};
    case 270: return AffineTransform{0, -1, 1, 0, 0, double(width)};
    default: return AffineTransform::identity();
    }
}

// Encrypted tracks carry one of these tags in place of the codec's usual one, so the header alone
// can reveal them. MKTAG puts the first letter in the lowest byte, the same layout as codec_tag.
bool isEncryptionTag(uint32_t tag)
{
    return tag == MKTAG('e', 'n', 'c', 'v') || tag == MKTAG('e', 'n', 'c', 'a') || tag == MKTAG('d', 'r', 'm', 's') ||
        tag == MKTAG('d', 'r', 'm', 'i') || tag == MKTAG('p', '4', '0', '4');
}

std::optional<QDateTime> parseCreationTime(const char* text)
{
    if (!text)
        return std::nullopt;
    // "2018-01-28T16:00:00.000000Z": the fraction is dropped.
    QString s = QString::fromUtf8(text).left(19);
    // The 19 characters kept run up to the seconds. The second attempt accepts a space between
    // date and time by turning it into the T the pattern demands.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid())
        dt =
            QDateTime::fromString(s.replace(QLatin1Char(' '), QLatin1Char('T')), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid())
        return std::nullopt;
    // Parsing gives a local time. Changing the time spec keeps the clock reading, so 16:00:00
    // stays 16:00:00 and is merely labelled UTC.
    dt.setTimeSpec(Qt::UTC);
    return dt;
}

} // namespace

// What one reading of the file found.
struct AssetFacts {
    bool opened = false;
    bool playable = false;
    bool protectedContent = false;
    // Set only by keepReadablePart, when the data ends before the duration the header gives.
    bool damaged = false;
    MediaTime duration = MediaTime::zero();
    // The duration before keepReadablePart shortens it; equal to duration for a file that is not
    // cut short.
    MediaTime indexedDuration = MediaTime::zero();
    std::vector<AssetTrack> tracks;
    std::optional<QDateTime> creationDate;
    std::string error;

    // False when the reading was cut short by its time limit.
    bool load(const std::string& path);
    // A file cut short: the duration and the tracks end where its data ends.
    void keepReadablePart(AVFormatContext* fmt);
};

namespace {

// The facts of files read before: every asset of a movie (the opening's, the
// sound extraction's, the export's) reads it, its first picture decoded
// included, once while the file stays the same.
KnownFiles<AssetFacts>& knownFacts()
{
    // Shared by all assets of the process and limited to 64 files; its construction on first use
    // is thread-safe.
    static KnownFiles<AssetFacts> known(64);
    return known;
}

// The identity is taken before the reading and again after it, so facts mixed from two states of a
// file are not stored. Files that could not be opened and readings stopped by the time limit are
// not stored either, which lets a later asset try again. Without an identity the store is neither
// asked nor filled.
AssetFacts readFacts(const std::string& path)
{
    const auto before = fileIdentity(path);
    AssetFacts facts;
    // The facts are copied inside the callback because the stored value is protected by the
    // store's lock only while the callback runs.
    if (before && knownFacts().use(path, *before, [&](const AssetFacts& known) {
            facts = known;
            return true;
        }))
        return facts;
    const bool whole = facts.load(path);
    // Kept only when the file did not change while it was read.
    if (whole && facts.opened && before && fileIdentity(path) == before)
        knownFacts().keep(path, *before, facts);
    return facts;
}

} // namespace

struct MediaAsset::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    // Goes from false to true once and never back; reading facts without the lock depends on this.
    bool loaded = false;
    bool loading = false;
    int asyncRunning = 0; // loads started by loadValuesAsynchronouslyForKeys and not ended
    AssetFacts facts;
};

void AssetFacts::keepReadablePart(AVFormatContext* fmt)
{
    std::vector<int> streams;
    for (const auto& t : tracks)
        streams.push_back(t.trackIndex);
    const auto end = ff::readableEnd(fmt, streams);
    // With no known end, or one at or past the duration, everything stays as the header says.
    if (!end || *end >= duration)
        return;
    damaged = true;
    duration = *end;
    for (auto& t : tracks) {
        if (t.timeRange.end() <= *end)
            continue;
        // The track's own timescale is kept where it has one. With data ending at 40 s, a track
        // starting at 2 s gets 38 s, and one starting at 50 s gets 0 rather than a negative
        // length.
        const int32_t scale = t.timeRange.duration.isValid() ? t.timeRange.duration.timescale : end->timescale;
        t.timeRange.duration =
            MediaTime::withSeconds(std::max(0.0, end->seconds() - t.timeRange.start.seconds()), scale);
    }
}

bool AssetFacts::load(const std::string& path)
{
    // Declared before the format context and so destroyed after it, because the context is opened
    // with a pointer to it. One deadline covers the whole reading, not each step.
    ff::Interrupter interrupter;
    interrupter.deadline = std::chrono::steady_clock::now() + kLoadTimeLimit;
    std::string err;
    ff::FormatContextPtr fmt = ff::openInput(path, &err, &interrupter);
    // A failure after the deadline counts as caused by it, so the result is used for this asset
    // but not kept for others.
    const auto cutShort = [&] { return std::chrono::steady_clock::now() >= interrupter.deadline; };
    if (!fmt) {
        error = err;
        return !cutShort();
    }
    opened = true;
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        duration = MediaTime(fmt->duration, AV_TIME_BASE);

    bool decodable = false;
    // trackIndex is the stream's index in the file, not the position in tracks: with a timecode
    // stream at 0 and a video stream at 1, tracks[0] has trackIndex 1. Streams skipped here leave
    // such gaps.
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* st = fmt->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO)
            continue; // timecode, sensor data, subtitles
        if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue; // cover art
        AssetTrack t;
        t.trackIndex = static_cast<int>(i);
        t.mediaType = par->codec_type == AVMEDIA_TYPE_VIDEO ? MediaType::Video : MediaType::Audio;
        t.codecName = avcodec_get_name(par->codec_id);
        int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        // A stream without its own duration takes the container's, converted to its time base: 10
        // s is 10000000 in AV_TIME_BASE units and 900000 at 1/90000. A positive duration.value
        // also guarantees that fmt->duration was set.
        int64_t dur = st->duration != AV_NOPTS_VALUE
            ? st->duration
            : (duration.value > 0 ? av_rescale_q(fmt->duration, AV_TIME_BASE_Q, st->time_base) : 0);
        t.timeRange = {ff::toMediaTime(start, st->time_base),
                       ff::toMediaTime(std::max<int64_t>(dur, 0), st->time_base)};
        if (t.mediaType == MediaType::Video) {
            if (par->width <= 0 || par->height <= 0)
                continue;
            t.naturalSize = QSize(par->width, par->height);
            size_t size = 0;
            const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
            // Nine 32-bit values must be present before the matrix is read. The rotate tag counts
            // only when there is no such matrix, and naturalSize stays the size before any turn.
            if (matrix && size >= 9 * sizeof(int32_t)) {
                t.preferredTransform = transformFromMatrix(reinterpret_cast<const int32_t*>(matrix));
            } else if (const AVDictionaryEntry* rotate = av_dict_get(st->metadata, "rotate", nullptr, 0)) {
                t.preferredTransform =
                    transformFromRotation(std::strtol(rotate->value, nullptr, 10), par->width, par->height);
            }
            AVRational rate =
                st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
            if (rate.num > 0 && rate.den > 0)
                t.nominalFrameRate = static_cast<float>(av_q2d(rate));
            t.frameCount = st->nb_frames > 0 ? st->nb_frames : 0;
        } else {
            t.sampleRate = par->sample_rate;
            t.channelCount = par->ch_layout.nb_channels;
            if (t.sampleRate <= 0 || t.channelCount <= 0)
                continue;
        }
        // One protected track marks the whole asset, while one track with a decoder is enough to
        // make it decodable.
        if (isEncryptionTag(par->codec_tag) || av_stream_get_side_data(st, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr))
            protectedContent = true;
        if (avcodec_find_decoder(par->codec_id))
            decodable = true;
        tracks.push_back(std::move(t));
    }
    if (duration.value == 0) {
        // Containers without an overall duration: the longest track.
        for (const auto& t : tracks)
            if (t.timeRange.end() > duration)
                duration = t.timeRange.end();
    }

    // Encrypted samples carry their encryption data with every packet.
    if (!protectedContent && !tracks.empty()) {
        ff::PacketPtr pkt = ff::makePacket();
        // The packets come in file order from any stream. The mark is noted before the unref,
        // which frees the side data, and the unref comes before the break so that no packet keeps
        // its data.
        for (int n = 0; n < kPacketsCheckedForProtection && av_read_frame(fmt.get(), pkt.get()) >= 0; ++n) {
            bool marked = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr;
            av_packet_unref(pkt.get());
            if (marked) {
                protectedContent = true;
                break;
            }
        }
    }

    creationDate = parseCreationTime(av_dict_get(fmt->metadata, "creation_time", nullptr, 0)
                                         ? av_dict_get(fmt->metadata, "creation_time", nullptr, 0)->value
                                         : nullptr);
    playable = decodable && !tracks.empty();
    if (!playable && error.empty())
        error = tracks.empty() ? "no sound or picture track in " + path : "no decoder for the tracks of " + path;
    // Must be saved before keepReadablePart, which may lower duration.
    indexedDuration = duration;
    if (!playable || protectedContent)
        return true;
    // What the header promises must be there: the first picture, and the data of the samples.
    const auto video =
        std::find_if(tracks.begin(), tracks.end(), [](const AssetTrack& t) { return t.mediaType == MediaType::Video; });
    // A file with sound only passes without this check.
    if (video != tracks.end() && !ff::firstPictureDecodes(fmt.get(), video->trackIndex)) {
        playable = false;
        error = "the first picture of " + path + " cannot be decoded";
        return !cutShort();
    }
    keepReadablePart(fmt.get());
    return !cutShort();
}

std::shared_ptr<MediaAsset> MediaAsset::assetWithPath(const std::string& path)
{
    return std::shared_ptr<MediaAsset>(new MediaAsset(path));
}

// The calling thread reads the first file itself and the others get a thread each, so a single
// path starts none. The result has the order of the paths. A path given twice may be read twice,
// since the store helps only after a reading has ended.
std::vector<std::shared_ptr<MediaAsset>> MediaAsset::readAll(const std::vector<std::string>& paths)
{
    std::vector<std::shared_ptr<MediaAsset>> assets;
    for (const auto& path : paths)
        assets.push_back(assetWithPath(path));
    std::vector<std::thread> readers;
    for (size_t i = 1; i < assets.size(); ++i)
        readers.emplace_back([asset = assets[i]] { asset->ensureLoaded(); });
    if (!assets.empty())
        assets.front()->ensureLoaded();
    for (auto& reader : readers)
        reader.join();
    return assets;
}

MediaAsset::MediaAsset(std::string path) : path_(std::move(path)), state_(std::make_shared<State>())
{
}

MediaAsset::~MediaAsset() = default;

// A failed reading also sets loaded, with the reason in facts.error, so an asset never reads its
// file a second time.
void MediaAsset::ensureLoaded() const
{
    std::unique_lock lock(state_->mutex);
    // Sleeps while another thread reads. Setting loading before the lock is released is what keeps
    // a second reader out.
    state_->changed.wait(lock, [&] { return state_->loaded || !state_->loading; });
    if (state_->loaded)
        return;
    state_->loading = true;
    lock.unlock();
    // The facts are filled without the lock; nobody reads them until loaded is set.
    AssetFacts facts = readFacts(path_);
    lock.lock();
    state_->facts = std::move(facts);
    state_->loaded = true;
    state_->loading = false;
    state_->changed.notify_all();
}

bool MediaAsset::isPlayable() const
{
    ensureLoaded();
    return state_->facts.playable;
}

bool MediaAsset::hasProtectedContent() const
{
    ensureLoaded();
    return state_->facts.protectedContent;
}

double MediaAsset::duration() const
{
    return durationTime().seconds();
}

MediaTime MediaAsset::durationTime() const
{
    ensureLoaded();
    return state_->facts.duration;
}

bool MediaAsset::isDamaged() const
{
    ensureLoaded();
    return state_->facts.damaged;
}

MediaTime MediaAsset::indexedDuration() const
{
    ensureLoaded();
    return state_->facts.indexedDuration;
}

std::vector<AssetTrack> MediaAsset::tracksWithMediaType(MediaType type) const
{
    ensureLoaded();
    std::vector<AssetTrack> out;
    for (const auto& t : state_->facts.tracks)
        if (t.mediaType == type)
            out.push_back(t);
    return out;
}

std::optional<AssetTrack> MediaAsset::firstTrack(MediaType type) const
{
    ensureLoaded();
    for (const auto& t : state_->facts.tracks)
        if (t.mediaType == type)
            return t;
    return std::nullopt;
}

std::optional<QDateTime> MediaAsset::creationDate() const
{
    ensureLoaded();
    return state_->facts.creationDate;
}

std::string MediaAsset::errorString() const
{
    ensureLoaded();
    return state_->facts.error;
}

// The asset must be owned by a shared_ptr, as assetWithPath arranges; self then keeps it alive
// until the detached thread ends. The handler runs on that thread, without the lock.
void MediaAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys,
                                                 std::function<void()> completionHandler)
{
    (void)keys; // every key comes from the same reading of the file
    auto self = shared_from_this();
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the thread starts, so a waitForLoading called right afterwards cannot
        // miss this load.
        ++state_->asyncRunning;
    }
    std::thread([self, handler = std::move(completionHandler)] {
        self->ensureLoaded();
        // The count still includes this load while the handler runs: waitForLoading returns only
        // after the handler has finished, and the handler itself must not call it.
        if (handler)
            handler();
        std::lock_guard lock(self->state_->mutex);
        --self->state_->asyncRunning;
        self->state_->changed.notify_all();
    }).detach();
}

// Returns at once when nothing was started; it does not begin a load.
void MediaAsset::waitForLoading() const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->asyncRunning == 0 && !state_->loading; });
}

// Never starts or waits for a load: the status is Unknown until a thread has begun reading. Failed
// means an unknown key or a file that could not be opened; one that opened but is not playable
// still gives Loaded.
KeyValueStatus MediaAsset::statusOfValueForKey(const std::string& key, std::string* error) const
{
    if (!knownKey(key)) {
        if (error)
            *error = "unknown key \"" + key + "\"";
        return KeyValueStatus::Failed;
    }
    std::lock_guard lock(state_->mutex);
    if (state_->loading)
        return KeyValueStatus::Loading;
    if (!state_->loaded)
        return KeyValueStatus::Unknown;
    if (!state_->facts.opened) {
        if (error)
            *error = state_->facts.error;
        return KeyValueStatus::Failed;
    }
    return KeyValueStatus::Loaded;
}

} // namespace media

} // namespace orbalo
