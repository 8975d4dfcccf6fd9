/*
 * Takes one picture from each movie at its own start time plus t, brings it to the size the
 * composer asks for, and composes them all with overlays set to the same t.
 */
#include "render/StillPicture.h"

#include "render/FrameComposer.h"
#include "render/OverlayRenderer.h"

#include "media/ImageGenerator.h"

QImage composeStillPicture(const ExportJobDescription& job, ORBSize output, double t, std::string* error)
{
    auto composer = FrameComposer::forJob(job, output);
    ORBBuffer frame;
    for (size_t i = 0; i < job.movies.size() && i < ORBBuffer::kSlots; ++i) {
        const auto& m = job.movies[i];
        if (!m.asset)
            continue;
        media::ImageGenerator generator(m.asset);
        const QSize size = composer->pictureSizeFor(i);
        QImage picture =
            generator.copyImageAtTime(media::MediaTime::withSeconds(m.startTime + t, 600000), nullptr, error);
        if (picture.isNull())
            return {};
        if (picture.size() != size)
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The slot is the movie's index in the job, so a movie without an asset leaves its slot
        // unfilled and the later movies keep theirs.
        frame.addReference(std::move(picture), i);
    }
    auto overlays = OverlayRenderer::forJob(job, output);
    if (overlays)
        overlays->update(t);
    QImage picture = composer->compose(frame, overlays.get());
    if (picture.isNull() && error)
        *error = "the picture cannot be made";
    return picture;
}
