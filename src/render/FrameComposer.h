#pragma once
// Composes one exported picture: black, every movie's picture fitted into its
// box (turned upright when portrait, mirrored when asked), then the overlays.
#include "render/ExportJobDescription.h"
#include "render/OverlayRenderer.h"
#include "render/OutputFrame.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace orbalo {

class FrameComposer {
public:
    struct Movie {
        Rect box;              // bottom-left origin, output pixels; empty: not drawn
        bool portrait = false; // turned a quarter clockwise
        bool mirror = false;   // mirrored left to right (after turning)
    };

    FrameComposer(Size output, std::vector<Movie> movies);
    // The composer of an export: the layout's boxes for the job's movies.
    static std::unique_ptr<FrameComposer> forJob(const ExportJobDescription& job, Size output);
    // The layout's boxes of the job's movies in an output of that size
    // (bottom-left origin; all zero for a movie the layout gives no place).
    static std::vector<Rect> boxesForJob(const ExportJobDescription& job, Size output);
    // The boxes of the 1920 x 1080 picture scaled to the output: the picture a
    // full-size export makes, at another size (the grid's band below the movies,
    // which the layout keeps 120 pixels high at every size, is scaled too).
    static std::vector<Rect> referenceBoxesForJob(const ExportJobDescription& job, Size output);
    // The composer of the job's movies in the given boxes.
    static std::unique_ptr<FrameComposer> withBoxes(const ExportJobDescription& job, Size output,
                                                    const std::vector<Rect>& boxes);

    // The size a movie's pictures are best delivered at (the box in the
    // picture's stored orientation), so that they are drawn without scaling.
    QSize pictureSizeFor(size_t movie) const;
    // The output picture size (whole pixels).
    QSize outputSize() const { return output_; }
    // The whole-pixel rectangle (top-left origin) a movie is drawn in.
    QRect deviceBox(size_t movie) const;

    // Takes the frame's pictures (a movie whose slot is empty is drawn with its
    // last picture, or not at all before it has one), draws the overlays when
    // given and answers the picture. A null picture means that it could not be made.
    QImage compose(OutputFrame& frame, OverlayRenderer* overlays);

    // The same composition in the encoder's format (the export): black, then
    // each movie's planar picture copied into its box (turned and mirrored on
    // the planes). The overlays are blended over it afterwards
    // (OverlayRenderer::drawYuv). A null picture when it cannot be made.
    media::YuvPicture& composeYuv(OutputFrame& frame);
    // The size a movie's planar pictures are best delivered at: its box with
    // even edges (4:2:0 shares a colour sample between two rows and columns),
    // in the picture's stored orientation.
    QSize yuvPictureSizeFor(size_t movie) const;
    // The box with even edges (top-left origin) a movie's planar picture goes in.
    QRect yuvBox(size_t movie) const;

    // Forgets the last pictures.
    void releaseLastPictures();

private:
    QImage canvas();
    // The size a movie's pictures fill one of its boxes with, in their stored orientation.
    QSize storedSize(const std::vector<QRect>& boxes, size_t movie) const;
    void drawMovie(QPainter& painter, size_t movie, const MoviePicture& picture) const;
    void pasteMovie(size_t movie, const MoviePicture& picture);

    QSize output_;
    std::vector<Movie> movies_;
    std::vector<QRect> deviceBoxes_;
    std::vector<QRect> yuvBoxes_;
    std::vector<std::optional<MoviePicture>> last_;
    QImage canvas_;
    media::YuvPicture yuvCanvas_;
};

} // namespace orbalo
