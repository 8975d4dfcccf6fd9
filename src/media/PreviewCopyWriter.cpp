/*
 * Decodes a movie's first video track picture by picture, shrinks and re-encodes each one, and
 * writes them to a QuickTime file that gets its final name only when complete. run() drives it
 * all: it opens the source, locks the working file, loops over read, convert and encode, and ends
 * in finish(). Each packet is held back until the next one gives its duration. A failing step
 * records its message and returns false, and discard() then removes the unfinished file.
 */
#include "media/PreviewCopyWriter.h"

#include "media/DecoderThreads.h"
#include "media/DecodingSource.h"
#include "media/FFmpegSupport.h"
#include "media/FileSink.h"
#include "media/FrameConverter.h"
#include "media/MediaAsset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace orbalo {

namespace media {

namespace {

// Scaling a camera picture down to the copy: bilinear is within the making time the
// copy may take and shows no visible difference from bicubic at half size.
constexpr int kScaleFlags = SWS_BILINEAR;
// How often a paused copy looks at its flags again.
constexpr auto kPausePoll = std::chrono::milliseconds(20);
// Progress is reported in steps of this fraction.
constexpr double kProgressStep = 0.005;

// Chroma in 4:2:0 has half the sides of luma, so both sides must be even. 7.9 gives 6, and
// anything below 4 gives 2, never 0.
int evenFloor(double v)
{
    return std::max(2, static_cast<int>(std::floor(v / 2.0)) * 2);
}

// Matches a turn by 90 or 270 degrees, mirrored or not, where the shown width is the stored
// height. A half turn does not count.
bool isQuarterTurned(const AffineTransform& t)
{
    return t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0;
}

// The track's turn for a picture of the copy's size, as a QuickTime display matrix: the
// same rotation, moved so that the turned picture starts at the origin.
void displayMatrixFor(const AffineTransform& t, QSize size, int32_t m[9])
{
    // The shift is found by turning all four corners and taking the smallest x and y. A quarter
    // turn with a=0, b=1, c=-1, d=0 on 960 x 540 gives x from -540 to 0 and y from 0 to 960, so
    // the picture is moved by 540 and 0.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    for (const QSize corner : {QSize(0, 0), QSize(size.width(), 0), QSize(0, size.height()), size}) {
        minX = std::min(minX, t.a * corner.width() + t.c * corner.height());
        minY = std::min(minY, t.b * corner.width() + t.d * corner.height());
    }
    auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    const int32_t matrix[9] = {fixed(t.a),   fixed(t.b),   0,      fixed(t.c), fixed(t.d), 0,
                               fixed(-minX), fixed(-minY), 1 << 30};
    std::copy(std::begin(matrix), std::end(matrix), m);
}

// "/cache/a.mov" gives "/cache/.a.mov.part". The rename in finish() cannot cross file systems,
// hence the same directory; a workingPath given by the caller must be on the destination's file
// system too.
std::string defaultWorkingPath(const std::string& destination)
{
    const std::filesystem::path d(destination);
    return (d.parent_path() / ("." + d.filename().string() + ".part")).string();
}

// Makes one copy and is used once, as result_, lastProgress_ and the encoder are not reset between
// runs. Source, destination, options and control are held by reference and must outlive it.
class CopyMaker {
public:
    CopyMaker(const std::string& source, const std::string& destination, const PreviewCopyOptions& options,
              PreviewCopyControl& control)
        : source_(source), destination_(destination), options_(options), control_(control)
    {
        working_ = options.workingPath.empty() ? defaultWorkingPath(destination) : options.workingPath;
    }
    ~CopyMaker() { discard(); }

    PreviewCopyResult run();

private:
    // Keeps the first message, the one closest to the cause, and returns false so that callers can
    // return its result directly.
    bool fail(const std::string& message)
    {
        if (result_.error.empty())
            result_.error = message;
        return false;
    }
    bool failWrite(int code)
    {
        const int cause = sink_ ? sink_->systemError() : 0;
        return fail("cannot write " + working_ + ": " + (cause ? std::strerror(cause) : ff::errorText(code)));
    }
    bool cancelled() const { return control_.cancel.load(std::memory_order_relaxed); }
    void waitWhilePaused() const
    {
        while (control_.pause.load(std::memory_order_relaxed) && !cancelled())
            std::this_thread::sleep_for(kPausePoll);
    }
    bool openSource();
    bool createWorkingFile();
    bool openEncoder(const AVFrame* first);
    bool openOutput();
    bool convert(const AVFrame* frame);
    bool scale(const AVFrame* frame); // through the scaler, into picture_ (made writable)
    bool encode(AVFrame* frame);
    bool writeHeld(int64_t duration);
    bool finish(int64_t lastDuration);
    void reportProgress(int64_t pts);
    // Removes the working file while it is still ours.
    void discard();

    const std::string& source_;
    const std::string& destination_;
    const PreviewCopyOptions& options_;
    PreviewCopyControl& control_;
    std::string working_;
    PreviewCopyResult result_;

    AssetTrack track_;
    ff::DecodingSource input_;
    int fd_ = -1; // the working file, locked, until the sink takes it
    std::unique_ptr<ff::FileSink> sink_;
    bool ownsWorkingFile_ = false;
    ff::CodecContextPtr encoder_;
    ff::OutputContextPtr output_;
    AVStream* stream_ = nullptr;
    ff::SwsPtr sws_;
    int sourceWidth_ = 0, sourceHeight_ = 0, sourceFormat_ = -1; // what the scaler was made for
    ff::FramePtr picture_;
    ff::PacketPtr packet_ = ff::makePacket();
    ff::PacketPtr held_ = ff::makePacket(); // waits for the next one to know its duration
    bool holding_ = false;
    int colorspace_ = SWS_CS_ITU601; // of the copy's pictures
    double lastProgress_ = -1;
};

bool CopyMaker::openSource()
{
    auto asset = MediaAsset::assetWithPath(source_);
    auto track = asset->firstTrack(MediaType::Video);
    if (!track) {
        const std::string why = asset->errorString();
        return fail(why.empty() ? "no pictures in " + source_ : why);
    }
    track_ = *track;
    std::string error;
    const int threads = options_.decoderThreads > 0
        ? options_.decoderThreads
        : usableCores() + 1;
    if (!input_.open(source_, track_.trackIndex, threads, &error, &control_.cancel))
        return fail(error.empty() ? "cannot read " + source_ : error);
    result_.size = previewCopySize(track_.naturalSize, isQuarterTurned(track_.preferredTransform), options_.box);
    return true;
}

bool CopyMaker::createWorkingFile()
{
    std::error_code ec;
    // Compares the files themselves, so links to the movie are caught too. It has to come before
    // the truncation below, which would empty the movie. For a file that does not exist yet the
    // call sets ec and returns false, which lets the usual case through.
    if (std::filesystem::equivalent(source_, destination_, ec) || std::filesystem::equivalent(source_, working_, ec))
        return fail("the copy must not be written over its movie");
    // Made or taken over here (never through a link), locked so that two programs
    // never write the same copy at once.
    fd_ = ::open(working_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return fail("cannot create " + working_ + ": " + std::strerror(errno));
    // Does not wait for the lock. On failure ownsWorkingFile_ is still false, so discard() closes
    // the descriptor and leaves the other program's file in place.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return fail("the copy " + working_ + " is being made by another program");
    ownsWorkingFile_ = true;
    // An older file is emptied only now, under the lock; O_TRUNC at open would wipe a copy that
    // another program is writing.
    if (::ftruncate(fd_, 0) != 0)
        return fail("cannot write " + working_ + ": " + std::strerror(errno));
    return true;
}

// Called with the first decoded picture, since the H.264 branch takes the copy's colour matrix
// from it. picture_ is made to the opened encoder's format and size and reused for later pictures.
bool CopyMaker::openEncoder(const AVFrame* first)
{
    const bool jpeg = options_.format == PreviewCopyFormat::Mjpeg;
    const AVCodec* codec = jpeg ? avcodec_find_encoder(AV_CODEC_ID_MJPEG) : avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return fail(jpeg ? "no JPEG encoder" : "no H.264 encoder");
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_)
        return fail("out of memory");
    AVCodecContext* enc = encoder_.get();
    AVStream* in = input_.stream();
    enc->width = result_.size.width();
    enc->height = result_.size.height();
    enc->time_base = in->time_base; // the movie's own times, unchanged
    const AVRational rate =
        in->avg_frame_rate.num > 0 && in->avg_frame_rate.den > 0 ? in->avg_frame_rate : in->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        enc->framerate = rate;
    // No picture refers to another. Packets then come out in the order of their times, which
    // writeHeld() relies on when it sets dts to pts.
    enc->gop_size = 1;
    enc->max_b_frames = 0;
    AVDictionary* opts = nullptr;
    if (jpeg) {
        // JPEG pictures are full-range BT.601 whatever the file says: their decoder reports so.
        enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
        enc->color_range = AVCOL_RANGE_JPEG;
        enc->colorspace = AVCOL_SPC_BT470BG;
        colorspace_ = SWS_CS_ITU601;
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * std::clamp(options_.jpegQuality, 2, 31);
        enc->thread_count = 1; // the decoder's threads keep the cores busy
    } else {
        // Limited range in the movie's own colour matrix, said in the stream.
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->color_range = AVCOL_RANGE_MPEG;
        colorspace_ = ff::colorspaceOf(first);
        enc->colorspace = colorspace_ == SWS_CS_ITU709 ? AVCOL_SPC_BT709
            : colorspace_ == SWS_CS_BT2020             ? AVCOL_SPC_BT2020_NCL
                                                       : AVCOL_SPC_BT470BG;
        av_dict_set(&opts, "preset", "ultrafast", 0);
        av_dict_set(&opts, "tune", "fastdecode", 0);
        av_dict_set(&opts, "crf", std::to_string(std::clamp(options_.h264Crf, 0, 51)).c_str(), 0);
    }
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER; // QuickTime keeps the stream's set-up in its header
    const int r = avcodec_open2(enc, codec, &opts);
    av_dict_free(&opts);
    if (r < 0)
        return fail(std::string("cannot open the ") + codec->name + " encoder: " + ff::errorText(r));
    picture_ = ff::makeFrame();
    picture_->format = enc->pix_fmt;
    picture_->width = enc->width;
    picture_->height = enc->height;
    picture_->color_range = enc->color_range;
    picture_->colorspace = enc->colorspace;
    if (av_frame_get_buffer(picture_.get(), 0) < 0)
        return fail("out of memory");
    return openOutput();
}

bool CopyMaker::openOutput()
{
    // The sink owns the descriptor from here on, so fd_ is cleared at once; otherwise discard()
    // would close it a second time.
    sink_ = std::make_unique<ff::FileSink>(fd_);
    fd_ = -1;
    if (!sink_->context())
        return fail("out of memory");
    AVFormatContext* raw = nullptr;
    int r = avformat_alloc_output_context2(&raw, nullptr, "mov", working_.c_str());
    if (r < 0 || !raw)
        return fail("cannot set up the copy: " + ff::errorText(r));
    output_.reset(raw);
    raw->pb = sink_->context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    stream_ = avformat_new_stream(raw, nullptr);
    if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, encoder_.get()) < 0)
        return fail("cannot add the picture track");
    // Only a wish: avformat_write_header() may pick another time base, which is why writeHeld()
    // rescales every packet.
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;
    if (!track_.preferredTransform.isIdentity()) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(stream_, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return fail("out of memory");
        displayMatrixFor(track_.preferredTransform, result_.size, matrix);
    }
    r = avformat_write_header(raw, nullptr);
    if (r < 0)
        return failWrite(r);
    return true;
}

// Fills picture_ with halveInto() when that accepts the picture, otherwise with the scaler; JPEG
// output always takes the scaler. The colour matrix is brought to the copy's in a separate last
// step.
bool CopyMaker::convert(const AVFrame* frame)
{
    // The encoder may still hold a reference to the last picture's buffers;
    // av_frame_make_writable() then gives picture_ new ones instead of letting them be
    // overwritten.
    AVFrame* out = picture_.get();
    // A movie at exactly twice the copy's size (1080p into 960 x 540) in the same range.
    if (av_frame_make_writable(out) < 0)
        return fail("out of memory");
    const ff::PlanarView planes{{out->data[0], out->data[1], out->data[2]},
                                {out->linesize[0], out->linesize[1], out->linesize[2]},
                                out->width,
                                out->height};
    if (out->color_range == AVCOL_RANGE_JPEG || !ff::halveInto(frame, planes)) {
        if (!scale(frame))
            return false;
    }
    ff::convertMatrix(planes, ff::colorspaceOf(frame), colorspace_, out->color_range == AVCOL_RANGE_JPEG);
    return true;
}

bool CopyMaker::scale(const AVFrame* frame)
{
    AVFrame* out = picture_.get();
    if (!sws_ || frame->width != sourceWidth_ || frame->height != sourceHeight_ || frame->format != sourceFormat_) {
        sourceWidth_ = frame->width;
        sourceHeight_ = frame->height;
        sourceFormat_ = frame->format;
        // The scaler keeps the colour values (converting the range); the matrix is converted after.
        sws_.reset(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), out->width,
                                  out->height, static_cast<AVPixelFormat>(out->format), kScaleFlags, nullptr, nullptr,
                                  nullptr));
        if (!sws_)
            return fail("cannot scale the pictures of " + source_);
        const int* coeffs = sws_getCoefficients(ff::colorspaceOf(frame));
        sws_setColorspaceDetails(sws_.get(), coeffs, ff::isFullRange(frame) ? 1 : 0, coeffs,
                                 out->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0, 1 << 16, 1 << 16);
    }
    sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
    return true;
}

// Sends one picture and takes out every packet that is ready, which may be none or several, as an
// encoder may delay its output. A null frame starts draining; the loop then runs until
// AVERROR_EOF.
bool CopyMaker::encode(AVFrame* frame)
{
    int r = avcodec_send_frame(encoder_.get(), frame);
    if (r < 0 && r != AVERROR_EOF)
        return fail("cannot encode the copy: " + ff::errorText(r));
    for (;;) {
        r = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return fail("cannot encode the copy: " + ff::errorText(r));
        // Only a following packet tells how long the held one lasts: times 0, 40 and 100 give
        // durations 40 and 60, and the third packet waits for finish().
        if (holding_ && !writeHeld(packet_->pts - held_->pts))
            return false;
        av_packet_move_ref(held_.get(), packet_.get());
        holding_ = true;
    }
}

bool CopyMaker::writeHeld(int64_t duration)
{
    holding_ = false;
    AVPacket* p = held_.get();
    p->duration = std::max<int64_t>(duration, 0);
    p->dts = p->pts; // every picture stands alone, in presentation order
    p->stream_index = stream_->index;
    av_packet_rescale_ts(p, encoder_->time_base, stream_->time_base);
    const int r = av_write_frame(output_.get(), p);
    av_packet_unref(p);
    if (r < 0 || (output_->pb && output_->pb->error < 0))
        return failWrite(r < 0 ? r : output_->pb->error);
    return true;
}

// The order matters: drain the encoder, write the last packet with the decoder's duration for it,
// write the trailer, flush, rename, close. Flushing before the rename keeps a crash from leaving
// the destination's name on data that never reached the disk.
bool CopyMaker::finish(int64_t lastDuration)
{
    if (!encode(nullptr))
        return false;
    if (holding_ && !writeHeld(lastDuration))
        return false;
    int r = av_write_trailer(output_.get());
    if (r < 0)
        return failWrite(r);
    if (!sink_->flushToDisk())
        return failWrite(AVERROR(EIO));
    // Renamed while still locked: the name of a complete copy only ever shows a complete file.
    if (::rename(working_.c_str(), destination_.c_str()) != 0)
        return fail("cannot name the copy " + destination_ + ": " + std::strerror(errno));
    // The working name is no longer ours, and discard() must not delete a file that another
    // program may now make there.
    ownsWorkingFile_ = false;
    output_.reset();
    if (!sink_->close()) {
        ::unlink(destination_.c_str());
        return fail("cannot write " + destination_ + ": " + std::strerror(sink_->systemError()));
    }
    sink_.reset();
    return true;
}

// Goes by presentation time, not by pictures counted, and takes the track's duration when the
// stream has none. With start 0 and length 1000, after a report at 100 the time 103 is passed over
// and 106 is reported.
void CopyMaker::reportProgress(int64_t pts)
{
    if (!control_.progress)
        return;
    const AVStream* in = input_.stream();
    const int64_t start = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
    int64_t length = in->duration;
    if (length == AV_NOPTS_VALUE || length <= 0)
        length = ff::toStreamTime(track_.timeRange.duration, in->time_base, AV_ROUND_UP);
    if (length <= 0)
        return;
    // 1.0 is kept for run(), which reports it only after the finished file has its name.
    const double fraction = std::clamp(double(pts - start) / double(length), 0.0, 0.999);
    if (fraction - lastProgress_ >= kProgressStep) {
        lastProgress_ = fraction;
        control_.progress(fraction);
    }
}

// May be called repeatedly. The output goes before the sink it writes through, and the file is
// deleted before its descriptor is closed and the lock released, so another program cannot have
// taken the file over in between.
void CopyMaker::discard()
{
    output_.reset();
    if (ownsWorkingFile_)
        ::unlink(working_.c_str());
    ownsWorkingFile_ = false;
    sink_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

PreviewCopyResult CopyMaker::run()
{
    ff::initialize();
    if (!openSource() || !createWorkingFile()) {
        discard();
        return result_;
    }
    ff::FramePtr frame = ff::makeFrame();
    int64_t lastPts = AV_NOPTS_VALUE, lastDuration = 0;
    bool ok = true;
    for (;;) {
        waitWhilePaused();
        if (cancelled())
            break;
        const auto got = input_.next(frame.get());
        if (got == ff::DecodingSource::Result::End)
            break;
        if (got == ff::DecodingSource::Result::Error) {
            // A read that fails after a cancel is not an error; no message is recorded, and the
            // check after the loop reports the cancel.
            ok = cancelled() || fail("cannot read " + source_ + ": " + input_.errorString());
            break;
        }
        int64_t pts = ff::DecodingSource::presentationTime(frame.get());
        // A picture without a time follows the last one by its duration, or by 1 when that is 0:
        // after 1000 with duration 40 comes 1040. The first picture gets 0.
        if (pts == AV_NOPTS_VALUE)
            pts = lastPts == AV_NOPTS_VALUE ? 0 : lastPts + std::max<int64_t>(lastDuration, 1);
        if (lastPts != AV_NOPTS_VALUE && pts <= lastPts)
            continue; // a second picture for a time already taken cannot be shown
        if (!encoder_ && !openEncoder(frame.get())) {
            ok = false;
            break;
        }
        if (!convert(frame.get())) {
            ok = false;
            break;
        }
        picture_->pts = pts;
        if (options_.format == PreviewCopyFormat::Mjpeg)
            picture_->quality = encoder_->global_quality;
        if (!encode(picture_.get())) {
            ok = false;
            break;
        }
        lastPts = pts;
        lastDuration = frame->pkt_duration;
        ++result_.pictures;
        reportProgress(pts);
    }
    // Looked at before the result, so a cancel wins over an error. A cancel arriving after this
    // point is too late, since finish() does not look at the flag.
    if (cancelled()) {
        result_.cancelled = true;
        result_.error.clear();
    } else if (ok && result_.pictures == 0) {
        // Without a picture neither encoder nor output was opened, so finish() must not be
        // reached.
        fail("no picture could be decoded from " + source_);
    } else if (ok && finish(lastDuration)) {
        result_.ok = true;
        if (control_.progress)
            control_.progress(1.0);
    }
    if (!result_.ok)
        discard();
    return result_;
}

} // namespace

// Works on the picture as shown and turns the result back at the end. 1920 x 1080 turned a
// quarter, for the box 960 x 540, is shown as 1080 x 1920, scaled by 0.28125 to 304 x 540 and
// stored as 540 x 304.
QSize previewCopySize(QSize sourceSize, bool quarterTurned, QSize box)
{
    if (sourceSize.isEmpty())
        return {};
    if (box.isEmpty())
        box = QSize(kPreviewCopyMaxLong, kPreviewCopyMaxShort);
    const int longSide = std::min(std::max(box.width(), box.height()), kPreviewCopyMaxLong);
    const int shortSide = std::min(std::min(box.width(), box.height()), kPreviewCopyMaxShort);
    box = box.height() > box.width() ? QSize(shortSide, longSide) : QSize(longSide, shortSide);
    const QSize shown = quarterTurned ? sourceSize.transposed() : sourceSize;
    const double scale = std::min({1.0, double(box.width()) / shown.width(), double(box.height()) / shown.height()});
    // The nearest even sides, never beyond the box or the movie.
    auto side = [&](int length, int limit) {
        const int most = evenFloor(std::min(limit, length));
        // Adding 1 before rounding down gives the nearest even number: 719.3 becomes 720, 718.9
        // becomes 718. The limit then applies: 853 at full size would give 854 and becomes 852.
        return std::min(most, evenFloor(length * scale + 1.0));
    };
    const QSize fitted(side(shown.width(), box.width()), side(shown.height(), box.height()));
    return quarterTurned ? fitted.transposed() : fitted;
}

PreviewCopyResult makePreviewCopy(const std::string& source, const std::string& destination,
                                  const PreviewCopyOptions& options, PreviewCopyControl& control)
{
    CopyMaker maker(source, destination, options, control);
    return maker.run();
}

} // namespace media

} // namespace orbalo
