/*
 * Lays an export's movies out in boxes and composes each output frame from their pictures, either
 * as a QImage (compose) or in planar form (composeYuv). The constructor turns the boxes into
 * whole-pixel rectangles, one set for each way, which also give the size pictures are best
 * delivered at. Both ways move pictures out of the frame's slots into last_, which repeats a
 * movie's last picture while its slot is empty. The lists of movies, boxes and last pictures share
 * one index, so an undrawn movie keeps an empty entry.
 */
#include "render/FrameComposer.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace orbalo {

namespace {

// The movie's aspect as laid out: stored width over height, exchanged when portrait.
float layoutRatio(const ExportMovieSource& movie)
{
    if (!movie.asset)
        return 16.0f / 9.0f;
    const auto track = movie.asset->firstTrack(media::MediaType::Video);
    if (!track || track->naturalSize.isEmpty())
        return 16.0f / 9.0f;
    const float w = float(track->naturalSize.width());
    const float h = float(track->naturalSize.height());
    // A 1920 x 1080 movie gives 1.78, or 0.56 when portrait.
    return movie.isPortrait ? h / w : w / h;
}

} // namespace

std::vector<Rect> FrameComposer::boxesForJob(const ExportJobDescription& job, Size output)
{
    std::vector<LayoutMovie> layoutMovies;
    for (const auto& m : job.movies)
        layoutMovies.push_back({layoutRatio(m)});
    const int64_t direction = job.composedDirection();
    return movieBoxes(layoutMovies, direction, output, job.overlaysShown);
}

std::vector<Rect> FrameComposer::referenceBoxesForJob(const ExportJobDescription& job, Size output)
{
    constexpr Size kReference{1920, 1080};
    const double sx = output.width / kReference.width;
    const double sy = output.height / kReference.height;
    std::vector<Rect> boxes = boxesForJob(job, kReference);
    // In a 960 x 540 output both factors are 0.5, so the grid's band comes out 60 pixels high
    // instead of 120.
    for (Rect& r : boxes)
        r = r.isEmpty() ? Rect{} : Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy};
    return boxes;
}

std::unique_ptr<FrameComposer> FrameComposer::withBoxes(const ExportJobDescription& job, Size output,
                                                        const std::vector<Rect>& boxes)
{
    std::vector<Movie> composed;
    // boxesForJob() gives at most four boxes, so with those, movies past the fourth are left out
    // here.
    for (size_t i = 0; i < boxes.size() && i < job.movies.size(); ++i)
        composed.push_back({boxes[i], job.movies[i].isPortrait, job.movies[i].isMirrored});
    return std::make_unique<FrameComposer>(output, std::move(composed));
}

std::unique_ptr<FrameComposer> FrameComposer::forJob(const ExportJobDescription& job, Size output)
{
    return withBoxes(job, output, boxesForJob(job, output));
}

FrameComposer::FrameComposer(Size output, std::vector<Movie> movies)
    : output_(int(std::floor(output.width)), int(std::floor(output.height))), movies_(std::move(movies))
{
    // compose() and composeYuv() use a movie's index as the frame's slot number, so there can be
    // no more movies than slots.
    if (movies_.size() > OutputFrame::kSlots)
        movies_.resize(OutputFrame::kSlots);
    last_.resize(movies_.size());
    for (const auto& m : movies_) {
        if (m.box.isEmpty()) {
            deviceBoxes_.emplace_back();
            continue;
        }
        const Rect f = flippedToTopLeft(m.box, output.height);
        // Edges are rounded, not sizes, so boxes that share an edge still meet: 640.5 becomes 641
        // for both. QRect's corners are inclusive, hence the - 1 below.
        const int left = int(std::lround(f.x));
        const int top = int(std::lround(f.y));
        const int right = int(std::lround(f.x + f.width));
        const int bottom = int(std::lround(f.y + f.height));
        deviceBoxes_.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // The planar boxes: edges moved out to even pixels, inside the picture.
    for (const QRect& box : deviceBoxes_) {
        if (box.isEmpty()) {
            yuvBoxes_.emplace_back();
            continue;
        }
        const int left = std::max(0, box.left() & ~1);
        const int top = std::max(0, box.top() & ~1);
        // box.right() is the last column inside, so + 2 rounds the edge after it up to even: 640
        // gives 642, 639 gives 640. An odd edge shared by two boxes makes them overlap by two
        // columns, where the later movie is pasted on top.
        const int right = std::min((output_.width() + 1) & ~1, (box.right() + 2) & ~1);
        const int bottom = std::min((output_.height() + 1) & ~1, (box.bottom() + 2) & ~1);
        yuvBoxes_.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
}

QSize FrameComposer::storedSize(const std::vector<QRect>& boxes, size_t movie) const
{
    if (movie >= boxes.size() || boxes[movie].isEmpty())
        return QSize(16, 16); // not shown: read as small as possible
    const QSize box = boxes[movie].size();
    // A portrait movie shown in 304 x 540 is read at 540 x 304 and turned afterwards.
    return movies_[movie].portrait ? box.transposed() : box;
}

QSize FrameComposer::yuvPictureSizeFor(size_t movie) const
{
    return storedSize(yuvBoxes_, movie);
}

QRect FrameComposer::yuvBox(size_t movie) const
{
    return movie < yuvBoxes_.size() ? yuvBoxes_[movie] : QRect();
}

void FrameComposer::pasteMovie(size_t movie, const MoviePicture& picture)
{
    const QRect& target = yuvBoxes_[movie];
    if (target.isEmpty() || picture.isNull())
        return;
    const Movie& m = movies_[movie];
    // The reader's planar pictures come at the box's size, only turned and copied here;
    // anything else (an RGB picture, another size) is turned and scaled through RGB.
    if (picture.isYuv()) {
        // Declared out here because upright may refer to it; a picture that needs no turn is used
        // in place, without a copy.
        media::YuvPicture turned;
        if (m.portrait)
            turned = picture.yuv().turnedClockwise();
        const media::YuvPicture& upright = m.portrait ? turned : picture.yuv();
        if (upright.size() == target.size()) {
            yuvCanvas_.paste(upright, target.topLeft(), m.mirror);
            return;
        }
    }
    QImage image = picture.isYuv() ? media::imageFromYuv(picture.yuv()) : picture.image();
    if (m.portrait)
        image = image.transformed(QTransform().rotate(90)); // a quarter turn clockwise on the screen
    yuvCanvas_.paste(media::yuvFromImage(image, target.size()), target.topLeft(), m.mirror);
}

// The result is the composer's own canvas: the next call draws over it, and releaseLastPictures()
// empties it.
media::YuvPicture& FrameComposer::composeYuv(OutputFrame& frame)
{
    if (yuvCanvas_.size() != output_)
        yuvCanvas_ = media::YuvPicture(output_.width(), output_.height());
    if (yuvCanvas_.isNull())
        return yuvCanvas_;
    // Done for every frame, as the canvas still holds the last one, with any overlays the caller
    // blended into it.
    yuvCanvas_.fillBlack();
    for (size_t i = 0; i < movies_.size(); ++i) {
        if (auto taken = frame.takeReference(i))
            last_[i] = std::move(*taken);
        if (last_[i])
            pasteMovie(i, *last_[i]);
    }
    return yuvCanvas_;
}

QSize FrameComposer::pictureSizeFor(size_t movie) const
{
    return storedSize(deviceBoxes_, movie);
}

QRect FrameComposer::deviceBox(size_t movie) const
{
    return movie < deviceBoxes_.size() ? deviceBoxes_[movie] : QRect();
}

QImage FrameComposer::canvas()
{
    // Reuse the last picture's memory unless someone still holds it.
    if (canvas_.isNull() || !canvas_.isDetached() || canvas_.size() != output_)
        canvas_ = QImage(output_, QImage::Format_ARGB32_Premultiplied);
    if (canvas_.isNull())
        return {};
    canvas_.fill(Qt::black);
    return canvas_;
}

void FrameComposer::drawMovie(QPainter& painter, size_t movie, const MoviePicture& picture) const
{
    const QRect& target = deviceBoxes_[movie];
    if (target.isEmpty() || picture.isNull())
        return;
    const Movie& m = movies_[movie];
    QImage upright = picture.isYuv() ? media::imageFromYuv(picture.yuv()) : picture.image();
    if (m.portrait)
        upright = upright.transformed(QTransform().rotate(90)); // a quarter turn clockwise on the screen
    // After the turn: mirrored before it, a portrait picture would come out flipped top to bottom
    // instead.
    if (m.mirror)
        upright = upright.mirrored(true, false);
    if (upright.size() == target.size()) {
        painter.drawImage(target.topLeft(), upright);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, upright);
    }
}

QImage FrameComposer::compose(OutputFrame& frame, OverlayRenderer* overlays)
{
    QImage picture = canvas();
    if (picture.isNull())
        return {};
    // With two holders, QPainter would first make picture a deep copy of its own.
    canvas_ = QImage(); // the picture holds the memory while it is drawn
    {
        // The block ends this painter before the overlays draw, since an image takes one active
        // painter at a time.
        QPainter painter(&picture);
        if (!painter.isActive())
            return {};
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (size_t i = 0; i < movies_.size(); ++i) {
            if (auto taken = frame.takeReference(i))
                last_[i] = std::move(*taken);
            if (last_[i])
                drawMovie(painter, i, *last_[i]);
        }
    }
    if (overlays)
        overlays->draw(picture);
    // Shared with the caller: while they hold the result, canvas() takes new memory, so a picture
    // already handed out is not drawn over.
    canvas_ = picture;
    return picture;
}

void FrameComposer::releaseLastPictures()
{
    // Emptied one by one, since composing indexes last_ by movie and needs its length kept.
    for (auto& l : last_)
        l.reset();
    canvas_ = QImage();
    yuvCanvas_ = media::YuvPicture();
}

} // namespace orbalo
