#pragma once
// The strip under the players: play/pause, sound on/off, volume, the elapsed
// and total time. It shows what it is told
// and reports gestures; the transport part connects it to the preview.
#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

namespace orbalo {

class TransportBar : public QWidget {
    Q_OBJECT
public:
    explicit TransportBar(QWidget* parent = nullptr);

    QToolButton* btnPlayPause = nullptr;
    QToolButton* soundButton = nullptr;
    QSlider* volumeSlider = nullptr;
    QLabel* elapsedTimeTextField = nullptr;
    QLabel* durationTimeTextField = nullptr;
    QLabel* previewCopyText = nullptr;
    QProgressBar* previewCopyBar = nullptr;
    std::array<QPixmap, 2> playPauseButtonImage; // play, pause
    std::array<QPixmap, 2> volumeButtonImage;    // sound on, muted

    // The volume, 0 ... 1.
    float volume() const;
    // Shows play (false) or pause (true) on the button, with its tool tip.
    void showPlaying(bool playing);
    bool showsPlaying() const { return playing_; }
    void showMuted(bool muted);
    // The elapsed and total time, in the time display and in their accessible names.
    void showTimes(double elapsed, double total);
    // The small indicator of preview copies being made: hidden when none are.
    void showPreviewCopyProgress(bool making, double fraction);

signals:
    void playPauseClicked();
    void muteClicked();
    void volumeChanged(float volume);

private:
    bool playing_ = false;
};

} // namespace orbalo
