/*
 * Lays rectangles out on a fixed 1920 x 1080 picture and moves them into a player container of
 * another size. Both layout functions ask pictureFrame for the picture's place first, give nothing
 * when it is empty, and pass their rectangles through inFrame.
 */
#include "session/PreviewGeometry.h"

#include "common/Utility.h"
#include "overlay/OverlayRects.h"
#include "render/FrameComposer.h"

namespace orbalo {

namespace previewgeometry {

namespace {

constexpr Size kReference{1920, 1080};

} // namespace

Rect pictureFrame(Size container)
{
    // Negated comparisons, so a NaN width or height also ends here.
    if (!(container.width > 0) || !(container.height > 0))
        return {};
    return Utility::getMovieExportFrameInContainer({0, 0, container.width, container.height}, 1.7777778f);
}

float referenceScale(const Rect& frame)
{
    // One factor serves both axes because the frame keeps the reference's 16:9 shape: a frame 960
    // wide gives 0.5.
    return float(frame.width / kReference.width);
}

Rect inFrame(const Rect& reference, const Rect& frame)
{
    if (reference.isEmpty())
        return {};
    const double s = referenceScale(frame);
    return {frame.x + reference.x * s, frame.y + reference.y * s, reference.width * s, reference.height * s};
}

std::vector<Rect> playerBoxes(const ExportJobDescription& job, Size container)
{
    const Rect frame = pictureFrame(container);
    if (frame.isEmpty())
        return {};
    std::vector<Rect> boxes = FrameComposer::boxesForJob(job, kReference);
    for (Rect& box : boxes)
        box = inFrame(box, frame);
    return boxes;
}

Rect routeMapFrame(const ExportJobDescription& job, Size container)
{
    const Rect frame = pictureFrame(container);
    if (frame.isEmpty())
        return {};
    return inFrame(overlayRects(job.composedDirection(), kReference).routeMap, frame);
}

} // namespace previewgeometry

} // namespace orbalo
