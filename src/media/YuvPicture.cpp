/*
 * Holds 4:2:0 pictures in one memory block and composes frames from them: pictures are pasted or
 * turned, and RGB images are blended in or converted. An image to be blended first becomes a
 * YuvOverlay, whose constructor does the colour arithmetic once; blend() then needs only integer
 * work on the spans that are not transparent. The conversions in both directions go through
 * swscale, set to the same BT.709 limited range that the overlay uses. A null picture stands for
 * an empty size or a failed allocation.
 */
#include "media/YuvPicture.h"

#include "media/FFmpegSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orbalo {

namespace media {

namespace {

constexpr int kAlign = 64;

int alignedStride(int width)
{
    // Rounds up to the next multiple of 64: 64 stays 64, and 65 becomes 128.
    return (width + kAlign - 1) / kAlign * kAlign;
}

// BT.709 luma weights.
constexpr float kKr = 0.2126f;
constexpr float kKb = 0.0722f;
// The three weights add up to 1, so a grey pixel's luma equals its grey value.
constexpr float kKg = 1.0f - kKr - kKb;

uint8_t clampByte(float v)
{
    return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

} // namespace

void YuvPicture::Free::operator()(uint8_t* p) const
{
    // The block comes from std::aligned_alloc, so it must go back through free; the default
    // delete[] would not match.
    std::free(p);
}

// Lays the three planes one after the other in a single block. For 1918 x 1080 the strides are
// 1920, 960 and 960, the offsets 0, 2073600 and 2592000, and the total is 3110400 bytes. A width
// or height of zero or less leaves the picture null.
YuvPicture::YuvPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    size_t offset = 0;
    for (int plane = 0; plane < 3; ++plane) {
        strides_[plane] = alignedStride(planeWidth(plane));
        offsets_[plane] = offset;
        offset += size_t(strides_[plane]) * size_t(planeHeight(plane));
    }
    byteCount_ = offset;
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding.
    bytes_.reset(static_cast<uint8_t*>(std::aligned_alloc(kAlign, (byteCount_ + kAlign - 1) / kAlign * kAlign)));
    // Resets the sizes and strides too, so that a failed allocation looks the same as a default
    // picture.
    if (!bytes_)
        *this = YuvPicture();
}

YuvPicture::YuvPicture(const YuvPicture& other) : YuvPicture(other.width_, other.height_)
{
    if (bytes_ && other.bytes_)
        std::memcpy(bytes_.get(), other.bytes_.get(), byteCount_);
}

YuvPicture& YuvPicture::operator=(const YuvPicture& other)
{
    // The copy is complete before the move assignment releases the old block. If its allocation
    // fails, this picture becomes null.
    if (this != &other)
        *this = YuvPicture(other);
    return *this;
}

void YuvPicture::fillBlack()
{
    if (isNull())
        return;
    // Whole strides are filled, padding included, so one call covers a plane.
    std::memset(data(0), 16, size_t(stride(0)) * size_t(planeHeight(0)));
    std::memset(data(1), 128, size_t(stride(1)) * size_t(planeHeight(1)));
    std::memset(data(2), 128, size_t(stride(2)) * size_t(planeHeight(2)));
}

void YuvPicture::paste(const YuvPicture& picture, QPoint topLeft, bool mirror)
{
    if (isNull() || picture.isNull())
        return;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        // Chroma planes have half the resolution, so the position is halved for them. An odd
        // position would put luma and chroma half a sample apart.
        const int x0 = topLeft.x() >> shift;
        const int y0 = topLeft.y() >> shift;
        const int w = picture.planeWidth(plane);
        const int h = picture.planeHeight(plane);
        // The part of the picture that lands inside this one.
        const int fromX = std::max(0, -x0);
        // The range is in the pasted picture's own coordinates. A picture 100 wide pasted at x =
        // -20 into one 1920 wide gives luma columns 20 to 99, landing at 0 to 79, and chroma
        // columns 10 to 49, landing at 0 to 39.
        const int toX = std::min(w, planeWidth(plane) - x0);
        const int fromY = std::max(0, -y0);
        const int toY = std::min(h, planeHeight(plane) - y0);
        if (fromX >= toX || fromY >= toY)
            continue;
        for (int y = fromY; y < toY; ++y) {
            const uint8_t* src = picture.data(plane) + size_t(y) * size_t(picture.stride(plane));
            uint8_t* dst = data(plane) + size_t(y0 + y) * size_t(stride(plane)) + x0;
            if (!mirror) {
                std::memcpy(dst + fromX, src + fromX, size_t(toX - fromX));
            } else {
                // x counts destination columns, so clipping works as in the unmirrored case while
                // the source is read from its far end: with w = 4, column 0 takes sample 3.
                for (int x = fromX; x < toX; ++x)
                    dst[x] = src[w - 1 - x];
            }
        }
    }
}

YuvPicture YuvPicture::turnedClockwise() const
{
    if (isNull())
        return {};
    YuvPicture turned(height_, width_);
    if (turned.isNull())
        return {};
    for (int plane = 0; plane < 3; ++plane) {
        const int w = planeWidth(plane);  // becomes the height
        const int h = planeHeight(plane); // becomes the width
        const int tw = turned.planeWidth(plane);
        const int th = turned.planeHeight(plane);
        for (int y = 0; y < std::min(th, w); ++y) {
            uint8_t* dst = turned.data(plane) + size_t(y) * size_t(turned.stride(plane));
            // Output row y is source column y read from the bottom up. With h = 3, the first
            // output sample comes from source row 2, so the bottom-left corner moves to the top
            // left.
            for (int x = 0; x < std::min(tw, h); ++x)
                dst[x] = data(plane)[size_t(h - 1 - x) * size_t(stride(plane)) + size_t(y)];
        }
    }
    return turned;
}

YuvOverlay::YuvOverlay(const QImage& source)
{
    if (source.isNull())
        return;
    // The loops below read each pixel as one 32-bit value with alpha in the top byte and colours
    // already multiplied by it, so other formats are converted first.
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
        ? source
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    width_ = image.width();
    height_ = image.height();
    chromaWidth_ = (width_ + 1) / 2;
    const int chromaHeight = (height_ + 1) / 2;
    const size_t pixels = size_t(width_) * size_t(height_);
    const size_t blocks = size_t(chromaWidth_) * size_t(chromaHeight);
    luma_.assign(pixels, 0);
    alpha_.assign(pixels, 0);
    cb_.assign(blocks, 0);
    cr_.assign(blocks, 0);
    chromaAlpha_.assign(blocks, 0);
    lumaSpans_.assign(size_t(height_), {});
    chromaSpans_.assign(size_t(chromaHeight), {});
    // Luma and chroma of a premultiplied colour: 219 / 255 and 224 / 255 scale
    // the full-range values into the limited range.
    const float ky = 219.0f / 255.0f;
    const float kc = 224.0f / 255.0f;
    // Blue minus luma reaches at most (1 - kKb) x 255, so this factor maps it to 112 at most.
    // Opaque pure blue gives 112 + 128 = 240, the top of the limited range; kcr does the same for
    // red.
    const float kcb = kc / (2.0f * (1.0f - kKb));
    const float kcr = kc / (2.0f * (1.0f - kKr));
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        Span& span = lumaSpans_[size_t(y)];
        // An inverted span to start from: a row with no visible pixel keeps from >= to, and
        // blend() skips it.
        span = {width_, 0};
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = line[x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            const float r = float((p >> 16) & 0xff), g = float((p >> 8) & 0xff), b = float(p & 0xff);
            const size_t i = size_t(y) * size_t(width_) + size_t(x);
            // The offset of 16 is weighted by alpha like the colour, so that adding the remaining
            // background gives the right black level. Opaque white gives 219 + 16 = 235; white at
            // alpha 128 gives 110 + 8 = 118.
            luma_[i] = clampByte(ky * (kKr * r + kKg * g + kKb * b) + 16.0f * float(a) / 255.0f);
            alpha_[i] = uint8_t(a);
            span.from = std::min(span.from, x);
            span.to = x + 1;
        }
    }
    for (int cy = 0; cy < chromaHeight; ++cy) {
        Span& span = chromaSpans_[size_t(cy)];
        span = {chromaWidth_, 0};
        // With an odd height or width the last block has only one row or column. For height 5,
        // block row 2 gets min(2, 5 - 4) = 1.
        const int rows = std::min(2, height_ - 2 * cy);
        for (int cx = 0; cx < chromaWidth_; ++cx) {
            const int cols = std::min(2, width_ - 2 * cx);
            float sumB = 0, sumG = 0, sumR = 0, sumA = 0;
            for (int dy = 0; dy < rows; ++dy) {
                const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(2 * cy + dy));
                for (int dx = 0; dx < cols; ++dx) {
                    const uint32_t p = line[2 * cx + dx];
                    sumA += float(p >> 24);
                    sumR += float((p >> 16) & 0xff);
                    sumG += float((p >> 8) & 0xff);
                    sumB += float(p & 0xff);
                }
            }
            if (sumA <= 0)
                continue;
            // Averages over the pixels the block really has, so that edge blocks do not fade out.
            // Premultiplied values can be averaged directly, since transparent pixels add nothing
            // to the colour.
            const float n = float(rows * cols);
            const float r = sumR / n, g = sumG / n, b = sumB / n, a = sumA / n;
            const float luma = kKr * r + kKg * g + kKb * b;
            const size_t i = size_t(cy) * size_t(chromaWidth_) + size_t(cx);
            cb_[i] = clampByte(kcb * (b - luma) + 128.0f * a / 255.0f);
            cr_[i] = clampByte(kcr * (r - luma) + 128.0f * a / 255.0f);
            chromaAlpha_[i] = clampByte(a);
            span.from = std::min(span.from, cx);
            span.to = cx + 1;
        }
    }
}

namespace {

// round(x / 255) for x in [0, 65535].
inline uint32_t divide255(uint32_t x)
{
    // Does the division with shifts and no divide: 255 x 127 = 32385 becomes 32513, then (32513 +
    // 127) >> 8 = 127. blendRow passes at most 255 x 255 = 65025, which is within the range.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Blends one plane's row: out = background × (255 − alpha) / 255 + contribution.
inline void blendRow(uint8_t* out, const uint8_t* contribution, const uint8_t* alpha, int count)
{
    // Transparent pixels (alpha and contribution 0) come out unchanged.
    for (int i = 0; i < count; ++i) {
        const uint32_t v = divide255(uint32_t(out[i]) * (255 - uint32_t(alpha[i]))) + contribution[i];
        // The sum can pass 255, for instance when a pixel's colour is larger than its alpha;
        // without the cap the byte would wrap round to a dark value.
        out[i] = uint8_t(v > 255 ? 255 : v);
    }
}

} // namespace

void YuvPicture::blend(const YuvOverlay& overlay, QPoint topLeft)
{
    if (isNull() || overlay.isNull())
        return;
    // Clears the lowest bit, which rounds down to an even position for negative values too (-3
    // becomes -4), so that luma and chroma stay aligned.
    const int left = topLeft.x() & ~1;
    const int top = topLeft.y() & ~1;
    for (int y = std::max(0, -top); y < std::min(overlay.height_, height_ - top); ++y) {
        const YuvOverlay::Span& span = overlay.lumaSpans_[size_t(y)];
        // Cuts the row's visible span to this picture. Both limits are in overlay columns, so left
        // is added only when addressing the destination.
        const int from = std::max(span.from, -left);
        const int to = std::min(span.to, width_ - left);
        if (from >= to)
            continue;
        const size_t at = size_t(y) * size_t(overlay.width_) + size_t(from);
        blendRow(data(0) + size_t(top + y) * size_t(stride(0)) + size_t(left + from), overlay.luma_.data() + at,
                 overlay.alpha_.data() + at, to - from);
    }
    // left and top are even here, so the division is exact for negative positions as well.
    const int cLeft = left / 2, cTop = top / 2;
    const int chromaHeight = (overlay.height_ + 1) / 2;
    // The same clipping in chroma samples. Cb and Cr share one span and one alpha row, as both
    // were averaged over the same 2 x 2 blocks.
    for (int y = std::max(0, -cTop); y < std::min(chromaHeight, planeHeight(1) - cTop); ++y) {
        const YuvOverlay::Span& span = overlay.chromaSpans_[size_t(y)];
        const int from = std::max(span.from, -cLeft);
        const int to = std::min(span.to, planeWidth(1) - cLeft);
        if (from >= to)
            continue;
        const size_t at = size_t(y) * size_t(overlay.chromaWidth_) + size_t(from);
        const size_t row = size_t(cTop + y);
        blendRow(data(1) + row * size_t(stride(1)) + size_t(cLeft + from), overlay.cb_.data() + at,
                 overlay.chromaAlpha_.data() + at, to - from);
        blendRow(data(2) + row * size_t(stride(2)) + size_t(cLeft + from), overlay.cr_.data() + at,
                 overlay.chromaAlpha_.data() + at, to - from);
    }
}

void YuvPicture::blend(const QImage& image, QPoint topLeft)
{
    // Builds the overlay anew on each call. For an image blended into many frames, keep a
    // YuvOverlay and use the other overload.
    blend(YuvOverlay(image), topLeft);
}

YuvPicture yuvFromImage(const QImage& source, QSize size)
{
    if (source.isNull())
        return {};
    if (size.isEmpty())
        size = source.size();
    // These three formats share one 32-bit pixel layout, so swscale can read them without a
    // conversion.
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied ||
            source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    YuvPicture picture(size.width(), size.height());
    if (picture.isNull())
        return {};
    const int flags = image.size() == size ? SWS_BILINEAR : SWS_BICUBIC;
    // QImage stores such a pixel as a native 32-bit number, 0xAARRGGBB, which lies in memory as B,
    // G, R, A on a little-endian machine and the other way round on a big-endian one.
    ff::SwsPtr sws(sws_getContext(image.width(), image.height(),
                                  Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB, size.width(),
                                  size.height(), AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr));
    if (!sws)
        return {};
    // The 1 marks the RGB source as full range and the 0 the result as limited range. Without this
    // call swscale would use its default coefficients instead of BT.709. Brightness stays 0, and 1
    // << 16 is a contrast and saturation of 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
    const uint8_t* src[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    uint8_t* dst[4] = {picture.data(0), picture.data(1), picture.data(2), nullptr};
    const int dstStride[4] = {picture.stride(0), picture.stride(1), picture.stride(2), 0};
    sws_scale(sws.get(), src, srcStride, 0, image.height(), dst, dstStride);
    return picture;
}

QImage imageFromYuv(const YuvPicture& picture)
{
    if (picture.isNull())
        return {};
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    ff::SwsPtr sws(sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_YUV420P, picture.width(),
                                  picture.height(), Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws)
        return {};
    // The mirror image of the settings in yuvFromImage: BT.709 limited range in, full range out.
    // The two must change together, or a round trip would shift the colours.
    sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             0, 1 << 16, 1 << 16);
    const uint8_t* src[4] = {picture.data(0), picture.data(1), picture.data(2), nullptr};
    const int srcStride[4] = {picture.stride(0), picture.stride(1), picture.stride(2), 0};
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws.get(), src, srcStride, 0, picture.height(), dst, dstStride);
    return image;
}

// The caller must supply 2 x dstWidth readable samples in each of 2 x dstHeight source rows;
// nothing is clipped here. Adding 2 before the shift rounds to nearest: 10, 11, 12 and 14 sum to
// 47, and 49 >> 2 = 12.
void halvePlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dstWidth, int dstHeight)
{
    for (int y = 0; y < dstHeight; ++y) {
        const uint8_t* a = src + ptrdiff_t(2 * y) * srcStride;
        const uint8_t* b = a + srcStride;
        uint8_t* out = dst + ptrdiff_t(y) * dstStride;
        for (int x = 0; x < dstWidth; ++x)
            out[x] = uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
    }
}

} // namespace media

} // namespace orbalo
