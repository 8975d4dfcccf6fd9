/*
 * Converts between decoded frames, planar YUV pictures and QImages, scaling on the way. One cached
 * scaler context serves these conversions and is rebuilt when a size or format changes, so a
 * converter is best kept for a run of similar frames and not shared between threads. toYuv()
 * delivers limited-range BT.709: it halves directly where it can, and otherwise lets the scaler
 * handle size and range before convertMatrix() corrects the colours. The two toFrame() methods
 * fill frames for encoding, and toImage() gives RGB for display.
 */
#include "media/FrameConverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbalo {

namespace media::ff {

// Returns the cached scaler, still owned by this object, or null if FFmpeg cannot do the
// conversion. Bicubic filtering is used only when the size changes.
SwsContext* FrameConverter::context(int srcW, int srcH, int srcFormat, int dstW, int dstH, int dstFormat)
{
    if (!sws_ || srcW != srcW_ || srcH != srcH_ || srcFormat != srcFormat_ || dstW != dstW_ || dstH != dstH_ ||
        dstFormat != dstFormat_) {
        int flags = (srcW == dstW && srcH == dstH) ? SWS_BILINEAR : SWS_BICUBIC;
        sws_.reset(sws_getContext(srcW, srcH, static_cast<AVPixelFormat>(srcFormat), dstW, dstH,
                                  static_cast<AVPixelFormat>(dstFormat), flags, nullptr, nullptr, nullptr));
        srcW_ = srcW;
        srcH_ = srcH;
        srcFormat_ = srcFormat;
        dstW_ = dstW;
        dstH_ = dstH;
        dstFormat_ = dstFormat;
        // A new context starts with default colour settings, so toYuv() must apply its own again.
        details_ = -1;
    }
    return sws_.get();
}

// Frames that don't name a known matrix are judged by height, following the usual convention: 720
// lines or more count as BT.709, fewer as BT.601.
int colorspaceOf(const AVFrame* frame)
{
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The YUVJ formats imply full range by themselves, even when the range field is not set.
bool isFullRange(const AVFrame* frame)
{
    return frame->color_range == AVCOL_RANGE_JPEG || frame->format == AV_PIX_FMT_YUVJ420P ||
        frame->format == AV_PIX_FMT_YUVJ422P || frame->format == AV_PIX_FMT_YUVJ444P;
}

namespace {

// Luma weights (red, blue) of a colour matrix.
struct LumaWeights {
    double kr, kb;
};

// Green's weight is not stored, as the three add up to 1: for BT.601 it is 1 - 0.299 - 0.114 =
// 0.587.
LumaWeights weightsOf(int colorspace)
{
    switch (colorspace) {
    case SWS_CS_ITU601: return {0.299, 0.114};
    case SWS_CS_BT2020: return {0.2627, 0.0593};
    default: return {0.2126, 0.0722};
    }
}

} // namespace

// Re-expresses a 4:2:0 picture in another YCbCr matrix, in place. Grey is the same in both, so
// luma changes only by an amount that depends on chroma, and new chroma depends on old chroma
// alone. From BT.601 to BT.709 in limited range, Cb 128 and Cr 178 become 134 and 179, and the
// luma drops by 10.
void convertMatrix(const PlanarView& picture, int from, int to, bool fullRange)
{
    if (from == to)
        return;
    const LumaWeights s = weightsOf(from);
    const LumaWeights d = weightsOf(to);
    // The linear map of (y, cb, cr), cb and cr in [-0.5, 0.5], by its effect on cb and cr.
    auto map = [&](double cb, double cr, double out[3]) {
        // Goes through RGB with a luma of 0: red and blue follow from the source's chroma, green
        // from the condition that the weighted sum is 0. The target's weights then give the new
        // luma and colour differences.
        const double r = 2.0 * (1.0 - s.kr) * cr;
        const double b = 2.0 * (1.0 - s.kb) * cb;
        const double g = (-s.kr * r - s.kb * b) / (1.0 - s.kr - s.kb);
        const double y = d.kr * r + (1.0 - d.kr - d.kb) * g + d.kb * b;
        out[0] = y;
        out[1] = (b - y) / (2.0 * (1.0 - d.kb));
        out[2] = (r - y) / (2.0 * (1.0 - d.kr));
    };
    // The map is linear, so its results for one unit of cb and one of cr are all the coefficients
    // needed.
    double fromCb[3], fromCr[3];
    map(1.0, 0.0, fromCb);
    map(0.0, 1.0, fromCr);
    constexpr int kShift = 14;
    auto fixed = [](double v) { return int(std::lround(v * (1 << kShift))); };
    // Limited range: luma is 219 steps for 1.0, chroma 224; full range: 255 both.
    const double lumaSteps = fullRange ? 1.0 : 219.0 / 224.0;
    const int ya = fixed(fromCb[0] * lumaSteps), yb = fixed(fromCr[0] * lumaSteps);
    const int ua = fixed(fromCb[1]), ub = fixed(fromCr[1]);
    const int va = fixed(fromCb[2]), vb = fixed(fromCr[2]);
    // Half a unit, added before the shift, makes it round to the nearest value for negative sums
    // too: -10.4 becomes -9.9, which shifts down to -10.
    const int round = 1 << (kShift - 1);
    // Rounded up for odd sizes: a 5x5 picture has 3x3 chroma samples. The shift row then has 6
    // entries, enough for its 5 luma columns.
    const int chromaWidth = (picture.width + 1) / 2, chromaHeight = (picture.height + 1) / 2;
    // Per chroma row: the new chroma and the luma shift of each column, then the
    // shift applied to the two luma rows in plain loops the compiler vectorises.
    std::vector<int16_t> shift(size_t(chromaWidth) * 2);
    for (int cy = 0; cy < chromaHeight; ++cy) {
        uint8_t* u = picture.data[1] + size_t(cy) * size_t(picture.stride[1]);
        uint8_t* v = picture.data[2] + size_t(cy) * size_t(picture.stride[2]);
        for (int cx = 0; cx < chromaWidth; ++cx) {
            // Both old values are read before either is overwritten, since each new one depends on
            // the two together.
            const int du = int(u[cx]) - 128, dv = int(v[cx]) - 128;
            const int dy = (ya * du + yb * dv + round) >> kShift;
            u[cx] = uint8_t(std::clamp(128 + ((ua * du + ub * dv + round) >> kShift), 0, 255));
            v[cx] = uint8_t(std::clamp(128 + ((va * du + vb * dv + round) >> kShift), 0, 255));
            shift[size_t(2 * cx)] = shift[size_t(2 * cx + 1)] = int16_t(dy);
        }
        // The limit matters for an odd height, where the last chroma row covers a single luma row.
        for (int row = 2 * cy; row < std::min(2 * cy + 2, picture.height); ++row) {
            uint8_t* y = picture.data[0] + size_t(row) * size_t(picture.stride[0]);
            const int16_t* dshift = shift.data();
            for (int x = 0; x < picture.width; ++x)
                y[x] = uint8_t(std::clamp(int(y[x]) + int(dshift[x]), 0, 255));
        }
    }
}

// Returns false with the picture untouched when the shortcut does not apply, and the caller then
// uses the scaler. Sides must be multiples of 4 so that the halved chroma planes come out whole:
// 3840x2160 becomes 1920x1080, and its 1920x1080 chroma becomes 960x540. Full-range frames are
// refused because halving does not convert the range.
bool halveInto(const AVFrame* frame, const PlanarView& picture)
{
    if (frame->format != AV_PIX_FMT_YUV420P || isFullRange(frame) || frame->width % 4 != 0 || frame->height % 4 != 0 ||
        picture.width * 2 != frame->width || picture.height * 2 != frame->height)
        return false;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        halvePlane(frame->data[plane], frame->linesize[plane], picture.data[plane], picture.stride[plane],
                   picture.width >> shift, picture.height >> shift);
    }
    return true;
}

// An empty size means the frame's own. The result is a null picture when the frame is unusable,
// memory runs out or no scaler can be made.
YuvPicture FrameConverter::toYuv(const AVFrame* frame, QSize size)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};
    if (size.isEmpty())
        size = QSize(frame->width, frame->height);
    YuvPicture picture(size.width(), size.height());
    if (picture.isNull())
        return {};
    const int colorspace = colorspaceOf(frame);
    // Exactly half the size (4K into a 1080p frame), already in the encoder's colours.
    if (colorspace == SWS_CS_ITU709 &&
        halveInto(frame,
                  {{picture.data(0), picture.data(1), picture.data(2)},
                   {picture.stride(0), picture.stride(1), picture.stride(2)},
                   picture.width(),
                   picture.height()}))
        return picture;
    SwsContext* sws =
        context(frame->width, frame->height, frame->format, size.width(), size.height(), AV_PIX_FMT_YUV420P);
    if (!sws)
        return {};
    const int* coeffs = sws_getCoefficients(colorspace);
    // The range is converted by the scaler; the matrix afterwards, when it is not BT.709.
    // Setting the details makes the scaler set up its tables again: only when they change.
    const int details = colorspace * 2 + (isFullRange(frame) ? 1 : 0);
    if (details != details_) {
        // The same coefficients are given for source and target, so the scaler leaves the matrix
        // alone and changes only the range, to limited.
        sws_setColorspaceDetails(sws, coeffs, details & 1, coeffs, 0, 0, 1 << 16, 1 << 16);
        details_ = details;
    }
    uint8_t* dst[4] = {picture.data(0), picture.data(1), picture.data(2), nullptr};
    const int dstStride[4] = {picture.stride(0), picture.stride(1), picture.stride(2), 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    // Limited range is passed whatever the frame had, because the scaler has already converted it.
    // For BT.709 sources this returns at once.
    convertMatrix({{picture.data(0), picture.data(1), picture.data(2)},
                   {picture.stride(0), picture.stride(1), picture.stride(2)},
                   picture.width(),
                   picture.height()},
                  colorspace, SWS_CS_ITU709, false);
    return picture;
}

// A plain copy of the planes without scaling or colour conversion, so format and size must match
// exactly.
bool FrameConverter::toFrame(const YuvPicture& picture, AVFrame* frame)
{
    if (picture.isNull() || frame->format != AV_PIX_FMT_YUV420P || frame->width != picture.width() ||
        frame->height != picture.height())
        return false;
    // An encoder may still hold a reference to this frame's buffers; writing into them would alter
    // a picture already handed over.
    if (av_frame_make_writable(frame) < 0)
        return false;
    for (int plane = 0; plane < 3; ++plane)
        av_image_copy_plane(frame->data[plane], frame->linesize[plane], picture.data(plane), picture.stride(plane),
                            picture.planeWidth(plane), picture.planeHeight(plane));
    return true;
}

QImage FrameConverter::toImage(const AVFrame* frame, QSize size)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};
    if (size.isEmpty())
        size = QSize(frame->width, frame->height);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // QImage's ARGB32 is B, G, R, A in memory on little-endian machines.
    SwsContext* sws = context(frame->width, frame->height, frame->format, size.width(), size.height(),
                              Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB);
    if (!sws)
        return {};
    int full = isFullRange(frame) ? 1 : 0;
    const int* coeffs = sws_getCoefficients(colorspaceOf(frame));
    // Set on every call, unlike in toYuv(). The 1 after the second table asks for full-range RGB,
    // so black is 0 and white 255.
    sws_setColorspaceDetails(sws, coeffs, full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    return image;
}

bool FrameConverter::toFrame(const QImage& source, AVFrame* frame)
{
    if (source.isNull() || frame->width <= 0 || frame->height <= 0)
        return false;
    QImage image = source;
    // These three formats share one byte layout, which the scaler is told to expect; anything else
    // is converted to it first.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    SwsContext* sws =
        context(image.width(), image.height(), Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB,
                frame->width, frame->height, frame->format);
    if (!sws)
        return false;
    // Encoded as limited-range BT.709 (the file says so).
    sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
    // This may give the frame new buffers, so its data pointers are read only afterwards, in the
    // scaling call.
    if (av_frame_make_writable(frame) < 0)
        return false;
    // constBits() avoids the deep copy that bits() would make while the pixels are shared with the
    // source image.
    const uint8_t* src[4] = {image.constBits(), nullptr, nullptr, nullptr};
    int srcStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, image.height(), frame->data, frame->linesize);
    return true;
}

} // namespace media::ff

} // namespace orbalo
