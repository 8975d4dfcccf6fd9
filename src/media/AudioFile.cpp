/*
 * Opens a sound file of a supported type and delivers its samples as interleaved PCM in a format
 * the caller picks. Data goes from the decoding source through a resampler into a byte buffer,
 * from which read copies; refill fills that buffer again when it runs empty. Changing the client
 * format or seeking empties the buffer and builds a new resampler, since old samples would no
 * longer fit. After a seek, surplus frames before the wanted one are counted in skipFrames and
 * dropped.
 */
#include "media/AudioFile.h"

#include "media/DecodingSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orbalo {

namespace media {

namespace {

// Compares FFmpeg's demuxer names. The MP4 demuxer lists several names in one string, so that one
// is searched for instead of compared whole. A file of this family without a brand entry is
// accepted.
bool supportedContainer(const AVFormatContext* fmt)
{
    const std::string name = fmt->iformat->name;
    if (name == "wav" || name == "aiff" || name == "caf" || name == "mp3" || name == "flac" || name == "w64")
        return true;
    if (name.find("mp4") != std::string::npos) {
        // The ISO family shares the demuxer with QuickTime movies; tell them apart by brand.
        const AVDictionaryEntry* brand = av_dict_get(fmt->metadata, "major_brand", nullptr, 0);
        return !brand || std::strncmp(brand->value, "qt", 2) != 0;
    }
    return false;
}

// The prefix test takes in the whole PCM family, A-law and mu-law included, although isLinearPcm
// does not count those two as linear.
bool supportedCodec(AVCodecID id)
{
    if (id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_ALAC || id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_FLAC)
        return true;
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && std::strncmp(d->name, "pcm_", 4) == 0;
}

bool isLinearPcm(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && std::strncmp(d->name, "pcm_", 4) == 0 && id != AV_CODEC_ID_PCM_ALAW && id != AV_CODEC_ID_PCM_MULAW;
}

} // namespace

struct AudioFile::Impl {
    std::string path;
    ff::DecodingSource source;
    PcmDescription file;
    PcmDescription client;
    int64_t lengthFrames = 0;

    ff::SwrPtr swr;
    ff::FramePtr frame = ff::makeFrame();
    std::vector<uint8_t> pending; // converted client frames not handed out yet
    // Byte offset of the first unread frame in pending, a multiple of the client's bytes per
    // frame. When it equals the buffer's size, nothing is left to hand out.
    size_t pendingAt = 0;
    bool ended = false;
    bool failed = false;
    int64_t skipFrames = 0; // client frames to drop after a seek

    bool makeConverter();
    bool refill();
};

AudioFile::AudioFile() : impl_(std::make_unique<Impl>())
{
}
AudioFile::~AudioFile() = default;

// Builds the resampler from the decoder's format to the current client format. The one it replaces
// is discarded together with the samples it still held.
bool AudioFile::Impl::makeConverter()
{
    AVCodecContext* c = source.codec();
    AVChannelLayout out = ff::defaultLayout(client.channelCount);
    swr =
        ff::makeResampler(c->ch_layout, c->sample_fmt, c->sample_rate, out,
                          client.format == PcmFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT, client.sampleRate);
    av_channel_layout_uninit(&out);
    return swr != nullptr;
}

// Opens the file twice: a probe picks the stream and checks container and codec, then the decoding
// source opens that stream for reading. The probe must live on to the end, because par points into
// it and its duration is a fallback for the length.
std::unique_ptr<AudioFile> AudioFile::openForReading(const std::string& path, std::string* error)
{
    ff::initialize();
    std::string err;
    ff::FormatContextPtr probe = ff::openInput(path, &err);
    if (!probe) {
        if (error)
            *error = err;
        return nullptr;
    }
    int index = av_find_best_stream(probe.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        if (error)
            *error = "no sound in " + path;
        return nullptr;
    }
    const AVCodecParameters* par = probe->streams[index]->codecpar;
    if (!supportedContainer(probe.get()) || !supportedCodec(par->codec_id)) {
        if (error)
            *error = "not a sound file type that is read directly: " + path;
        return nullptr;
    }
    std::unique_ptr<AudioFile> f(new AudioFile());
    Impl& d = *f->impl_;
    d.path = path;
    if (!d.source.open(path, index, 1, &err)) {
        if (error)
            *error = err;
        return nullptr;
    }
    const AVStream* st = d.source.stream();
    AVCodecContext* c = d.source.codec();
    d.file.sampleRate = c->sample_rate;
    d.file.channelCount = c->ch_layout.nb_channels;
    d.file.isLinearPcm = isLinearPcm(par->codec_id);
    d.file.bitsPerSample = d.file.isLinearPcm ? av_get_bits_per_sample(par->codec_id) : 0;
    // Only 16-bit linear PCM is described as Int16. A 24-bit file reports 24 bits and Float32, and
    // a compressed one 0 bits and Float32.
    d.file.format = d.file.isLinearPcm && d.file.bitsPerSample == 16 ? PcmFormat::Int16 : PcmFormat::Float32;
    if (d.file.sampleRate <= 0 || d.file.channelCount <= 0) {
        if (error)
            *error = "no usable sound format in " + path;
        return nullptr;
    }
    // The stream's own duration is preferred, then the container's, which is in microseconds.
    // 10000 ticks of 1/1000 s at 44100 Hz are 441000 frames; with neither duration the length
    // stays 0.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        d.lengthFrames = av_rescale_q(st->duration, st->time_base, AVRational{1, d.file.sampleRate});
    else if (probe->duration != AV_NOPTS_VALUE && probe->duration > 0)
        d.lengthFrames = av_rescale_q(probe->duration, AV_TIME_BASE_Q, AVRational{1, d.file.sampleRate});
    d.client = d.file;
    d.client.format = PcmFormat::Int16;
    if (!d.makeConverter()) {
        if (error)
            *error = "cannot convert the sound of " + path;
        return nullptr;
    }
    return f;
}

PcmDescription AudioFile::fileFormat() const
{
    return impl_->file;
}

int64_t AudioFile::fileLengthFrames() const
{
    return impl_->lengthFrames;
}

// Frames converted but not yet read are dropped, because their bytes are in the old format. If no
// resampler can be built, the old format and a resampler for it are put back. More than 8 channels
// are refused too.
bool AudioFile::setClientFormat(const PcmDescription& client)
{
    if (client.sampleRate <= 0 || client.channelCount <= 0 || client.channelCount > 8)
        return false;
    PcmDescription old = impl_->client;
    impl_->client = client;
    impl_->client.isLinearPcm = true;
    impl_->client.bitsPerSample = client.format == PcmFormat::Int16 ? 16 : 32;
    impl_->pending.clear();
    impl_->pendingAt = 0;
    if (!impl_->makeConverter()) {
        impl_->client = old;
        impl_->makeConverter();
        return false;
    }
    return true;
}

PcmDescription AudioFile::clientFormat() const
{
    return impl_->client;
}

// Converts decoded frames until at least one client frame is ready; true means that pendingAt lies
// before the end of pending. False means the end or an error, told apart by failed.
bool AudioFile::Impl::refill()
{
    pending.clear();
    pendingAt = 0;
    const int bpf = client.bytesPerFrame();
    for (;;) {
        if (ended)
            return false;
        auto r = source.next(frame.get());
        // Left null with a count of 0 at the end of the file, which makes swr_convert give out the
        // samples it has held back.
        const uint8_t** in = nullptr;
        int inCount = 0;
        if (r == ff::DecodingSource::Result::Error) {
            failed = true;
            return false;
        }
        if (r == ff::DecodingSource::Result::End) {
            ended = true; // drain what the converter holds
        } else {
            in = const_cast<const uint8_t**>(frame->extended_data);
            inCount = frame->nb_samples;
        }
        // This is an upper bound on the output, so the buffer is sized for it first and shrunk to
        // the n frames really written.
        int outMax = swr_get_out_samples(swr.get(), inCount);
        if (outMax <= 0)
            continue;
        pending.resize(static_cast<size_t>(outMax) * bpf);
        uint8_t* out[1] = {pending.data()};
        int n = swr_convert(swr.get(), out, outMax, in, inCount);
        if (n < 0) {
            failed = true;
            return false;
        }
        pending.resize(static_cast<size_t>(n) * bpf);
        // After a seek: drop what lies before the frame asked for.
        if (skipFrames > 0 && n > 0) {
            // The surplus may span several blocks. With 1500 frames to skip and blocks of 1024,
            // the first is dropped whole and leaves 476, and the second is then read from its
            // frame 476.
            int64_t drop = std::min<int64_t>(skipFrames, n);
            skipFrames -= drop;
            pendingAt = static_cast<size_t>(drop) * bpf;
        }
        if (pendingAt < pending.size())
            return true;
        pending.clear();
        pendingAt = 0;
    }
}

// Copies from pending and refills it as needed, so one call may span many decoded frames. Fewer
// than maxFrames come back at the end or on an error; -1 is returned only if the error came before
// any frame was copied.
int64_t AudioFile::read(void* buffer, int64_t maxFrames)
{
    Impl& d = *impl_;
    if (maxFrames <= 0 || !buffer)
        return 0;
    const int bpf = d.client.bytesPerFrame();
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < maxFrames) {
        if (d.pendingAt >= d.pending.size() && !d.refill()) {
            if (d.failed && done == 0)
                return -1;
            break;
        }
        int64_t available = static_cast<int64_t>(d.pending.size() - d.pendingAt) / bpf;
        int64_t n = std::min(available, maxFrames - done);
        std::memcpy(out + done * bpf, d.pending.data() + d.pendingAt, static_cast<size_t>(n * bpf));
        d.pendingAt += static_cast<size_t>(n * bpf);
        done += n;
    }
    return done;
}

// Seeks in the source, decodes one frame to learn where it landed, and sets the rest of the
// distance to be skipped. The index counts client frames: 96000 at 48000 Hz is file frame 88200 at
// 44100 Hz.
bool AudioFile::seekToFrame(int64_t frame)
{
    Impl& d = *impl_;
    if (frame < 0)
        return false;
    // Key to the file's own sample clock; decoding starts at or before the frame and the
    // surplus is dropped.
    const int64_t fileFrame = av_rescale(frame, d.file.sampleRate, d.client.sampleRate);
    const AVRational tb = d.source.timeBase();
    const int64_t ts = av_rescale_q(fileFrame, AVRational{1, d.file.sampleRate}, tb);
    if (!d.source.seek(ts))
        return false;
    d.ended = false;
    d.failed = false;
    d.pending.clear();
    d.pendingAt = 0;
    // A new resampler keeps samples held from before the seek out of the new position.
    if (!d.makeConverter())
        return false;
    // Find where decoding resumes: the first frame's time.
    auto r = d.source.next(d.frame.get());
    if (r != ff::DecodingSource::Result::Frame) {
        // Landing at the end counts as success, and reads after it return 0.
        d.ended = r == ff::DecodingSource::Result::End;
        d.failed = !d.ended;
        return d.ended && frame >= 0;
    }
    int64_t pts = ff::DecodingSource::presentationTime(d.frame.get());
    int64_t startFile = pts != AV_NOPTS_VALUE ? av_rescale_q(pts, tb, AVRational{1, d.file.sampleRate}) : 0;
    int64_t startClient = av_rescale(startFile, d.client.sampleRate, d.file.sampleRate);
    if (startClient > frame)
        return false; // the file cannot go back that far
    // If decoding resumes at client frame 95000 and 96000 was asked for, 1000 frames are skipped.
    d.skipFrames = frame - startClient;
    // Convert the frame already decoded.
    const int bpf = d.client.bytesPerFrame();
    // This frame has already been taken from the source, so refill would start with the one after
    // it; it has to be converted here.
    int outMax = swr_get_out_samples(d.swr.get(), d.frame->nb_samples);
    d.pending.resize(static_cast<size_t>(std::max(outMax, 0)) * bpf);
    uint8_t* out[1] = {d.pending.data()};
    int n =
        swr_convert(d.swr.get(), out, outMax, const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
    if (n < 0)
        return false;
    d.pending.resize(static_cast<size_t>(n) * bpf);
    // Whatever this block cannot cover stays in skipFrames for refill: 1000 to skip and 400
    // converted leave 600, and pendingAt then stands at the end of the buffer.
    int64_t drop = std::min<int64_t>(d.skipFrames, n);
    d.skipFrames -= drop;
    d.pendingAt = static_cast<size_t>(drop) * bpf;
    return true;
}

} // namespace media

} // namespace orbalo
