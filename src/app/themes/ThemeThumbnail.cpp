#include "app/themes/ThemeThumbnail.h"

#include "render/FrameComposer.h"
#include "render/OverlayRenderer.h"

#include <QPainter>

namespace {

// A movie without a still yet: a plain box with its letter.
QImage placeholder(QSize size, size_t place)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(44, 58, 69));
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(std::max(6, size.height() / 3));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(150, 166, 174));
    p.drawText(image.rect(), Qt::AlignCenter, QString(QChar(char16_t(u'A' + place))));
    return image;
}

} // namespace

QImage renderThemeThumbnail(const ExportJobDescription& base, const std::vector<QImage>& stills,
                            const ThemeChoice& choice, bool withMeters, QSize pixels)
{
    ExportJobDescription job = base;
    job.layoutDirection = int64_t(choice.layout);
    job.overlaysShown = withMeters && job.overlaysShown;
    if (job.overlays) {
        job.overlays->paramLayout = job.movies.size() == 1 ? job.overlays->paramLayout : int64_t(choice.layout);
        if (choice.theme)
            job.overlays->theme = int64_t(*choice.theme);
        job.overlays->shown = job.overlaysShown;
    }
    const ORBSize output{double(pixels.width()), double(pixels.height())};
    auto composer = FrameComposer::forJob(job, output);
    if (!composer)
        return {};
    ORBBuffer frame;
    for (size_t i = 0; i < job.movies.size() && i < ORBBuffer::kSlots; ++i) {
        const QSize size = composer->pictureSizeFor(i);
        if (size.isEmpty())
            continue;
        const QImage still = i < stills.size() ? stills[i] : QImage();
        frame.addReference(still.isNull() ? placeholder(size, i)
                                          : still.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                           i);
    }
    auto overlays = OverlayRenderer::forJob(job, output);
    if (overlays)
        overlays->update(job.timelineLength / 2);
    return composer->compose(frame, overlays.get());
}
