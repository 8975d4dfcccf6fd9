/*
 * Encodes pictures and sound and writes them as a QuickTime movie, or sound alone as a WAV file.
 * Appended data is converted to the encoder's format, encoded and queued as packets per track; the
 * queues are then written out in alternating chunks of time. The inputs and the writer share one
 * state object and its mutex, so picture and sound can come from different threads. Inputs are
 * added first, then writing starts, data is appended, and the file is finished or cancelled; the
 * status decides which of these is accepted, and the first failure ends the writing.
 */
#include "media/MovieWriter.h"

#include "media/DecoderThreads.h"

#include "common/StageTimer.h"

#include "media/FFmpegSupport.h"
#include "media/FileSink.h"
#include "media/FrameConverter.h"
#include "media/PacketSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace media {

namespace {

// Sound and picture alternate in chunks of this length.
constexpr double kChunkSeconds = 0.5;
// Encoded data kept in memory per track while the other track lags; beyond it the
// data waits in a spool file.
constexpr size_t kQueueMemory = 32u * 1024u * 1024u;
// Samples per block for PCM output.
constexpr int kPcmBlock = 4096;
// x264 presets (bench/media, 1080p at 25 Mbit/s on two cores, CPU per frame including
// the colour conversion: ultrafast about 20 ms, superfast 40-52 ms, veryfast 52-80 ms). From about
// 0.15 bits per pixel up (the export's 25 Mbit/s at 1080p60 is 0.20, 14 Mbit/s at
// 1080p29.97 is 0.23) the presets measured the same quality (luma PSNR within 0.1 dB
// of each other, limited by the RGB round trip), so the faster "superfast" is used: it
// keeps CABAC, B-frames and the deblocking filter that "ultrafast" drops. Below that
// (2.25 Mbit/s at 720p is 0.08) the encoder's efficiency shows, and "veryfast" is used.
constexpr double kRichBitsPerPixel = 0.15;
constexpr const char* kRichPreset = "superfast";
constexpr const char* kLeanPreset = "veryfast";

const char* defaultPreset(const VideoInputSettings& s)
{
    // The inverse of a picture's duration: 1001/30000 s gives 29.97. addVideoInput() has refused a
    // zero duration before this is reached.
    const double fps = s.frameDuration.timescale / static_cast<double>(s.frameDuration.value);
    const double bitsPerPixel = static_cast<double>(s.averageBitRate) / (double(s.width) * s.height * fps);
    return bitsPerPixel >= kRichBitsPerPixel ? kRichPreset : kLeanPreset;
}

} // namespace

// State held jointly by the writer and its inputs, so it lives as long as the last of them. The
// methods here do not lock: the public calls take the mutex, which is not recursive, and then call
// down.
struct MovieWriter::Impl {
    std::mutex mutex;
    std::string path;
    bool ownsFile = true; // made by create(): removed again when unfinished
    FileType type = FileType::QuickTimeMovie;
    Status status = Status::Unknown;
    std::string error;
    // The system's error number behind the first failure, 0 when none is known.
    int systemError = 0;
    std::unique_ptr<ff::FileSink> sink;
    ff::OutputContextPtr output;
    MediaTime sessionStart = MediaTime::zero();
    // End, in seconds of file time, of the chunk being written. It only moves forward, in mux().
    double chunkEnd = kChunkSeconds;

    struct Track {
        AVStream* stream = nullptr;
        ff::CodecContextPtr encoder;
        // Encoded packets waiting until their chunk is due.
        std::unique_ptr<ff::PacketSpool> queue;
        bool finished = false; // encoder flushed, nothing more comes
    };
    std::unique_ptr<Track> video, audio;

    VideoInputSettings videoSettings;
    ff::FrameConverter converter;
    stage::Total convertTime, encodeVideoTime, encodeAudioTime, writeTime;
    ff::FramePtr videoFrame;
    // In ticks of the encoder's time base. INT64_MIN stands for no picture yet, so the first
    // picture passes the test for increasing times whatever its time is.
    int64_t lastVideoPts = INT64_MIN;

    AudioInputSettings audioSettings;
    // Made when the first sound arrives and made again when the incoming format changes; the three
    // fields after it remember which format it was made for.
    ff::SwrPtr swr;
    int swrRate = 0, swrChannels = 0;
    PcmFormat swrFormat = PcmFormat::Int16;
    // Converted samples waiting until they fill an encoder block. A plain pointer owned by this
    // object and freed in its destructor.
    AVAudioFifo* fifo = nullptr;
    ff::FramePtr audioFrame;
    // Samples handed to the encoder so far. As the sound's time base is one sample, this is also
    // the time stamp of the next block.
    int64_t audioSamples = 0;

    ff::PacketPtr packet = ff::makePacket();

    ~Impl()
    {
        if (fifo)
            av_audio_fifo_free(fifo);
        // The output's pb points into the sink, so the output has to go first.
        output.reset();
        sink.reset();
    }

    // Records the first failure; errnum is the system's cause when known (else
    // that of a failed write of the file, if any).
    bool fail(const std::string& message, int errnum = 0)
    {
        // Only the first failure is kept: later ones, and those after completion or cancelling,
        // leave the message alone. The result is false in each case, so that callers can return it
        // directly.
        if (status == Status::Writing || status == Status::Unknown) {
            status = Status::Failed;
            error = message;
            systemError = errnum ? errnum : (sink ? sink->systemError() : 0);
        }
        return false;
    }
    bool writing() const { return status == Status::Writing; }
    bool encode(Track& track, AVFrame* frame);
    bool mux();
    bool writeOne(Track& track);
    bool finishVideo();
    bool finishAudio();
    bool pushAudio(const uint8_t* const* data, int frames);
    bool encodeAudioBlocks(bool all);
    // One of image and yuv is the picture.
    bool appendVideo(const QImage* image, const YuvPicture* yuv, MediaTime pts);
    bool appendAudio(const void* data, int frames, PcmFormat format, int rate, int channels);
    void discardFile();
};

namespace {

// The front of one track: refuses data of the other kind, takes the mutex and hands the call on to
// the shared state.
class Input final : public MovieWriterInput {
public:
    Input(std::shared_ptr<MovieWriter::Impl> impl, MediaType type) : impl_(std::move(impl)), type_(type) { }
    MediaType mediaType() const override { return type_; }
    bool isReadyForMoreMediaData() const override
    {
        std::lock_guard lock(impl_->mutex);
        const auto& track = type_ == MediaType::Video ? impl_->video : impl_->audio;
        // True means that data is accepted, not that the tracks are level: a track that runs ahead
        // is absorbed by its queue.
        return impl_->writing() && track && !track->finished;
    }
    bool appendPixelBuffer(const QImage& image, MediaTime presentationTime) override
    {
        if (type_ != MediaType::Video)
            return false;
        std::lock_guard lock(impl_->mutex);
        return impl_->appendVideo(&image, nullptr, presentationTime);
    }
    bool appendPicture(const YuvPicture& picture, MediaTime presentationTime) override
    {
        if (type_ != MediaType::Video)
            return false;
        std::lock_guard lock(impl_->mutex);
        return impl_->appendVideo(nullptr, &picture, presentationTime);
    }
    bool appendSampleBuffer(const SampleBuffer& buffer) override
    {
        if (buffer.type != type_)
            return false;
        // Handed on before the mutex is taken, because appendPixelBuffer() locks it itself and a
        // second lock on the same thread would hang.
        if (type_ == MediaType::Video)
            return appendPixelBuffer(buffer.image, buffer.presentationTime);
        // A buffer holding less than its frame count claims would be read past its end. 1024
        // frames of 16-bit stereo need 4096 bytes. The refusal does not fail the writer.
        if (buffer.samples.size() < static_cast<size_t>(buffer.frameCount) * buffer.bytesPerFrame())
            return false;
        std::lock_guard lock(impl_->mutex);
        return impl_->appendAudio(buffer.samples.data(), buffer.frameCount, buffer.format, buffer.sampleRate,
                                  buffer.channelCount);
    }
    bool appendAudioSamples(const void* interleaved, int frameCount, PcmFormat format, int sampleRate,
                            int channelCount) override
    {
        if (type_ != MediaType::Audio)
            return false;
        std::lock_guard lock(impl_->mutex);
        return impl_->appendAudio(interleaved, frameCount, format, sampleRate, channelCount);
    }
    void markAsFinished() override
    {
        std::lock_guard lock(impl_->mutex);
        // After a failure or a cancel there is nowhere for flushed packets to go, so the encoder
        // is left alone.
        if (!impl_->writing())
            return;
        if (type_ == MediaType::Video)
            impl_->finishVideo();
        else
            impl_->finishAudio();
    }

private:
    std::shared_ptr<MovieWriter::Impl> impl_;
    MediaType type_;
};

} // namespace

// Sends one frame, or null to flush, and moves each packet that is ready into the track's queue. A
// frame can yield no packet or several, since the encoder holds pictures back for reordering; the
// loop therefore runs until the encoder asks for more input or reports its end.
bool MovieWriter::Impl::encode(Track& track, AVFrame* frame)
{
    int r = avcodec_send_frame(track.encoder.get(), frame);
    // AVERROR_EOF says the encoder was flushed earlier, which is no failure; the loop below then
    // ends at once.
    if (r < 0 && r != AVERROR_EOF)
        return fail("cannot encode: " + ff::errorText(r));
    for (;;) {
        r = avcodec_receive_packet(track.encoder.get(), packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return fail("cannot encode: " + ff::errorText(r));
        // Writing the header may have changed the stream's time base, so time stamps must be
        // converted from the encoder's ticks rather than copied.
        av_packet_rescale_ts(packet.get(), track.encoder->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        std::string err;
        if (!track.queue->push(packet.get(), &err))
            return fail(err, track.queue->systemError());
    }
}

// Moves the front packet of a track from its queue to the file. The caller makes sure that one is
// waiting.
bool MovieWriter::Impl::writeOne(Track& track)
{
    stage::Span span(writeTime);
    std::string err;
    if (!track.queue->pop(packet.get(), &err))
        return fail(err, track.queue->systemError());
    packet->stream_index = track.stream->index;
    // av_write_frame does no interleaving of its own, so the order in the file is the order mux()
    // chooses. It does not take over the packet's reference either, hence the unref on success and
    // failure alike.
    int r = av_write_frame(output.get(), packet.get());
    av_packet_unref(packet.get());
    if (r < 0)
        return fail("cannot write " + path + ": " + ff::errorText(r));
    // Output is buffered, so a failed write of the file can show up here although the call itself
    // returned success.
    if (output->pb && output->pb->error < 0)
        return fail("cannot write " + path + ": " + ff::errorText(output->pb->error));
    return true;
}

// Writes the picture's packets up to chunkEnd, then the sound's, and opens the next chunk once
// neither track can still add to this one. With pictures encoded up to 2 s but sound only up to
// 0.3 s, the pictures before 0.5 s are written and the rest stay queued until more sound comes.
bool MovieWriter::Impl::mux()
{
    Track* tracks[2] = {video.get(), audio.get()};
    // Decoding time of the next packet in seconds, so that tracks with different time bases
    // compare. It has a meaning only while a packet waits, hence the empty() test before each use.
    auto seconds = [](const Track& t) { return t.queue->frontDts() * av_q2d(t.stream->time_base); };
    for (;;) {
        for (Track* t : tracks) {
            while (t && !t->queue->empty() && seconds(*t) < chunkEnd)
                if (!writeOne(*t))
                    return false;
        }
        bool done = true, advance = true;
        for (Track* t : tracks) {
            if (!t)
                continue;
            // A finished track with nothing queued must not hold up the other one, which would
            // otherwise wait for packets that never come.
            bool drained = t->finished && t->queue->empty();
            done = done && drained;
            advance = advance && (drained || (!t->queue->empty() && seconds(*t) >= chunkEnd));
        }
        // When both tracks are drained, advance is true as well; without the test of done the loop
        // would go on for ever.
        if (done || !advance)
            return true;
        chunkEnd += kChunkSeconds;
    }
}

// Takes one picture through conversion, encoding and writing. A call outside the writing state
// merely returns false, while an empty picture or a time that does not increase fails the whole
// writer.
bool MovieWriter::Impl::appendVideo(const QImage* image, const YuvPicture* yuv, MediaTime pts)
{
    if (!writing() || !video || video->finished)
        return false;
    if ((image ? image->isNull() : !yuv || yuv->isNull()) || !pts.isValid())
        return fail("an empty picture or an invalid time was appended");
    AVCodecContext* enc = video->encoder.get();
    MediaTime relative(pts.value, pts.timescale);
    // The start is brought to the picture's timescale before subtracting: with a start of 1/2 s, a
    // picture at 90/60 becomes 90 - 30 = 60, which is 1 s into the file.
    if (sessionStart.isValid() && sessionStart.value != 0) {
        MediaTime start = sessionStart.convertScale(pts.timescale);
        relative.value -= start.value;
    }
    // Ticks of the encoder's time base. Two times less than a tick apart can land on the same
    // tick, and the second is then refused as not increasing.
    int64_t ts = relative.convertScale(enc->time_base.den).value;
    if (ts <= lastVideoPts)
        return fail("picture times must increase");
    // One frame serves all pictures and is allocated with the first.
    if (!videoFrame) {
        videoFrame = ff::makeFrame();
        videoFrame->format = enc->pix_fmt;
        videoFrame->width = enc->width;
        videoFrame->height = enc->height;
        if (av_frame_get_buffer(videoFrame.get(), 0) < 0)
            return fail("out of memory");
    }
    {
        stage::Span span(convertTime);
        // The encoder may still hold a reference to the buffer sent last time. This gives the
        // frame a buffer of its own in that case, so that a picture not yet encoded is not painted
        // over.
        if (av_frame_make_writable(videoFrame.get()) < 0)
            return fail("out of memory");
        bool converted;
        if (image) {
            converted = converter.toFrame(*image, videoFrame.get());
        } else if (yuv->size() == QSize(videoFrame->width, videoFrame->height)) {
            converted = ff::FrameConverter::toFrame(*yuv, videoFrame.get());
        } else {
            // Another size: through RGB, scaled like any picture.
            converted = converter.toFrame(imageFromYuv(*yuv), videoFrame.get());
        }
        if (!converted)
            return fail("cannot convert the picture");
    }
    videoFrame->pts = ts;
    lastVideoPts = ts;
    // The encoding time is closed before mux() runs, because writing has a sum of its own.
    bool encoded;
    {
        stage::Span span(encodeVideoTime);
        encoded = encode(*video, videoFrame.get());
    }
    return encoded && mux();
}

// Converts sound to the encoder's rate, layout and sample format and adds it to the fifo. Null
// data with 0 frames drains the samples the resampler still holds back.
bool MovieWriter::Impl::pushAudio(const uint8_t* const* data, int frames)
{
    AVCodecContext* enc = audio->encoder.get();
    // An upper bound that includes samples buffered inside the resampler; the real count is what
    // swr_convert returns.
    int outMax = swr_get_out_samples(swr.get(), frames);
    if (outMax <= 0)
        return true;
    uint8_t** out = nullptr;
    if (av_samples_alloc_array_and_samples(&out, nullptr, enc->ch_layout.nb_channels, outMax, enc->sample_fmt, 0) < 0)
        return fail("out of memory");
    int n = swr_convert(swr.get(), out, outMax, const_cast<const uint8_t**>(data), frames);
    bool ok = n >= 0;
    if (ok && n > 0)
        ok = av_audio_fifo_write(fifo, reinterpret_cast<void**>(out), n) == n;
    // Two allocations were made: out[0] starts the single block that holds the samples of all
    // channels, and out is the array of pointers into it.
    av_freep(&out[0]);
    av_freep(&out);
    return ok ? true : fail("cannot convert the sound");
}

// Cuts the fifo into blocks of the encoder's frame size. With blocks of 1024, 2500 samples give
// two blocks and leave 452, which wait for more sound unless all is set at the end.
bool MovieWriter::Impl::encodeAudioBlocks(bool all)
{
    AVCodecContext* enc = audio->encoder.get();
    const int block = enc->frame_size > 0 ? enc->frame_size : kPcmBlock;
    // An encoder without a fixed frame size, such as PCM, takes a block of any length. One that
    // needs full frames gets the last one padded: 452 samples are followed by 572 of silence.
    const bool smallLast = enc->frame_size <= 0 || (enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    while (av_audio_fifo_size(fifo) >= block || (all && av_audio_fifo_size(fifo) > 0)) {
        int n = std::min(block, av_audio_fifo_size(fifo));
        // A new frame for each block, since the encoder may still refer to the one before.
        audioFrame = ff::makeFrame();
        audioFrame->format = enc->sample_fmt;
        av_channel_layout_copy(&audioFrame->ch_layout, &enc->ch_layout);
        audioFrame->sample_rate = enc->sample_rate;
        audioFrame->nb_samples = smallLast ? n : block;
        if (av_frame_get_buffer(audioFrame.get(), 0) < 0)
            return fail("out of memory");
        // Filled before the read, which then overwrites the first n samples and leaves silence
        // behind them.
        if (n < audioFrame->nb_samples)
            av_samples_set_silence(audioFrame->extended_data, 0, audioFrame->nb_samples, enc->ch_layout.nb_channels,
                                   enc->sample_fmt);
        if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->extended_data), n) != n)
            return fail("cannot buffer the sound");
        audioFrame->pts = audioSamples;
        audioSamples += audioFrame->nb_samples;
        if (!encode(*audio, audioFrame.get()))
            return false;
    }
    return true;
}

// Sound carries no time of its own here: blocks are laid end to end from the file's start, so a
// pause has to be appended as silent samples.
bool MovieWriter::Impl::appendAudio(const void* data, int frames, PcmFormat format, int rate, int channels)
{
    if (!writing() || !audio || audio->finished)
        return false;
    if (!data || frames < 0 || rate <= 0 || channels <= 0)
        return fail("unusable sound was appended");
    if (frames == 0)
        return true;
    AVCodecContext* enc = audio->encoder.get();
    // A resampler is bound to one input format. When the format changes in mid-stream, the old one
    // is drained first, so that its last samples keep their place before the new sound.
    if (!swr || rate != swrRate || channels != swrChannels || format != swrFormat) {
        if (swr && !pushAudio(nullptr, 0)) // what the old converter still holds
            return false;
        AVChannelLayout in = ff::defaultLayout(channels);
        swr = ff::makeResampler(in, format == PcmFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT, rate,
                                enc->ch_layout, enc->sample_fmt, enc->sample_rate);
        av_channel_layout_uninit(&in);
        if (!swr)
            return fail("cannot convert the sound");
        swrRate = rate;
        swrChannels = channels;
        swrFormat = format;
    }
    const uint8_t* in[1] = {static_cast<const uint8_t*>(data)};
    bool encoded;
    {
        stage::Span span(encodeAudioTime);
        encoded = pushAudio(in, frames) && encodeAudioBlocks(false);
    }
    return encoded && mux();
}

// Flushes the encoder and closes the track. A second call returns true without doing anything, so
// finishWriting() can call it whether or not the input was marked as finished before.
bool MovieWriter::Impl::finishVideo()
{
    if (!video || video->finished)
        return true;
    bool ok = encode(*video, nullptr);
    // Set before mux(), which needs it to see that this track will not fill the current chunk any
    // further.
    video->finished = true;
    return ok && mux();
}

bool MovieWriter::Impl::finishAudio()
{
    if (!audio || audio->finished)
        return true;
    // The order follows the samples: resampler into fifo, fifo into encoder, encoder into queue.
    // Flushing a later stage first would cut off what the earlier one still holds.
    bool ok = (!swr || pushAudio(nullptr, 0)) && encodeAudioBlocks(true) && encode(*audio, nullptr);
    audio->finished = true;
    return ok && mux();
}

void MovieWriter::Impl::discardFile()
{
    // Closes the output before the sink it writes through, and both before the name is removed.
    output.reset();
    sink.reset();
    if (!ownsFile)
        return;
    // With an error code the removal does not throw, for instance when the file is already gone.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

MovieWriter::MovieWriter() : impl_(std::make_shared<Impl>())
{
}

MovieWriter::~MovieWriter()
{
    std::lock_guard lock(impl_->mutex);
    // Cancelling has already released the output, so the path is not removed a second time, when
    // another file might have taken its name.
    if (impl_->status != Status::Completed && impl_->output)
        impl_->discardFile();
}

std::unique_ptr<MovieWriter> MovieWriter::create(const std::string& path, FileType type, std::string* error)
{
    if (path.empty()) {
        if (error)
            *error = "no file name";
        return nullptr;
    }
    // Made here and nowhere else: nothing at the path (not even a link) is
    // followed or replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // O_EXCL turns an existing name into EEXIST, which gets a message of its own.
    if (fd < 0) {
        if (error)
            *error = errno == EEXIST ? "a file already exists at " + path
                                     : "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto writer = createOn(fd, path, type, error);
    // Reached only after the exclusive open succeeded, so the name removed here is the one made
    // just above.
    if (!writer) {
        ::unlink(path.c_str());
        return nullptr;
    }
    return writer;
}

std::unique_ptr<MovieWriter> MovieWriter::createForFile(int fd, const std::string& path, FileType type,
                                                        std::string* error)
{
    // The writer works on its own close-on-exec duplicate, leaving the caller's descriptor for the
    // caller to close. Both share one file offset.
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0) {
        if (error)
            *error = "cannot use the file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto writer = createOn(own, path, type, error);
    // The file was there before the writer, so discardFile() may close it but must not remove it.
    if (writer)
        writer->impl_->ownsFile = false;
    return writer;
}

// The part common to both ways of creating a writer: connects FFmpeg's output to the sink that
// writes to the descriptor. The path serves messages, the spool's folder and removal; it is not
// opened here.
std::unique_ptr<MovieWriter> MovieWriter::createOn(int fd, const std::string& path, FileType type, std::string* error)
{
    ff::initialize();
    auto sink = std::make_unique<ff::FileSink>(fd);
    if (!sink->context()) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    int r =
        avformat_alloc_output_context2(&raw, nullptr, type == FileType::QuickTimeMovie ? "mov" : "wav", path.c_str());
    if (r < 0 || !raw) {
        if (error)
            *error = "cannot set up the file: " + ff::errorText(r);
        return nullptr;
    }
    std::unique_ptr<MovieWriter> writer(new MovieWriter());
    Impl& d = *writer->impl_;
    d.output.reset(raw);
    d.path = path;
    d.type = type;
    // With AVFMT_FLAG_CUSTOM_IO, FFmpeg treats pb as the caller's and does not close it. The
    // pointer stays valid when the sink moves below, as only its owner changes.
    raw->pb = sink->context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    d.sink = std::move(sink);
    return writer;
}

namespace {

// Gives the folder for the spool files, next to the movie: "/tmp/clip.mov" gives "/tmp", and a
// bare "clip.mov" gives ".".
std::string folderOf(const std::string& path)
{
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

} // namespace

// Opens the H.264 encoder and adds its track. A refusal returns null and leaves the status as it
// was; unusable settings and encoder trouble also leave a message for errorString().
std::shared_ptr<MovieWriterInput> MovieWriter::addVideoInput(const VideoInputSettings& s)
{
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.status != Status::Unknown || d.type != FileType::QuickTimeMovie || d.video)
        return nullptr;
    // YUV 4:2:0 stores one pair of colour samples for each 2x2 pixels, hence the even sizes.
    if (s.width <= 0 || s.height <= 0 || s.width % 2 || s.height % 2 || s.averageBitRate <= 0 ||
        !s.frameDuration.isValid() || s.frameDuration.value <= 0) {
        d.error = "unusable picture settings (sizes must be even)";
        return nullptr;
    }
    // Any other H.264 encoder serves as a fallback; it runs with its own defaults, because the
    // preset and profile below are options of libx264.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        d.error = "no H.264 encoder";
        return nullptr;
    }
    ff::CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->width = s.width;
    enc->height = s.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    // Ticks of 1/timescale keep picture times exact: at 1001/30000 s per picture, the third
    // picture is at tick 2002.
    enc->time_base = AVRational{1, s.frameDuration.timescale};
    AVRational rate{s.frameDuration.timescale, static_cast<int>(s.frameDuration.value)};
    // Brings the rate to lowest terms: a timescale of 600 with a duration of 20 becomes 30/1.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
    enc->framerate = rate;
    enc->bit_rate = s.averageBitRate;
    // A buffer bound keeps short stretches near the average (players and the free-space
    // estimate count on it) without holding back the quality of longer scenes.
    enc->rc_max_rate = s.averageBitRate * 3 / 2;
    // Two seconds at the average rate, 50 Mbit for 25 Mbit/s, capped because the field is an int.
    enc->rc_buffer_size = static_cast<int>(std::min<int64_t>(s.averageBitRate * 2, INT32_MAX));
    // Rounded to whole pictures: 29.97 a second gives 59.94 + 0.5, cut to 60.
    enc->gop_size = std::max(1, static_cast<int>(2.0 * av_q2d(rate) + 0.5)); // a key frame every 2 s
    // These four values only label the stream for players; the pixels the converter produces have
    // to agree with them.
    enc->color_primaries = AVCOL_PRI_BT709;
    enc->color_trc = AVCOL_TRC_BT709;
    enc->colorspace = AVCOL_SPC_BT709;
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->thread_count = encoderThreads();
    // Formats such as QuickTime keep the encoder's parameter sets in the file header instead of
    // the stream. The flag has to be set before the encoder is opened, which is when they are
    // made.
    if (d.output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    if (std::string(codec->name) == "libx264") {
        av_dict_set(&opts, "preset", s.preset.empty() ? defaultPreset(s) : s.preset.c_str(), 0);
        av_dict_set(&opts, "profile", "high", 0);
    }
    int r = avcodec_open2(enc.get(), codec, &opts);
    // avcodec_open2 leaves the options it did not recognise in the dictionary, so it is freed
    // whether or not opening succeeded.
    av_dict_free(&opts);
    if (r < 0) {
        d.error = "cannot open the H.264 encoder: " + ff::errorText(r);
        return nullptr;
    }
    AVStream* st = avformat_new_stream(d.output.get(), nullptr);
    // Copied only after the encoder was opened, since its header data does not exist earlier.
    if (!st || avcodec_parameters_from_context(st->codecpar, enc.get()) < 0) {
        d.error = "cannot add the picture track";
        return nullptr;
    }
    st->time_base = enc->time_base;
    st->avg_frame_rate = rate;
    // Set only when each step above has succeeded, so a video that is not null is a complete
    // track.
    d.video = std::make_unique<Impl::Track>();
    d.video->stream = st;
    d.video->encoder = std::move(enc);
    d.video->queue = std::make_unique<ff::PacketSpool>(folderOf(d.path), kQueueMemory);
    d.videoSettings = s;
    return std::make_shared<Input>(impl_, MediaType::Video);
}

// Adds the sound track: AAC in a movie, 16-bit PCM in a WAV file. It can be called once, and only
// before writing starts.
std::shared_ptr<MovieWriterInput> MovieWriter::addAudioInput(const AudioInputSettings& s)
{
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.status != Status::Unknown || d.audio)
        return nullptr;
    // A bit rate is asked for only in a movie, as that of PCM follows from its rate and channels.
    if (s.sampleRate <= 0 || s.channelCount <= 0 || s.channelCount > 8 ||
        (d.type == FileType::QuickTimeMovie && s.bitRatePerChannel <= 0)) {
        d.error = "unusable sound settings";
        return nullptr;
    }
    const AVCodec* codec = d.type == FileType::QuickTimeMovie ? avcodec_find_encoder_by_name("aac")
                                                              : avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!codec) {
        d.error = "no sound encoder";
        return nullptr;
    }
    ff::CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->sample_rate = s.sampleRate;
    enc->ch_layout = ff::defaultLayout(s.channelCount);
    // FFmpeg's aac encoder takes planar float, the PCM encoder interleaved 16-bit samples;
    // pushAudio() converts to whichever is set here.
    enc->sample_fmt = d.type == FileType::QuickTimeMovie ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    enc->time_base = AVRational{1, s.sampleRate};
    // The setting is per channel: 64000 with two channels makes 128000 bit/s.
    if (d.type == FileType::QuickTimeMovie)
        enc->bit_rate = static_cast<int64_t>(s.bitRatePerChannel) * s.channelCount;
    if (d.output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(enc.get(), codec, nullptr);
    if (r < 0) {
        d.error = "cannot open the sound encoder: " + ff::errorText(r);
        return nullptr;
    }
    AVStream* st = avformat_new_stream(d.output.get(), nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, enc.get()) < 0) {
        d.error = "cannot add the sound track";
        return nullptr;
    }
    st->time_base = enc->time_base;
    // Room for 16384 samples per channel to begin with; the fifo grows when more is written.
    d.fifo = av_audio_fifo_alloc(enc->sample_fmt, s.channelCount, 4 * kPcmBlock);
    if (!d.fifo) {
        d.error = "out of memory";
        return nullptr;
    }
    d.audio = std::make_unique<Impl::Track>();
    d.audio->stream = st;
    d.audio->encoder = std::move(enc);
    d.audio->queue = std::make_unique<ff::PacketSpool>(folderOf(d.path), kQueueMemory);
    d.audioSettings = s;
    return std::make_shared<Input>(impl_, MediaType::Audio);
}

// Writes the header and opens the writer for data. The list of tracks is fixed from here on, and a
// failure is final, since a second call needs the status Unknown.
bool MovieWriter::startWriting()
{
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (d.status != Status::Unknown || !d.output)
        return false;
    if (!d.video && !d.audio) {
        d.status = Status::Writing;
        return d.fail("no input was added");
    }
    if (d.type == FileType::QuickTimeMovie) {
        av_dict_set(&d.output->metadata, "creation_time", "now", 0); // the time of writing
    } else {
        d.output->flags |= AVFMT_FLAG_BITEXACT; // a plain 44-byte header, no tags
    }
    int r = avformat_write_header(d.output.get(), nullptr);
    d.status = Status::Writing;
    if (r < 0)
        return d.fail("cannot write the file header: " + ff::errorText(r));
    return true;
}

// Sets the source time that becomes zero in the file. Only picture times are shifted by it. It is
// ignored once a picture was accepted or a sound block encoded, because a shift in mid-stream
// would break the order of times already written.
void MovieWriter::startSessionAtSourceTime(MediaTime time)
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->lastVideoPts == INT64_MIN && impl_->audioSamples == 0 && time.isValid())
        impl_->sessionStart = time;
}

bool MovieWriter::finishWriting()
{
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (!d.writing())
        return false;
    // Inputs not marked as finished are finished here. With both closed, mux() no longer waits for
    // either and empties the queues.
    if (!d.finishVideo() || !d.finishAudio() || !d.mux())
        return false;
    // Completes the file: a QuickTime movie gets its index here, without which it cannot be
    // played.
    int r = av_write_trailer(d.output.get());
    if (r < 0)
        return d.fail("cannot finish " + d.path + ": " + ff::errorText(r));
    // The trailer can still sit in the buffer. Flushing now brings a full disk to light while the
    // writer can still report it.
    avio_flush(d.output->pb);
    if (d.output->pb->error < 0)
        return d.fail("cannot finish " + d.path + ": " + ff::errorText(d.output->pb->error));
    // Released before the sink is closed, as it still points to the sink's context. Completed is
    // set only after the close has succeeded too.
    d.output.reset();
    if (!d.sink->close())
        return d.fail("cannot close " + d.path + ": " + std::strerror(d.sink->systemError()));
    d.sink.reset();
    d.status = Status::Completed;
    return true;
}

void MovieWriter::cancelWriting()
{
    std::lock_guard lock(impl_->mutex);
    // A failed writer can still be cancelled, which discards its file; the error message stays
    // readable.
    if (impl_->status == Status::Completed || impl_->status == Status::Cancelled)
        return;
    impl_->status = Status::Cancelled;
    impl_->discardFile();
}

MovieWriter::Status MovieWriter::status() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->status;
}

std::string MovieWriter::errorString() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->error;
}

// Sums over the calls so far. The sound's resampling counts as encoding while the picture's
// conversion is listed apart, and the final flush of the encoders is in neither encoding sum.
WriterTimings MovieWriter::timings() const
{
    WriterTimings t;
    t.convert = impl_->convertTime.time();
    t.encodeVideo = impl_->encodeVideoTime.time();
    t.encodeAudio = impl_->encodeAudioTime.time();
    t.write = impl_->writeTime.time();
    return t;
}

int MovieWriter::systemError() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->systemError;
}

// Set before the writer is handed out and not changed afterwards, so the reference can be returned
// without the mutex.
const std::string& MovieWriter::path() const
{
    return impl_->path;
}

} // namespace media

} // namespace orbalo
