#pragma once
// The preview of a project session, without windows: one player per movie
// (a tile), the clock they all follow, the main movie's sound, play, pause,
// seek, volume and mute, the end of the result, preview copies and the
// playback statistics. It follows the session: an edit of the segments, the
// mirroring, the main sound, the order of the movies or their start points
// reaches the tiles and the sound without reopening anything, and only what
// the edit changed is rebuilt.
//
// Threads and what passes between them:
// - This object, the tiles' players and the clock live on the thread that
//   made it (the main thread in the application). One tick (every 1/30 s while
//   playing) drives every tile, and a refresh every few milliseconds brings due
//   pictures on display.
// - Each tile's movie player decodes on a thread of its own, ahead of the
//   clock, into pictures already at the tile's pixel size; it wakes this
//   object by a queued call when a picture is due while paused.
// - The main sound plays on the sound output's thread: it asks its tile for
//   the segment speeds of what it reads next (under that tile's lock), and the
//   clock reads the heard time from it. While the main sound plays, the clock
//   is the heard time (smoothed once, by the clock); otherwise the wall clock.
// - Preview copies are decided and made on worker threads of their service;
//   a finished copy comes back as a queued signal and its tile switches to it.
#include "playback/AudioOutput.h"
#include "session/PreviewOverlays.h"
#include "session/ProjectChoices.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace orbalo {

class PreviewPlayer;
class PlaybackStatistics;
class PreviewClock;
class PreviewCopyService;
class ProjectSession;

class SessionPreview : public QObject {
    Q_OBJECT
public:
    using SoundOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

    // statisticsFile: where ORBALO_PLAYBACK_STATS lines go (none: not written).
    explicit SessionPreview(ProjectSession& session, QString statisticsFile = {}, QObject* parent = nullptr);
    ~SessionPreview() override;

    // The output the main sound plays through (the default output when unset);
    // takes effect for the next sound player made.
    void setSoundOutputFactory(SoundOutputFactory factory) { soundOutput_ = std::move(factory); }

    // The tiles, in the session's order of movies.
    size_t tileCount() const { return tiles_.size(); }
    PreviewPlayer* tile(size_t index) const;
    const QImage& picture(size_t index) const;
    bool isTileLoading(size_t index) const;
    // The tile's movie cannot be shown: its player could not read its pictures.
    bool isTileFailed(size_t index) const;
    bool allTilesReady() const;
    // The pixel size a tile is shown at: its pictures are made at that size.
    void setTileSize(size_t index, QSize pixels);

    void play();
    void pause();
    void togglePlay();
    bool isPlaying() const { return playing_; }
    // Pauses now and plays again kRestartDelayMs later, so that the pictures
    // settle after an edit, a seek or a window change made while playing.
    // play(), pause(), cancelDelayedRestart() and shutdown() call the restart
    // off; asking again while one is pending starts the wait again.
    void restartAfterDelay();
    void cancelDelayedRestart();
    bool restartPending() const;
    static constexpr int kRestartDelayMs = 800;
    // Every tile to a timeline time.
    void seek(double time);
    // The timeline time shown (the first tile's).
    double currentTime() const { return currentTime_; }
    // The time of the edited result shown, and the result's length: the
    // segment walk of the export, with the pass a playing reverse segment is in.
    double resultTime() const;
    double resultLength() const;
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

    // The overlays over the tiles, drawn for the preview's 16:9 frame of this
    // many pixels (none: not drawn); they follow the time shown.
    void setOverlaySize(QSize pixels);
    PreviewOverlays& overlays() { return overlays_; }
    const PreviewOverlays& overlays() const { return overlays_; }
    // The title plate shows this text while the title is being typed, until
    // the title (or the set of movies) changes.
    void showTitleDraft(const std::string& title);

    // Preview copies for the tiles, each for the largest box it gets on a
    // screen of this many pixels.
    void startPreviewCopies(QSize screenPixels);
    PreviewCopyService* previewCopies() const { return copies_; }

    // Stops playing, the copies and the sound; the tiles go.
    void shutdown();

signals:
    // The tiles were made again (another set of movies, another order).
    void tilesChanged();
    // A tile put a new picture on display.
    void pictureChanged(size_t tile);
    // The timeline time shown changed (on every tick while playing, after seeks).
    void timeChanged(double time);
    void playingChanged(bool playing);
    // Every tile shows its first picture.
    void ready();
    // Overlays were drawn anew in these areas (overlay picture pixels, top-left origin).
    void overlaysChanged(const QRegion& area);
    // After a seek while paused, every tile shows the new time: how long it took.
    void seekShown(qint64 milliseconds);
    // Notes for the trace ("tile 2 plays its preview copy").
    void note(const QString& text);

private:
    struct Tile;
    class TileDelegate;
    void sessionChanged(ProjectChanges what);
    void buildTiles();
    void giveSound();
    void applySegments();
    void applyMirroring();
    void tick();
    void refresh();
    void updateTimers();
    void tileReady(size_t index);
    void tileStopped(size_t index);
    void tileTime(size_t index, double time);
    void tilePicture(size_t index);
    // Notes once after play when every tile showed its tenth new picture (how long the start took).
    void notePlayStarted();
    void previewCopyReady(const QString& movie, const QString& copy);
    int64_t droppedPictures() const;
    void writeStatistics();
    void setUpOverlays();
    void setTime(double time);

    ProjectSession& session_;
    std::shared_ptr<PreviewClock> clock_;
    std::unique_ptr<PlaybackStatistics> stats_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    SoundOutputFactory soundOutput_;
    PreviewCopyService* copies_;
    PreviewOverlays overlays_;
    QSize overlaySize_;
    std::optional<std::string> titleDraft_;
    QTimer* tickTimer_;
    QTimer* refreshTimer_;
    QTimer* restartTimer_;      // single shot: the delayed restart
    QElapsedTimer seekShown_;   // from a seek while paused until every tile shows it
    QElapsedTimer playStarted_; // from play until every tile showed its tenth picture since
    std::vector<int64_t> shownAtPlay_;
    int64_t droppedAtPlay_ = 0;
    double currentTime_ = 0;
    float volume_ = 1.0f;
    bool muted_ = false;
    bool playing_ = false;
    bool readyReported_ = false;
};

} // namespace orbalo
