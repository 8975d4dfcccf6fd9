#pragma once
// One movie's view in the player container, with a busy indicator while a
// picture is being made. With a preview player attached it plays the movie
// with its segments: the player's pictures, already at the view's pixel size,
// are painted as they are, and its 1/30 s tick and picture refresh run here.
// Without one it shows still pictures of the render path, made on a worker
// pool and handed back by queued calls; the first one makes the player report
// that it is prepared and ready to play.
#include "playback/ORBPlayer.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QThreadPool;
class QTimer;

class ORBPlayerView : public QWidget {
    Q_OBJECT
public:
    // Makes the picture at a timeline time for a pixel size; called on a worker thread.
    using PictureSource = std::function<QImage(double timelineTime, QSize size)>;

    ORBPlayerView(QThreadPool* pool, QWidget* parent = nullptr);
    ~ORBPlayerView() override;

    // Starts the player on its movie: the picture at time 0.
    void playMovieWithPlayerItem(PictureSource source);
    // Shows the picture at another timeline time.
    void showTime(double timelineTime);

    // Plays through a preview player from now on (its pictures replace the still ones).
    void attachPlayer(std::unique_ptr<ORBPlayer> player);
    ORBPlayer* player() const { return player_.get(); }
    void play();
    void pause();
    void seekToTime(double time);

    void setIsMainSound(bool main);
    bool isMainSound() const { return isMainSound_; }

    bool isLoading() const { return player_ ? player_->isLoading() : pending_ > 0; }
    bool isReady() const { return ready_; }
    const QImage& picture() const { return player_ ? player_->picture() : picture_; }
    double shownTime() const { return shownTime_; }

signals:
    // The movie's item is prepared (its first picture was asked for and answered).
    void orbPlayerDidPrepare(ORBPlayerView* player);
    // The player can play: the timeline may take its length.
    void orbPlayerDidReadyToPlay(ORBPlayerView* player);
    // The attached player stopped by itself (see isPlayingMovie of the player).
    void orbPlayerUpdatePlayingStatus(ORBPlayerView* player);
    // The timeline time the attached player shows, on each tick and after seeks.
    void orbPlayerDidPlayToFrameAtTime(ORBPlayerView* player, double time, bool isSlow);
    // The attached player put a new picture on display.
    void pictureChanged(ORBPlayerView* player);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The attached player's delegate calls.
    struct Delegate;
    void playerDidReadyToPlay();
    void playerUpdatePlayingStatus();
    void playerDidPlayToFrameAtTime(double time, bool isSlow);
    void playerPictureDidChange();
    void updateTimers();
    void updateSpinner();

    void request(double timelineTime);
    void deliver(quint64 generation, double timelineTime, QImage picture);

    QThreadPool* pool_;
    PictureSource source_;
    QImage picture_;
    QTimer* spinner_;
    QTimer* tickTimer_;
    QTimer* refreshTimer_;
    std::unique_ptr<Delegate> delegate_;
    std::unique_ptr<ORBPlayer> player_;
    int spinAngle_ = 0;
    int pending_ = 0;
    quint64 generation_ = 0;
    double shownTime_ = 0;
    bool isMainSound_ = false;
    bool ready_ = false;
};
