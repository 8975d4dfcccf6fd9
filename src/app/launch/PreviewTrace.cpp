/*
 * Turns signals of the preview and its copy service into trace lines. followPreview only makes the
 * connections; the lines come later, as the signals fire, and note drops them when tracing is off.
 * A second call for the same preview would connect again and double each line.
 */
#include "app/launch/PreviewTrace.h"

#include "app/launch/AppTrace.h"
#include "session/PreviewCopyService.h"
#include "session/SessionPreview.h"

#include "app/timeline/TimelineView.h"

namespace orbalo {

namespace apptrace {

void followPreview(SessionPreview& preview, TimelineView* timeline)
{
    // The note called in the lambda is the function of this namespace, not the signal of the same
    // name.
    QObject::connect(&preview, &SessionPreview::note, &preview, [](const QString& text) { note(text); });
    QObject::connect(&preview, &SessionPreview::playingChanged, &preview,
                     [](bool playing) { note(playing ? QStringLiteral("play") : QStringLiteral("pause")); });
    QObject::connect(&preview, &SessionPreview::seekShown, &preview,
                     [](qint64 ms) { note(QStringLiteral("seek shown in %1 ms").arg(ms)); });
    // The timeline is the context object here, so the connection ends with it and the captured
    // pointer isn't used after its destruction.
    QObject::connect(&preview, &SessionPreview::ready, timeline, [timeline, &preview] {
        const QSize overlays = preview.overlays().pictureSize();
        note(QStringLiteral("overlays at %1x%2").arg(overlays.width()).arg(overlays.height()));
        // The ruler: a click there moves the marker.
        const QRect ruler = timeline->rulerRect();
        // Screen coordinates, so that a script can click there without knowing where the window
        // lies.
        const QPoint at = timeline->mapToGlobal(ruler.topLeft());
        note(QStringLiteral("timeline strip at %1,%2 size %3x%4")
                 .arg(at.x())
                 .arg(at.y())
                 .arg(ruler.width())
                 .arg(ruler.height()));
        // Written last: whoever waits for this line already has the overlay size and the ruler's
        // position.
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

} // namespace orbalo
