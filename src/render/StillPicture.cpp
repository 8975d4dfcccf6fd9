/*
 * Decodes single movie pictures and lays them out with the composer and overlays of an export job.
 * composeStillPicture asks one composer for each picture size, has decodeMovieStill deliver that
 * size, and hands the pictures to composeStills, which makes its own composer and draws. Nothing
 * is kept between calls, so decoding and composing can run apart as long as stills[i] stays the
 * picture of movie i.
 */
#include "render/StillPicture.h"

#include "render/FrameComposer.h"
#include "render/OverlayRenderer.h"

#include "media/ImageGenerator.h"

#include <QPainter>

#include <algorithm>

namespace orbalo {

namespace {

// A movie without a picture yet: a plain box with its letter.
QImage placeholder(QSize size, size_t place)
{
    // At least one pixel each way: an image without width or height is null and cannot be painted
    // on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(44, 58, 69));
    QPainter p(&image);
    QFont f = p.font();
    // A pixel size has to be above zero, and a box 2 high would give 2 / 3 = 0; the floor of 6
    // prevents that.
    f.setPixelSize(std::max(6, size.height() / 3));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(150, 166, 174));
    p.drawText(image.rect(), Qt::AlignCenter, QString(QChar(char16_t(u'A' + place))));
    return image;
}

// The composer of the job at the output, its boxes from the output's layout
// or from the reference picture's, scaled.
std::unique_ptr<FrameComposer> composerFor(const ExportJobDescription& job, Size output, StillBoxes boxes)
{
    if (boxes == StillBoxes::Output)
        return FrameComposer::forJob(job, output);
    return FrameComposer::withBoxes(job, output, FrameComposer::referenceBoxesForJob(job, output));
}

} // namespace

QImage decodeMovieStill(const ExportMovieSource& movie, double t, QSize size, QSize maxSize, std::string* error)
{
    if (!movie.asset) {
        if (error)
            *error = "the movie is not open";
        return {};
    }
    media::ImageGenerator generator(movie.asset);
    if (!maxSize.isEmpty())
        generator.setMaximumSize(maxSize);
    // Time t counts from the movie's own start: with startTime 2.5 and t 4, the picture at 6.5
    // seconds is taken.
    QImage picture =
        generator.copyImageAtTime(media::MediaTime::withSeconds(movie.startTime + t, 600000), nullptr, error);
    if (!picture.isNull() && !size.isEmpty() && picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QImage composeStills(const ExportJobDescription& job, const std::vector<QImage>& stills, Size output,
                     double overlayTime, StillBoxes boxes)
{
    auto composer = composerFor(job, output, boxes);
    if (!composer)
        return {};
    OutputFrame frame;
    for (size_t i = 0; i < job.movies.size() && i < OutputFrame::kSlots; ++i) {
        const QSize size = composer->pictureSizeFor(i);
        // A movie without a box in this layout is left out altogether; it does not get a
        // placeholder.
        if (composer->deviceBox(i).isEmpty() || size.isEmpty())
            continue;
        const QImage still = i < stills.size() ? stills[i] : QImage();
        if (still.isNull())
            frame.addReference(placeholder(size, i), i);
        else
            frame.addReference(
                still.size() == size ? still : still.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), i);
    }
    auto overlays = OverlayRenderer::forJob(job, output);
    if (overlays)
        overlays->update(overlayTime);
    return composer->compose(frame, overlays.get());
}

QImage composeStillPicture(const ExportJobDescription& job, Size output, double t, std::string* error)
{
    const auto composer = FrameComposer::forJob(job, output);
    std::vector<QImage> stills(job.movies.size());
    for (size_t i = 0; i < job.movies.size() && i < OutputFrame::kSlots; ++i) {
        // A movie that is not open keeps a null still and is drawn as a placeholder, whereas an
        // open one that cannot be decoded ends the whole picture.
        if (!job.movies[i].asset)
            continue;
        stills[i] = decodeMovieStill(job.movies[i], t, composer->pictureSizeFor(i), {}, error);
        if (stills[i].isNull())
            return {};
    }
    QImage picture = composeStills(job, stills, output, t);
    if (picture.isNull() && error)
        *error = "the picture cannot be made";
    return picture;
}

} // namespace orbalo
