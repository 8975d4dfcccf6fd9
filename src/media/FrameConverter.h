#pragma once
// Private to the media layer: decoded pictures to QImage (ARGB32 premultiplied,
// opaque) and back to encoder frames, keeping the scaler between calls.
#include "media/FFmpegSupport.h"
#include "media/YuvPicture.h"

#include <QImage>
#include <QSize>

namespace orbalo {

namespace media::ff {

// Colour matrix of a decoded frame (an SWS_CS_* value): what it says, else by its size (HD: BT.709).
int colorspaceOf(const AVFrame* frame);
// True when the frame's colours use the full 0-255 range.
bool isFullRange(const AVFrame* frame);

// The planes of an 8-bit 4:2:0 picture held elsewhere.
struct PlanarView {
    uint8_t* data[3];
    int stride[3];
    int width, height;
};
// Re-expresses the picture's colours, given in one colour matrix (SWS_CS_*), in
// another, in place: the luma of each 2 x 2 block moves with the block's chroma.
void convertMatrix(const PlanarView& picture, int from, int to, bool fullRange);
// A limited-range 4:2:0 frame at exactly twice the picture's size (its sides multiples
// of 4) halved into the picture, each sample the mean of the 2 x 2 it covers: several
// times cheaper than the scaler. False, writing nothing, for any other frame.
bool halveInto(const AVFrame* frame, const PlanarView& picture);

class FrameConverter {
public:
    // The frame as an opaque QImage of the given size (the frame's own size when empty).
    // A null image when the frame cannot be converted.
    QImage toImage(const AVFrame* frame, QSize size = {});
    // The picture into an allocated encoder frame (format, width and height set),
    // scaled when its size differs. False when it cannot be converted.
    bool toFrame(const QImage& image, AVFrame* frame);
    // The frame as a planar 4:2:0 picture of the given size (the frame's own when
    // empty) in BT.709 limited-range colours: scaled straight from the decoded
    // planes, its range and colour matrix converted when they differ.
    YuvPicture toYuv(const AVFrame* frame, QSize size = {});
    // The picture copied into an allocated encoder frame of the same size (planar 4:2:0).
    static bool toFrame(const YuvPicture& picture, AVFrame* frame);

private:
    SwsPtr sws_;
    int srcW_ = 0, srcH_ = 0, srcFormat_ = -1, dstW_ = 0, dstH_ = 0, dstFormat_ = -1;
    int details_ = -1; // the colour details last given to the scaler (-1: none since it was made)
    SwsContext* context(int srcW, int srcH, int srcFormat, int dstW, int dstH, int dstFormat);
};

} // namespace media::ff

} // namespace orbalo
