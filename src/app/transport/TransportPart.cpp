/*
 * Wires the transport strip to the session preview in both directions and keeps no playback state
 * of its own. Gestures on the bar become preview calls, and the preview's signals come back to set
 * the button, the times and the copy indicator. The two private methods read the preview afresh on
 * each call, so they may run in any order and as often as needed.
 */
#include "app/transport/TransportPart.h"

#include "app/transport/TransportBar.h"
#include "session/PreviewCopyService.h"
#include "session/ProjectSession.h"
#include "session/SessionPreview.h"

#include <QToolButton>

namespace orbalo {

TransportPart::TransportPart(ProjectSession& session, SessionPreview& preview, QWidget* parent)
    : QObject(parent), session_(session), preview_(preview), bar_(new TransportBar(parent))
{
    // Hands over the bar's starting volume, because the volumeChanged connection is made only
    // afterwards.
    preview_.setVolume(bar_->volume());
    connect(bar_, &TransportBar::playPauseClicked, &preview_, &SessionPreview::togglePlay);
    connect(bar_, &TransportBar::muteClicked, this, [this] {
        preview_.setMuted(!preview_.isMuted());
        bar_->showMuted(preview_.isMuted());
    });
    connect(bar_, &TransportBar::volumeChanged, this, [this](float volume) {
        // Changing the volume means wanting to hear it.
        preview_.setMuted(false);
        bar_->showMuted(false);
        preview_.setVolume(volume);
    });
    connect(&preview_, &SessionPreview::playingChanged, bar_, &TransportBar::showPlaying);
    connect(&preview_, &SessionPreview::timeChanged, this, &TransportPart::showTime);
    connect(&preview_, &SessionPreview::tilesChanged, this, [this] { showMoviesOpen(); });
    // The connection above reports later changes only, so the button's first state is set here.
    showMoviesOpen();
    connect(&preview_, &SessionPreview::ready, this, [this] { showTime(); });
    // The result's length follows the segments.
    connect(&session_, &ProjectSession::changed, this, [this] { showTime(); });
    PreviewCopyService* copies = preview_.previewCopies();
    // This signal carries the flag and the next one the fraction; each handler reads the other
    // half from the service.
    connect(copies, &PreviewCopyService::makingChanged, this,
            [this, copies](bool making) { bar_->showPreviewCopyProgress(making, copies->progress()); });
    connect(copies, &PreviewCopyService::progressChanged, this,
            [this, copies](double fraction) { bar_->showPreviewCopyProgress(copies->isMaking(), fraction); });
}

void TransportPart::showMoviesOpen()
{
    // Nothing to play without movies.
    bar_->btnPlayPause->setEnabled(preview_.tileCount() > 0);
}

void TransportPart::showTime()
{
    // The times of the edited result, as the export will have them.
    bar_->showTimes(preview_.resultTime(), preview_.resultLength());
}

} // namespace orbalo
