/*
 * Places the export's layout, computed on a 1920 x 1080 picture, into the preview's container.
 * pictureFrame() finds the target frame, the shared layout functions give the rectangles on the
 * reference picture, and inFrame() scales and shifts each one.
 */
#include "session/PreviewGeometry.h"

#include "common/ORBUtility.h"
#include "overlay/OverlayRects.h"
#include "render/FrameComposer.h"

namespace previewgeometry {

namespace {

constexpr ORBSize kReference{1920, 1080};

} // namespace

ORBRect pictureFrame(ORBSize container)
{
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(container.width > 0) || !(container.height > 0))
        return {};
    return ORBUtility::getMovieExportFrameInContainer({0, 0, container.width, container.height}, 1.7777778f);
}

float referenceScale(const ORBRect& frame)
{
    return float(frame.width / kReference.width);
}

ORBRect inFrame(const ORBRect& reference, const ORBRect& frame)
{
    // An empty box stays all zero instead of being moved to the frame's corner.
    if (reference.isEmpty())
        return {};
    const double s = referenceScale(frame);
    // In a frame at (100, 50) that is 960 wide the scale is 0.5, so {200, 100, 400, 300} becomes
    // {200, 100, 200, 150}.
    return {frame.x + reference.x * s, frame.y + reference.y * s, reference.width * s, reference.height * s};
}

std::vector<ORBRect> playerBoxes(const ExportJobDescription& job, ORBSize container)
{
    const ORBRect frame = pictureFrame(container);
    if (frame.isEmpty())
        return {};
    std::vector<ORBRect> boxes = FrameComposer::boxesForJob(job, kReference);
    for (ORBRect& box : boxes)
        box = inFrame(box, frame);
    return boxes;
}

ORBRect routeMapFrame(const ExportJobDescription& job, ORBSize container)
{
    const ORBRect frame = pictureFrame(container);
    if (frame.isEmpty())
        return {};
    return inFrame(overlayRects(job.composedDirection(), kReference).routeMap, frame);
}

} // namespace previewgeometry
