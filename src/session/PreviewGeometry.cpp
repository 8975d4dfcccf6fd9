#include "session/PreviewGeometry.h"

#include "common/ORBUtility.h"
#include "render/FrameComposer.h"
#include "overlay/ORBGPSOpenGLView.h"
#include "overlay/OverlayState.h"

namespace previewgeometry {

std::vector<ORBRect> playerBoxes(const ExportJobDescription& job, ORBSize container)
{
    const ORBRect frame =
        ORBUtility::getMovieExportFrameInContainer({0, 0, container.width, container.height}, 1.7777778f);
    std::vector<ORBRect> boxes;
    if (frame.isEmpty())
        return boxes;
    const auto composer = FrameComposer::forJob(job, frame.size());
    for (size_t i = 0; i < job.movies.size(); ++i) {
        const QRect r = composer->deviceBox(i);
        if (r.isEmpty()) {
            boxes.push_back({});
            continue;
        }
        boxes.push_back(
            {frame.x + r.x(), frame.y + frame.height - r.y() - r.height(), double(r.width()), double(r.height())});
    }
    return boxes;
}

QImage routeMapPicture(const OverlayState& state, double t, QSize size)
{
    if (size.isEmpty() || !state.track || state.track->empty())
        return {};
    // The overlays of a picture whose route map has this size.
    OverlayLayers set(state, QSize(qRound(size.width() * 96.0 / 25), qRound(size.height() * 27.0 / 10)));
    set.feed(t);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (ORBGPSOpenGLView* map = set.routeMap())
        map->renderInto(picture, {0, 0, double(size.width()), double(size.height())});
    return picture;
}

} // namespace previewgeometry
