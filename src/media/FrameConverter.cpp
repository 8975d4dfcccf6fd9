#include "media/FrameConverter.h"

namespace media::ff {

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
    }
    return sws_.get();
}

namespace {

// Colour matrix of a decoded frame: what it says, else by its size (HD: BT.709).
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

} // namespace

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
    int full = frame->color_range == AVCOL_RANGE_JPEG || frame->format == AV_PIX_FMT_YUVJ420P ||
        frame->format == AV_PIX_FMT_YUVJ422P || frame->format == AV_PIX_FMT_YUVJ444P;
    const int* coeffs = sws_getCoefficients(colorspaceOf(frame));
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
    if (av_frame_make_writable(frame) < 0)
        return false;
    const uint8_t* src[4] = {image.constBits(), nullptr, nullptr, nullptr};
    int srcStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, image.height(), frame->data, frame->linesize);
    return true;
}

} // namespace media::ff
