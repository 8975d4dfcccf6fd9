#include "app/launch/PreviewTrace.h"

#include "app/launch/AppTrace.h"
#include "session/PreviewCopyService.h"
#include "session/SessionPreview.h"

#include <QWidget>

namespace apptrace {

void followPreview(SessionPreview& preview, QWidget* timeline)
{
    QObject::connect(&preview, &SessionPreview::note, &preview, [](const QString& text) { note(text); });
    QObject::connect(&preview, &SessionPreview::playingChanged, &preview,
                     [](bool playing) { note(playing ? QStringLiteral("play") : QStringLiteral("pause")); });
    QObject::connect(&preview, &SessionPreview::seekShown, &preview,
                     [](qint64 ms) { note(QStringLiteral("seek shown in %1 ms").arg(ms)); });
    QObject::connect(&preview, &SessionPreview::ready, timeline, [timeline, &preview] {
        const QSize overlays = preview.overlays().pictureSize();
        note(QStringLiteral("overlays at %1x%2").arg(overlays.width()).arg(overlays.height()));
        const QPoint at = timeline->mapToGlobal(QPoint(0, 0));
        note(QStringLiteral("timeline strip at %1,%2 size %3x%4")
                 .arg(at.x())
                 .arg(at.y())
                 .arg(timeline->width())
                 .arg(timeline->height()));
        note(QStringLiteral("players ready"));
    });
    PreviewCopyService* copies = preview.previewCopies();
    QObject::connect(copies, &PreviewCopyService::makingChanged, &preview, [](bool making) {
        note(making ? QStringLiteral("preview copies started") : QStringLiteral("preview copies finished"));
    });
    QObject::connect(copies, &PreviewCopyService::decided, &preview, [](bool needed) {
        note(needed ? QStringLiteral("preview copies needed") : QStringLiteral("preview copies not needed"));
    });
}

} // namespace apptrace
