#pragma once
// The main window's controller: builds the window, opens movies through the
// project session, creates one player per movie and sets the right-hand panel
// for their number. Everything here runs on the main thread.
#include "session/ProjectSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class MainContentView;
class PlaybackStatistics;
class PreviewCopyService;
class PreviewClock;
class OneLayoutPanelContent;
class OpeningPipeline;
class ORBMainWindow;
class ORBPlayerView;
class ORBRightPanelView;
class PlayerContainer;
class QThreadPool;
class RightPanelContent;
class SegmentPanel;
class TimelineStrip;
class TransportBar;
struct MainMenus;

class ORBController : public QObject {
    Q_OBJECT
public:
    // The session works with these services (the process-wide ones by default).
    explicit ORBController(SessionServices services = SessionServices::shared(), QObject* parent = nullptr);
    ~ORBController() override;

    // Shows the main window at its remembered place, or centred at its first size.
    void showWindow();

    // Opens movie files: the files that exist, at most four (the user is told
    // when there were more), after asking when segments would be lost.
    void openContentList(const std::vector<std::string>& paths);
    // File > Open: a file dialog for movies, several at once.
    void openDocument();
    // The players and the right-hand panel for N movies.
    void initMovieLayoutForContentNumber(int64_t count);

    // Play/pause from the button or the Space key.
    void clickPlaybackButton();
    bool isPlayingMovie() const { return playing_; }
    // Every player to a timeline time.
    void seekToTime(double time);
    // Help > Orbalo Help.
    void menuHelpClicked();
    void setServiceAvailable(std::function<bool()> query) { serviceAvailable_ = std::move(query); }

    // Stops running work (an opening, pictures being made) and removes the
    // session's temporary files; the window stays.
    void shutdown();

    ProjectSession& session() { return *session_; }
    bool isOpening() const;

    ORBMainWindow* orbWindow() const { return orbWindow_; }
    PlayerContainer* playerContainer() const { return playerContainer_; }
    ORBRightPanelView* rightPanelView() const { return rightPanelView_; }
    RightPanelContent* rightPanel() const { return rightPanel_; }
    OneLayoutPanelContent* rightPanelViewForOneLayout() const { return oneLayoutPanel_; }
    SegmentPanel* slowView() const { return slowView_; }
    TransportBar* transport() const { return transport_; }
    TimelineStrip* timeSlider() const { return timeSlider_; }
    const std::vector<ORBPlayerView*>& listOrbPlayer() const { return listOrbPlayer_; }
    const QStringList& rateList() const;
    const MainMenus& menus() const { return *menus_; }
    OpeningPipeline* openingPipeline() const { return pipeline_.get(); }

signals:
    // An opening ended (opened, cancelled or failed).
    void openingEnded(OpeningOutcome outcome);
    // Every player of the last opening has shown its first picture.
    void playersReady();
    void quitRequested();

private:
    void buildMainWindow();
    void buildMenus();
    void openingEnded_(const OpeningResult& result);
    void layoutPlayers();
    void updateRouteMap();
    void orbPlayerDidReadyToPlay(ORBPlayerView* player);
    void orbPlayerDidPrepare(ORBPlayerView* player);
    void orbPlayerUpdatePlayingStatus(ORBPlayerView* player);
    void orbPlayerDidPlayToFrameAtTime(ORBPlayerView* player, double time, bool isSlow);
    void writeStatistics();
    void addSegmentsForMeasuring();
    void playerPictureChanged();
    // Preview copies for the players now shown; a tile switches to its copy when ready.
    void startPreviewCopies(const ExportJobDescription& job);
    void previewCopyReady(const QString& movie, const QString& copy);
    // Pictures the players left out since they started playing.
    int64_t droppedPictures() const;
    void pause();
    void rememberWindowFrame();
    void showAbout();

    std::unique_ptr<ProjectSession> session_;
    std::unique_ptr<OpeningPipeline> pipeline_;
    std::unique_ptr<MainMenus> menus_;
    QThreadPool* pictures_ = nullptr;
    ORBMainWindow* orbWindow_ = nullptr;
    MainContentView* content_ = nullptr;
    PlayerContainer* playerContainer_ = nullptr;
    ORBRightPanelView* rightPanelView_ = nullptr;
    RightPanelContent* rightPanel_ = nullptr;
    OneLayoutPanelContent* oneLayoutPanel_ = nullptr;
    SegmentPanel* slowView_ = nullptr;
    TransportBar* transport_ = nullptr;
    TimelineStrip* timeSlider_ = nullptr;
    std::vector<ORBPlayerView*> listOrbPlayer_;
    std::function<bool()> serviceAvailable_;
    std::shared_ptr<PreviewClock> clock_;
    std::unique_ptr<PlaybackStatistics> stats_;
    PreviewCopyService* previewCopies_ = nullptr;
    int64_t droppedAtPlay_ = 0;
    QElapsedTimer seekShown_; // from a seek while paused until every player shows it
    bool playing_ = false;
    bool isMute_ = false;
};
