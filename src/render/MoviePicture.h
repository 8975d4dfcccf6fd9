#pragma once
// A movie's picture on its way to the composer: ARGB for still pictures and
// the preview, planar 4:2:0 at its box's size for the export (the encoder's
// format, so that it is only copied into place).
#include "media/YuvPicture.h"

#include <QImage>

namespace orbalo {

class MoviePicture {
public:
    MoviePicture() = default;
    MoviePicture(QImage image) : image_(std::move(image)) { }
    MoviePicture(media::YuvPicture yuv) : yuv_(std::move(yuv)) { }

    bool isNull() const { return image_.isNull() && yuv_.isNull(); }
    bool isYuv() const { return !yuv_.isNull(); }
    const QImage& image() const { return image_; }
    const media::YuvPicture& yuv() const { return yuv_; }
    QSize size() const { return isYuv() ? yuv_.size() : image_.size(); }

private:
    QImage image_;
    media::YuvPicture yuv_;
};

} // namespace orbalo
