#pragma once
// The strip under the players: play/pause, sound on/off, volume, the elapsed
// and total time, and the timeline with its marker. It shows what it is told
// and reports gestures; the transport part connects it to the preview.
#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

// The timeline: its length and the marker's time, in timeline seconds.
class TimelineStrip : public QWidget {
    Q_OBJECT
public:
    explicit TimelineStrip(QWidget* parent = nullptr);
    void setDuration(double seconds);
    double duration() const { return duration_; }
    void setCurrentTime(double seconds);
    double currentTime() const { return currentTime_; }

signals:
    // The user pressed or dragged on the timeline: a time to show.
    void seekRequested(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double duration_ = 1.0;
    double currentTime_ = 0;
};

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
