/*
 * Makes a single export picture without reader, queue or writer. Each movie's picture is fetched
 * by time, brought to the size of its box and placed in the slot of its index, then the composer
 * joins them with the overlays set to t.
 */
#include "export/ExportStill.h"

#include "export/ExportFrameComposer.h"
#include "export/ExportOverlayRenderer.h"

#include "media/ImageGenerator.h"

QImage composeExportStill(const ExportJobDescription& job, const ExportOutputSettings& output, double t,
                          std::string* error)
{
    auto composer = ExportFrameComposer::forJob(job, output.renderSize);
    ORBBuffer frame;
    for (size_t i = 0; i < job.movies.size() && i < ORBBuffer::kSlots; ++i) {
        const auto& m = job.movies[i];
        // A movie without an asset leaves its slot empty; one whose picture cannot be read fails
        // the whole still.
        if (!m.asset)
            continue;
        media::ImageGenerator generator(m.asset);
        const QSize size = composer->pictureSizeFor(i);
        QImage picture = generator.copyImageAtTime(media::MediaTime::withSeconds(m.startTime + t, 600000), nullptr, error);
        if (picture.isNull())
            return {};
        if (picture.size() != size)
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        frame.addReference(std::move(picture), i);
    }
    auto overlays = ExportOverlayRenderer::forJob(job, output.renderSize);
    if (overlays)
        overlays->update(t);
    QImage picture = composer->compose(frame, overlays.get());
    if (picture.isNull() && error)
        *error = "the picture cannot be made";
    return picture;
}
