#pragma once
// One movie's view in the player container: the movie's picture at the
// current timeline time, with a busy indicator while a picture is being made.
// Pictures are made on a worker pool and handed back by queued calls; the
// first one makes the player report that it is prepared and ready to play.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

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

    void setIsMainSound(bool main) { isMainSound_ = main; }
    bool isMainSound() const { return isMainSound_; }

    bool isLoading() const { return pending_ > 0; }
    bool isReady() const { return ready_; }
    const QImage& picture() const { return picture_; }
    double shownTime() const { return shownTime_; }

signals:
    // The movie's item is prepared (its first picture was asked for and answered).
    void orbPlayerDidPrepare(ORBPlayerView* player);
    // The player can play: the timeline may take its length.
    void orbPlayerDidReadyToPlay(ORBPlayerView* player);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void request(double timelineTime);
    void deliver(quint64 generation, double timelineTime, QImage picture);

    QThreadPool* pool_;
    PictureSource source_;
    QImage picture_;
    QTimer* spinner_;
    int spinAngle_ = 0;
    int pending_ = 0;
    quint64 generation_ = 0;
    double shownTime_ = 0;
    bool isMainSound_ = false;
    bool ready_ = false;
};
