/*
 * Plays the session's movies side by side, with one player per movie on a shared clock, and draws
 * the overlays for the current time. Two timers drive the players while at least one is playing;
 * the players report back through their delegates, and the first tile's time becomes the time of
 * the whole preview. Session changes either rebuild the tiles or adjust the existing ones. When
 * the main movie has a WAV file, the clock follows its sound through a raw pointer, so the clock
 * must be detached before that sound or its player is destroyed.
 */
#include "session/SessionPreview.h"

#include "session/PreviewCopyService.h"
#include "session/PreviewGeometry.h"
#include "session/ProjectSession.h"

#include "media/DecoderThreads.h"
#include "playback/StretchedPlayerSound.h"
#include "playback/PreviewPlayer.h"
#include "playback/PlaybackStatistics.h"
#include "playback/PreviewClock.h"
#include "timeline/SpeedMap.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>

namespace orbalo {

namespace {

// The frame tick, and how often the due picture is looked for while playing.
constexpr int kTickMs = 33;
// Much shorter than the tick, so a picture that falls due between two ticks is looked for within
// about 4 ms instead of 33.
constexpr int kRefreshMs = 4;
// Pictures the tiles may leave out after starting before preview copies wait.
constexpr int64_t kDropsBeforeCopiesWait = 3;
// New pictures every tile shows after play before the start is noted as done.
constexpr int64_t kPicturesAfterPlay = 10;

} // namespace

// Turns a player's callbacks into calls that carry the tile's index. The index is fixed for the
// delegate's life, which works because a change of movies or order rebuilds the whole tile list.
class SessionPreview::TileDelegate final : public PreviewPlayerDelegate {
public:
    TileDelegate(SessionPreview& preview, size_t index) : preview_(preview), index_(index) { }
    void playerReadyToPlay(PreviewPlayer*) override { preview_.tileReady(index_); }
    void playerPlayingChanged(PreviewPlayer*) override { preview_.tileStopped(index_); }
    void playerPlayedTo(PreviewPlayer*, double time, bool) override { preview_.tileTime(index_, time); }
    void playerPictureChanged(PreviewPlayer*) override { preview_.tilePicture(index_); }

private:
    SessionPreview& preview_;
    size_t index_;
};

struct SessionPreview::Tile {
    // Declared before the player, so it is destroyed after it: the player holds a plain pointer to
    // this delegate.
    std::unique_ptr<TileDelegate> delegate;
    std::unique_ptr<PreviewPlayer> player;
    std::string path;
    std::optional<std::string> wavFile;
    bool ready = false;
};

SessionPreview::SessionPreview(ProjectSession& session, QString statisticsFile, QObject* parent)
    : QObject(parent)
    , session_(session)
    , clock_(std::make_shared<PreviewClock>())
    , stats_(std::make_unique<PlaybackStatistics>(statisticsFile))
    , copies_(new PreviewCopyService(this))
    , tickTimer_(new QTimer(this))
    , refreshTimer_(new QTimer(this))
    , restartTimer_(new QTimer(this))
{
    // Fires once per start; the other two timers repeat until updateTimers() stops them. None of
    // the three runs yet.
    restartTimer_->setSingleShot(true);
    restartTimer_->setInterval(kRestartDelayMs);
    connect(restartTimer_, &QTimer::timeout, this, &SessionPreview::play);
    tickTimer_->setTimerType(Qt::PreciseTimer);
    tickTimer_->setInterval(kTickMs);
    refreshTimer_->setTimerType(Qt::PreciseTimer);
    refreshTimer_->setInterval(kRefreshMs);
    connect(tickTimer_, &QTimer::timeout, this, &SessionPreview::tick);
    connect(refreshTimer_, &QTimer::timeout, this, &SessionPreview::refresh);
    connect(&session_, &ProjectSession::changed, this, &SessionPreview::sessionChanged);
    connect(copies_, &PreviewCopyService::copyReady, this, &SessionPreview::previewCopyReady);
}

SessionPreview::~SessionPreview()
{
    // The timers and the copy service are QObject children, deleted later by the base class, so
    // shutdown() can still use them here.
    shutdown();
}

PreviewPlayer* SessionPreview::tile(size_t index) const
{
    return index < tiles_.size() ? tiles_[index]->player.get() : nullptr;
}

const QImage& SessionPreview::picture(size_t index) const
{
    // Gives the returned reference something to refer to when there is no such tile.
    static const QImage none;
    return index < tiles_.size() ? tiles_[index]->player->picture() : none;
}

bool SessionPreview::isTileLoading(size_t index) const
{
    return index < tiles_.size() && tiles_[index]->player->isLoading();
}

bool SessionPreview::isTileFailed(size_t index) const
{
    return index < tiles_.size() && tiles_[index]->player->hasFailed();
}

bool SessionPreview::allTilesReady() const
{
    // The test for an empty list is needed because all_of() is true for no tiles.
    return !tiles_.empty() && std::all_of(tiles_.begin(), tiles_.end(), [](const auto& t) { return t->ready; });
}

void SessionPreview::setTileSize(size_t index, QSize pixels)
{
    if (index < tiles_.size())
        tiles_[index]->player->setViewSize(pixels);
}

void SessionPreview::sessionChanged(ProjectChanges what)
{
    // Must come before setUpOverlays(), which would otherwise put the old draft over the new
    // title.
    if (what & (ProjectChange::Movies | ProjectChange::Title))
        titleDraft_.reset();
    if (what & (ProjectChange::Movies | ProjectChange::Order | ProjectChange::StartPoints | ProjectChange::MainGPS |
                ProjectChange::RouteShown | ProjectChange::OverlaysShown | ProjectChange::Title |
                ProjectChange::Theme | ProjectChange::Layout | ProjectChange::Units | ProjectChange::Tracks))
        setUpOverlays();
    if (what & (ProjectChange::Movies | ProjectChange::Order | ProjectChange::StartPoints)) {
        // A rebuild takes mirroring, sound and segments from the session anew, so the finer
        // updates below would be repeated work.
        buildTiles();
        return;
    }
    if (what & ProjectChange::Mirroring)
        applyMirroring();
    if (what & ProjectChange::MainSound)
        giveSound();
    if (what & ProjectChange::Segments)
        applySegments();
}

void SessionPreview::buildTiles()
{
    // Saved first, because pause() clears playing_ and the rebuild may reset the time.
    const bool wasPlaying = playing_;
    const double time = currentTime_;
    // Compares sorted copies, so a mere change of order counts as the same movies and keeps the
    // playing position. Repeated paths count too: a, a, b differs from a, b, b.
    const bool sameMovies = [&] {
        const auto& paths = session_.moviePaths();
        if (paths.size() != tiles_.size())
            return false;
        std::vector<std::string> a = paths, b;
        for (const auto& t : tiles_)
            b.push_back(t->path);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }();
    pause();
    // The clock's function points into the sound player of a tile about to be destroyed, so it is
    // taken away before tiles_.clear().
    clock_->followSound({});
    // Tiles of movies still open keep their preview copies.
    std::map<std::string, std::shared_ptr<media::MediaAsset>> copies;
    // The shared pointers in the map keep the copies alive while the old players go. The key is
    // the path, so two tiles of one movie share an entry.
    for (const auto& t : tiles_)
        if (t->player->usesPreviewCopy())
            copies[t->path] = t->player->previewCopy();
    tiles_.clear();
    readyReported_ = false;
    const ExportJobDescription job = session_.exportDescription();
    const int decoderThreads = media::decoderThreadsPerMovie(int(job.movies.size()));
    for (size_t i = 0; i < job.movies.size(); ++i) {
        const ExportMovieSource& movie = job.movies[i];
        auto t = std::make_unique<Tile>();
        t->path = movie.path;
        t->wavFile = movie.wavFile;
        t->delegate = std::make_unique<TileDelegate>(*this, i);
        t->player = std::make_unique<PreviewPlayer>(clock_, decoderThreads);
        PreviewPlayer& player = *t->player;
        player.setDelegate(t->delegate.get());
        player.setSegments(job.segments);
        player.setMirrored(movie.isMirrored);
        player.setIsPortrait(movie.isPortrait);
        player.setVolume(volume_);
        player.setIsMute(muted_);
        // A picture decoded while paused (after a seek) is taken up at once.
        QPointer<SessionPreview> self(this);
        PreviewPlayer* raw = &player;
        // The handler just queues the work: the refresh runs later from the event loop of the
        // preview's thread, whichever thread the player calls from.
        player.setWakeHandler([self, raw] {
            QMetaObject::invokeMethod(
                self,
                [self, raw] {
                    if (!self)
                        return;
                    // By the time the queued call runs, a rebuild may have destroyed the player.
                    // raw is therefore compared with the current tiles first and used only after a
                    // match. A playing tile is left to the refresh timer.
                    for (const auto& tile : self->tiles_)
                        if (tile->player.get() == raw && !raw->isPlayingMovie())
                            raw->refresh();
                },
                Qt::QueuedConnection);
        });
        tiles_.push_back(std::move(t));
    }
    giveSound();
    // Loading starts in a second loop, once tiles_ is complete. A player that becomes ready at
    // once then finds its tile by index, and allTilesReady() does not judge a half-built list.
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const ExportMovieSource& movie = job.movies[i];
        PreviewPlayer& player = *tiles_[i]->player;
        player.playMovieWithPlayerItem(movie.asset ? movie.asset : media::MediaAsset::assetWithPath(movie.path),
                                       movie.startTime, job.timelineLength);
        if (auto copy = copies.find(movie.path); copy != copies.end())
            player.usePreviewCopy(copy->second);
    }
    emit tilesChanged();
    // With the same movies the old position is restored, cut to the new length: at 50 s with 40 s
    // left it becomes 40. Other movies, or a position of 0, begin paused at the start.
    if (sameMovies && time > 0) {
        seek(std::min(time, session_.timelineLength()));
        if (wasPlaying)
            play();
    } else {
        setTime(0);
    }
}

void SessionPreview::giveSound()
{
    // Only the heard movie has a sound player: the others would stay silent.
    clock_->followSound({});
    const size_t main = session_.mainSound();
    for (size_t i = 0; i < tiles_.size(); ++i) {
        PreviewPlayer& player = *tiles_[i]->player;
        // The main movie without a WAV file gets no sound player either, and the clock then
        // follows no sound.
        const bool heard = i == main && tiles_[i]->wavFile;
        player.setIsMainSound(false);
        if (!heard) {
            player.updateAudioPlayer(nullptr);
            continue;
        }
        player.updateAudioPlayer(
            StretchedPlayerSound::forFile(*tiles_[i]->wavFile, player, soundOutput_ ? soundOutput_() : nullptr));
        PreviewPlayerSound* sound = player.audioPlayer();
        // The lambda keeps a raw pointer that is valid until this player's sound is replaced or
        // its tile destroyed. This is why giveSound(), buildTiles() and shutdown() call
        // followSound({}) first.
        clock_->followSound([sound] { return sound->playedSeconds(); });
        player.setIsMainSound(true); // while playing, it starts at the next tick where the pictures are
    }
}

void SessionPreview::applySegments()
{
    for (const auto& t : tiles_)
        t->player->setSegments(session_.segments());
    // Each tile plans its parts again from where it is.
    seek(std::min(currentTime_, session_.timelineLength()));
}

void SessionPreview::applyMirroring()
{
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->player->setMirrored(session_.isMirrored(i));
}

void SessionPreview::play()
{
    // A direct play() replaces a delayed restart that is still waiting; without this the timer
    // would fire during playback or after the next pause.
    restartTimer_->stop();
    if (playing_ || tiles_.empty())
        return;
    playing_ = true;
    stats_->started();
    // The result is dropped on purpose of a fresh start: overlay work done before play stays out
    // of the playback statistics.
    overlays_.takeWork();
    // Baseline for tileTime(), which looks at pictures dropped since play and not at the running
    // total.
    droppedAtPlay_ = droppedPictures();
    for (const auto& t : tiles_)
        t->player->play();
    // One playing tile is enough to go on. If none plays, the state is taken back, and
    // playingChanged(false) below still tells the listeners.
    if (std::none_of(tiles_.begin(), tiles_.end(), [](const auto& t) { return t->player->isPlayingMovie(); })) {
        playing_ = false; // nothing to play
        stats_->stopped();
        emit note(QStringLiteral("nothing to play"));
    }
    if (playing_) {
        playStarted_.start();
        shownAtPlay_.clear();
        // One baseline per tile, in tile order, for notePlayStarted().
        for (const auto& t : tiles_)
            shownAtPlay_.push_back(t->player->statistics().shown);
    }
    updateTimers();
    emit playingChanged(playing_);
}

void SessionPreview::pause()
{
    restartTimer_->stop();
    for (const auto& t : tiles_)
        t->player->pause();
    // pause() is also called when nothing plays, for example before a rebuild. The cleanup runs
    // either way, but the signal is sent just for a real change.
    const bool was = playing_;
    playing_ = false;
    playStarted_.invalidate();
    // Pieces still waiting to be drawn are drawn now.
    if (const QRegion drawn = overlays_.update(currentTime_); !drawn.isEmpty())
        emit overlaysChanged(drawn);
    stats_->stopped();
    // Lets preview copies that had to wait during playback go on.
    copies_->setPreviewStruggling(false);
    updateTimers();
    if (was)
        emit playingChanged(false);
}

void SessionPreview::restartAfterDelay()
{
    if (tiles_.empty())
        return;
    // pause() also stops the restart timer, so the start must follow it. Repeated calls each begin
    // the full delay again, and play() runs once after the last.
    pause();
    restartTimer_->start();
}

void SessionPreview::cancelDelayedRestart()
{
    restartTimer_->stop();
}

bool SessionPreview::restartPending() const
{
    return restartTimer_->isActive();
}

void SessionPreview::togglePlay()
{
    if (playing_)
        pause();
    else
        play();
}

void SessionPreview::seek(double time)
{
    // Times a seek made while paused; tilePicture() reports the result. A further seek starts the
    // count again.
    if (!playing_)
        seekShown_.start();
    // Never past the result's end, nor before its start.
    if (session_.movieCount() > 0)
        time = std::clamp(time, 0.0, std::max(0.0, session_.timelineLength()));
    for (const auto& t : tiles_)
        t->player->seekToTime(time);
    updateTimers();
    setTime(time);
}

void SessionPreview::setTime(double time)
{
    currentTime_ = time;
    // While playing, the overlays may leave pieces undrawn for later; pause() calls update()
    // without the flag to finish them.
    const QRegion drawn = overlays_.update(time, playing_);
    if (!drawn.isEmpty())
        emit overlaysChanged(drawn);
    emit timeChanged(time);
}

double SessionPreview::resultTime() const
{
    const timeline::SpeedMap map(session_.segments(), session_.timelineLength());
    // A playing player in the backward or third pass of a reverse segment is there.
    PreviewPlayer* shown = tile(0);
    // In a reverse segment the same timeline time is reached three times, forward, backward and
    // forward again, so time alone does not give the place in the result. The first tile tells the
    // pass; when paused, the first forward pass is assumed.
    const ReversePass status =
        playing_ && shown ? shown->reversePlaybackStatus() : kReversePlaybackNone;
    const Segment::Pass pass = status == kReversePlaybackBackward ? Segment::kBackwardPass
        : status == kReversePlaybackThird                         ? Segment::kForwardAgainPass
                                                                  : Segment::kForwardPass;
    return map.resultTimeAt(currentTime_, pass);
}

double SessionPreview::resultLength() const
{
    const double length = session_.timelineLength();
    return timeline::SpeedMap(session_.segments(), length).resultLength();
}

void SessionPreview::setOverlaySize(QSize pixels)
{
    if (pixels == overlaySize_)
        return;
    overlaySize_ = pixels;
    setUpOverlays();
}

void SessionPreview::showTitleDraft(const std::string& title)
{
    // The draft covers the session's title until a Title or Movies change drops it in
    // sessionChanged().
    titleDraft_ = title;
    setUpOverlays();
}

void SessionPreview::setUpOverlays()
{
    if (overlaySize_.isEmpty() || session_.movieCount() == 0) {
        overlays_.clear();
    } else {
        // A copy of the session's description, so writing the draft title into it leaves the
        // session unchanged.
        ExportJobDescription job = session_.exportDescription();
        if (titleDraft_ && job.overlays)
            job.overlays->title = *titleDraft_;
        overlays_.setUp(job, overlaySize_);
        overlays_.update(currentTime_);
    }
    // The whole area is reported, also after clear(), so that overlays drawn earlier are painted
    // over.
    emit overlaysChanged(QRegion(QRect(QPoint(0, 0), overlaySize_)));
}

void SessionPreview::setVolume(float volume)
{
    // Kept as a member as well, because tiles built later take their volume from it. A value of
    // 1.5 becomes 1.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    for (const auto& t : tiles_)
        t->player->setVolume(volume_);
}

void SessionPreview::setMuted(bool muted)
{
    muted_ = muted;
    for (const auto& t : tiles_)
        t->player->setIsMute(muted_);
}

void SessionPreview::updateTimers()
{
    const bool running =
        std::any_of(tiles_.begin(), tiles_.end(), [](const auto& t) { return t->player->isPlayingMovie(); });
    // The two timers start and stop together, so the state of the tick timer stands for both.
    // Calling this without a change does nothing, so it can follow any step that may start or stop
    // a player.
    if (running && !tickTimer_->isActive()) {
        tickTimer_->start();
        refreshTimer_->start();
    } else if (!running && tickTimer_->isActive()) {
        tickTimer_->stop();
        refreshTimer_->stop();
    }
}

void SessionPreview::tick()
{
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->player->tick();
    updateTimers();
}

void SessionPreview::refresh()
{
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->player->refresh();
    updateTimers();
}

void SessionPreview::tileReady(size_t index)
{
    if (index >= tiles_.size())
        return;
    tiles_[index]->ready = true;
    // readyReported_ limits the signal to once per set of tiles; buildTiles() clears it.
    if (!readyReported_ && allTilesReady()) {
        readyReported_ = true;
        emit ready();
    }
}

// Called on a change in either direction, hence the test of isPlayingMovie(). During playback the
// first tile found stopped ends it for the others too.
void SessionPreview::tileStopped(size_t index)
{
    updateTimers();
    // The end of the result: everything stops and returns to the start.
    if (!playing_ || index >= tiles_.size() || tiles_[index]->player->isPlayingMovie())
        return;
    pause();
    seek(0);
}

void SessionPreview::tileTime(size_t index, double time)
{
    // The tiles share one clock, so the first speaks for them; otherwise each tile would move the
    // time and redraw the overlays.
    if (index != 0)
        return;
    setTime(time);
    if (playing_ && stats_->isOn())
        writeStatistics();
    // Copies made while the tiles drop pictures would take what they lack:
    // making waits until playback pauses.
    if (playing_ && copies_->isMaking() && !copies_->isPaused() &&
        droppedPictures() > droppedAtPlay_ + kDropsBeforeCopiesWait) {
        // Counted from play: with 5 pictures dropped before it, a total of 8 is still accepted and
        // 9 makes the copies wait.
        copies_->setPreviewStruggling(true);
        emit note(QStringLiteral("preview copies wait while playing"));
    }
}

void SessionPreview::tilePicture(size_t index)
{
    emit pictureChanged(index);
    notePlayStarted();
    // Valid only between a paused seek and the moment when the tiles all show the current part.
    // Invalidating it below gives one seekShown per seek.
    if (!seekShown_.isValid())
        return;
    if (std::all_of(tiles_.begin(), tiles_.end(), [](const auto& t) { return t->player->showsCurrentPart(); })) {
        emit seekShown(seekShown_.elapsed());
        seekShown_.invalidate();
    }
}

void SessionPreview::notePlayStarted()
{
    // The size test keeps the index below within the baselines if the tiles were rebuilt since
    // play.
    if (!playStarted_.isValid() || shownAtPlay_.size() != tiles_.size())
        return;
    // The slowest tile decides: one that had shown 20 pictures at play must reach 30 before the
    // time is noted.
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i]->player->statistics().shown < shownAtPlay_[i] + kPicturesAfterPlay)
            return;
    emit note(QStringLiteral("every tile's tenth picture after play in %1 ms").arg(playStarted_.elapsed()));
    playStarted_.invalidate();
}

void SessionPreview::startPreviewCopies(QSize screenPixels)
{
    const ExportJobDescription job = session_.exportDescription();
    // The boxes are worked out for the given screen size, not for the present size of the tiles,
    // so the copies do not depend on the current window.
    const std::vector<Rect> boxes = previewgeometry::playerBoxes(
        job, Size{double(screenPixels.width()), double(screenPixels.height())});
    std::vector<PreviewCopyJob> jobs;
    // (The copy maker keeps it within 960 x 540, turned as the movie is shown.)
    for (size_t i = 0; i < job.movies.size() && i < boxes.size(); ++i)
        jobs.push_back({job.movies[i].path, QSizeF(boxes[i].width, boxes[i].height).toSize()});
    copies_->start(std::move(jobs));
}

void SessionPreview::previewCopyReady(const QString& movie, const QString& copy)
{
    for (size_t i = 0; i < tiles_.size(); ++i) {
        PreviewPlayer& player = *tiles_[i]->player;
        // The loop goes on after a match because one movie may fill several tiles. A tile already
        // on a copy keeps it.
        if (QString::fromStdString(tiles_[i]->path) == movie && !player.usesPreviewCopy()) {
            player.usePreviewCopy(media::MediaAsset::assetWithPath(copy.toStdString()));
            emit note(QStringLiteral("tile %1 plays its preview copy").arg(i + 1));
        }
    }
}

// A running total over the present players, useful by comparison with an earlier reading such as
// droppedAtPlay_.
int64_t SessionPreview::droppedPictures() const
{
    int64_t dropped = 0;
    for (const auto& t : tiles_)
        dropped += t->player->statistics().dropped;
    return dropped;
}

void SessionPreview::writeStatistics()
{
    const size_t main = session_.mainSound();
    PreviewPlayer* heard = tile(main);
    PreviewPlayerSound* sound = heard ? heard->audioPlayer() : nullptr;
    std::optional<double> offset;
    if (sound) {
        const auto heardTime = sound->heardSourceTime();
        const auto shownTime = heard->shownSourceTime();
        // Positive when the sound is ahead: heard at 12.05 s and shown at 12.00 s gives 0.05. If
        // either time is unknown the offset stays empty.
        if (heardTime && shownTime)
            offset = *heardTime - *shownTime;
    }
    // The offset is handed over on each call, while the figures below are gathered just when a
    // write is due.
    stats_->tick(offset);
    if (!stats_->isDue())
        return;
    std::vector<PlaybackStatistics::Tile> tiles;
    for (const auto& t : tiles_) {
        const auto s = t->player->statistics();
        tiles.push_back({s.shown, s.dropped, s.decodeMs});
    }
    PlaybackStatistics::Audio audio;
    if (sound) {
        audio.output = sound->outputName();
        audio.underruns = sound->underruns();
    }
    PreviewPlayer* first = tile(0);
    const double rate = first ? first->currentRate() : 0;
    std::optional<PlaybackStatistics::Overlays> overlays;
    // Taken after the isDue() test, so the work of the calls that returned early is not lost. With
    // no updates the overlay figures are left out.
    const PreviewOverlays::Work work = overlays_.takeWork();
    if (overlays_.isShown() && work.updates > 0)
        overlays = PlaybackStatistics::Overlays{overlays_.pictureSize().width(), overlays_.pictureSize().height(),
                                                work.meanMs, work.maxMs};
    stats_->maybeWrite(first ? first->currentTimelineTime() : 0, rate, tiles, audio, overlays);
}

void SessionPreview::shutdown()
{
    // pause() comes first, while the tiles still exist, and the clock is detached before they are
    // destroyed. A second call, as from the destructor, finds no tiles and has little left to do.
    pause();
    copies_->stop();
    clock_->followSound({});
    tiles_.clear();
}

} // namespace orbalo
