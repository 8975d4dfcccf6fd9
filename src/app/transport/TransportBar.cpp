/*
 * Builds the row under the preview with the play button, the times, the progress of preview copies
 * and the volume. User input leaves through playPauseClicked, muteClicked and volumeChanged. What
 * the bar displays comes in through the show methods, which the constructor also calls to set the
 * first state.
 */
#include "app/transport/TransportBar.h"

#include "common/Utility.h"

#include "app/artwork/ButtonArtwork.h"
#include "common/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orbalo {

namespace {

constexpr int kVolumeSteps = 1000; // the slider's maximum stands for 1.0

// The zeros are a first text, replaced when the constructor calls showTimes. Monospace is only a
// hint for choosing a font, used if the family itself is not found.
QLabel* timeText(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("00:00:00"), parent);
    QFont f = label->font();
    f.setPixelSize(12);
    f.setStyleHint(QFont::Monospace);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgb(220, 226, 230);"));
    return label;
}

} // namespace

// Order matters here: the pictures are cut before showMuted and showPlaying use them, and the
// signals are connected last, so that setting the first values tells no one.
TransportBar::TransportBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(36);
    const qreal dpr = devicePixelRatioF();
    // Index 0 holds the play and the sound-on picture, index 1 the pause and the muted one;
    // showPlaying and showMuted pick by these indices.
    for (int i = 0; i < 2; ++i) {
        playPauseButtonImage[i] = buttonartwork::spriteHalf(QStringLiteral("ButtonPlayPause.png"), i, 24, dpr);
        volumeButtonImage[i] = buttonartwork::spriteHalf(QStringLiteral("ButtonVolume.png"), i, 20, dpr);
    }
    btnPlayPause = new QToolButton(this);
    btnPlayPause->setAutoRaise(true);
    btnPlayPause->setIconSize(QSize(24, 24));
    btnPlayPause->setObjectName(QStringLiteral("btnPlayPause"));
    soundButton = new QToolButton(this);
    soundButton->setAutoRaise(true);
    soundButton->setIconSize(QSize(20, 20));
    soundButton->setToolTip(localizedText("VOLUME_BTN"));
    soundButton->setIcon(QIcon(volumeButtonImage[0]));
    volumeSlider = new QSlider(Qt::Horizontal, this);
    volumeSlider->setRange(0, kVolumeSteps);
    // Starts at full volume, which volume() gives as 1.0.
    volumeSlider->setValue(kVolumeSteps);
    volumeSlider->setFixedWidth(90);
    // None of the three controls takes the focus, so a click on them leaves the keyboard with the
    // widget that had it.
    volumeSlider->setFocusPolicy(Qt::NoFocus);
    btnPlayPause->setFocusPolicy(Qt::NoFocus);
    soundButton->setFocusPolicy(Qt::NoFocus);
    elapsedTimeTextField = timeText(this);
    durationTimeTextField = timeText(this);
    // The times of the edited movie; the meters' plates tell the recording's.
    elapsedTimeTextField->setToolTip(localizedText("TRANSPORT_ELAPSED_TIP"));
    durationTimeTextField->setToolTip(localizedText("TRANSPORT_LENGTH_TIP"));
    auto* slash = new QLabel(QStringLiteral("/"), this);
    slash->setStyleSheet(QStringLiteral("color: rgb(120, 136, 144);"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 10, 2);
    row->setSpacing(6);
    row->addWidget(btnPlayPause);
    row->addSpacing(4);
    row->addWidget(elapsedTimeTextField);
    row->addWidget(slash);
    row->addWidget(durationTimeTextField);
    // The stretch takes the spare width, keeping the times on the left and the progress and volume
    // on the right.
    row->addStretch();
    previewCopyText = new QLabel(this);
    previewCopyText->setStyleSheet(QStringLiteral("color: rgb(150, 164, 172); font-size: 11px;"));
    previewCopyBar = new QProgressBar(this);
    previewCopyBar->setRange(0, 100);
    previewCopyBar->setTextVisible(false);
    previewCopyBar->setFixedSize(60, 6);
    // The casts give both pointers one type, which the braced list needs. Text and bar stay hidden
    // until showPreviewCopyProgress is called with making set.
    for (QWidget* w : {static_cast<QWidget*>(previewCopyText), static_cast<QWidget*>(previewCopyBar)}) {
        w->setToolTip(localizedText("PREVIEW_COPIES_TOOLTIP"));
        w->hide();
    }
    row->addWidget(previewCopyText);
    row->addWidget(previewCopyBar);
    row->addSpacing(12);
    row->addWidget(soundButton);
    row->addWidget(volumeSlider);
    soundButton->setAccessibleName(UiText::tr("Mute"));
    volumeSlider->setAccessibleName(UiText::tr("Volume"));
    previewCopyBar->setAccessibleName(UiText::tr("Preview Copies Made"));
    showTimes(0, 0);
    showMuted(false);
    showPlaying(false);

    connect(btnPlayPause, &QToolButton::clicked, this, &TransportBar::playPauseClicked);
    connect(soundButton, &QToolButton::clicked, this, &TransportBar::muteClicked);
    // The slider's whole number is dropped and volume() read instead, so listeners get the value
    // from 0 to 1.
    connect(volumeSlider, &QSlider::valueChanged, this, [this] { emit volumeChanged(volume()); });
}

// Position 250 of 1000 gives 0.25. The value does not depend on muting.
float TransportBar::volume() const
{
    return float(volumeSlider->value()) / float(kVolumeSteps);
}

// The picture, tool tip and accessible name tell what a press will do, not the present state:
// while playing they say pause.
void TransportBar::showPlaying(bool playing)
{
    playing_ = playing;
    btnPlayPause->setIcon(QIcon(playPauseButtonImage[playing ? 1 : 0]));
    btnPlayPause->setToolTip(localizedText(playing ? "PAUSE_BTN" : "PLAY_BTN"));
    btnPlayPause->setAccessibleName(playing ? UiText::tr("Pause") : UiText::tr("Play"));
}

// Both times are formatted by the same function, so they read alike on either side of the slash.
void TransportBar::showTimes(double elapsed, double total)
{
    const QString elapsedText = QString::fromStdString(Utility::stringFromTime(elapsed));
    const QString totalText = QString::fromStdString(Utility::stringFromTime(total));
    elapsedTimeTextField->setText(elapsedText);
    durationTimeTextField->setText(totalText);
    // A label's value is read by its name: both say what they are and carry the time.
    elapsedTimeTextField->setAccessibleName(UiText::tr("Elapsed Time %1").arg(elapsedText));
    durationTimeTextField->setAccessibleName(UiText::tr("Edited Length %1").arg(totalText));
}

// The percentage is cut, not rounded, so 0.999 shows 99 and 100 appears only when the fraction
// reaches 1. Values such as 1.2 or −0.1 are held to 100 and 0. Text and bar are set before they
// are shown, so no old number appears.
void TransportBar::showPreviewCopyProgress(bool making, double fraction)
{
    const int percent = std::clamp(int(fraction * 100.0), 0, 100);
    previewCopyText->setText(localizedText("PREVIEW_COPIES_PROGRESS").arg(percent));
    previewCopyBar->setValue(percent);
    previewCopyText->setVisible(making);
    previewCopyBar->setVisible(making);
}

// Changes the button only; the slider keeps its place, so the level chosen before is still there
// after unmuting.
void TransportBar::showMuted(bool muted)
{
    soundButton->setIcon(QIcon(volumeButtonImage[muted ? 1 : 0]));
    soundButton->setAccessibleName(muted ? UiText::tr("Unmute") : UiText::tr("Mute"));
}

} // namespace orbalo
