#pragma once
// An 8-bit planar 4:2:0 picture in the colours the export writes (BT.709,
// limited range): the export composes its frames in it, so that the movies go
// from the decoder to the encoder without a round trip through RGB.
#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orbalo {

namespace media {

// A premultiplied ARGB picture in the form a planar picture blends it in: its
// colours as limited-range BT.709 contributions with their coverage, per pixel
// for luma and per 2 x 2 block for colour, and the span of each row that is
// not transparent. Made once, blended as often as wanted.
class YuvOverlay {
public:
    YuvOverlay() = default;
    explicit YuvOverlay(const QImage& image);
    bool isNull() const { return width_ <= 0; }
    QSize size() const { return {width_, height_}; }

private:
    friend class YuvPicture;
    struct Span {
        int from = 0, to = 0; // [from, to) of the row that is not transparent
    };
    int width_ = 0;
    int height_ = 0;
    int chromaWidth_ = 0;
    std::vector<uint8_t> luma_, alpha_;          // per pixel
    std::vector<uint8_t> cb_, cr_, chromaAlpha_; // per 2 x 2 block
    std::vector<Span> lumaSpans_, chromaSpans_;
};

class YuvPicture {
public:
    YuvPicture() = default;
    // An uninitialised picture; chroma planes are (width + 1) / 2 by (height + 1) / 2.
    YuvPicture(int width, int height);
    YuvPicture(const YuvPicture& other);
    YuvPicture& operator=(const YuvPicture& other);
    YuvPicture(YuvPicture&&) noexcept = default;
    YuvPicture& operator=(YuvPicture&&) noexcept = default;

    bool isNull() const { return !bytes_; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return {width_, height_}; }
    int planeWidth(int plane) const { return plane == 0 ? width_ : (width_ + 1) / 2; }
    int planeHeight(int plane) const { return plane == 0 ? height_ : (height_ + 1) / 2; }
    int stride(int plane) const { return strides_[plane]; }
    uint8_t* data(int plane) { return bytes_.get() + offsets_[plane]; }
    const uint8_t* data(int plane) const { return bytes_.get() + offsets_[plane]; }

    // Black: Y 16, Cb and Cr 128.
    void fillBlack();
    // Copies the picture with its top-left corner at (x, y) of this one (x and
    // y even), mirrored left to right when asked; what falls outside is cut.
    void paste(const YuvPicture& picture, QPoint topLeft, bool mirror = false);
    // The picture turned a quarter clockwise.
    YuvPicture turnedClockwise() const;

    // Blends a premultiplied ARGB picture over this one with its top-left corner
    // at (x, y), both even; what falls outside is cut. The same as drawing it over
    // the RGB picture and converting, up to rounding and the shared chroma samples.
    void blend(const QImage& premultiplied, QPoint topLeft);
    void blend(const YuvOverlay& overlay, QPoint topLeft);

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    int width_ = 0;
    int height_ = 0;
    int strides_[3] = {0, 0, 0};
    size_t offsets_[3] = {0, 0, 0};
    size_t byteCount_ = 0;
    std::unique_ptr<uint8_t[], Free> bytes_;
};

// An RGB picture (any QImage format) as a YuvPicture of the given size (its own when
// empty), BT.709 limited range; a null picture when it cannot be converted.
YuvPicture yuvFromImage(const QImage& image, QSize size = {});

// A plane at half its width and height, each sample the rounded mean of the 2 x 2
// it covers (dstWidth x dstHeight samples written; the source has twice as many).
void halvePlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int dstWidth, int dstHeight);
// The picture as an opaque ARGB32 premultiplied image, for checks and previews.
QImage imageFromYuv(const YuvPicture& picture);

} // namespace media

} // namespace orbalo
