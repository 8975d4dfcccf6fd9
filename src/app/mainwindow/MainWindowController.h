#pragma once
// The main window's controller: builds the window and one part per area of it
// (the preview, the transport, the right-hand panel, the segment panel), each
// connected to the project session and its preview, and handles what belongs
// to the window as a whole: opening movies, the menus, quitting.
#include "app/commands/CommandTable.h"
#include "common/NotificationCenter.h"
#include "session/ProjectSession.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace orbalo {

class ExportPart;
class LayoutWindow;
class MovieStills;
class ThemeStrip;
class MainContentView;
class NoticeBar;
class OpeningPipeline;
class MainWindow;
class PreviewPart;
class ProjectPart;
class RightPanelPart;
class SegmentPanel;
class SegmentPart;
class SettingsWindow;
class SessionPreview;
class StartPointPart;
class TrackFilePart;
class TransportPart;
class ViewMenu;
class WelcomeView;
struct MainMenus;

class MainWindowController : public QObject {
    Q_OBJECT
public:
    // The session works with these services (the process-wide ones by default).
    explicit MainWindowController(SessionServices services = SessionServices::shared(), QObject* parent = nullptr);
    ~MainWindowController() override;

    // Shows the main window at its remembered place, or centred at its first size.
    void showWindow();
    // Opens movie files: the files that exist, at most four (the user is told
    // when there were more), after asking when segments would be lost.
    void openContentList(const std::vector<std::string>& paths);
    // File > Open: a file dialog for movies, several at once.
    void openDocument();
    // File > Save and the save buttons: exports the edited movie.
    void performExport();
    // Edit > Preferences and the settings buttons: the settings window, modal.
    void showSettings();
    // Help > Orbalo Help.
    void menuHelpClicked();
    void setServiceAvailable(std::function<bool()> query) { serviceAvailable_ = std::move(query); }
    // Every way of quitting from the window (File > Quit and Ctrl+Q, the close
    // box) comes here: the window closes as the close box closes it, after the
    // same question about a named project's unsaved changes (and about a
    // running export). False when the user chose to stay.
    bool requestQuit();
    // The desktop session is about to end: the kept edit is written, and when
    // the session lets the program ask, the user is asked as when quitting.
    // False when the user chose to stay (the session is then asked to go on).
    bool mayEndSession(bool mayAsk);
    // Stops running work (an opening, the preview) and removes the session's
    // temporary files; the window stays, and nothing new starts from it.
    void shutdown();

    ProjectSession& session() { return *session_; }
    SessionPreview& preview() { return *preview_; }
    bool isOpening() const;
    MainWindow* window() const { return window_; }
    PreviewPart* previewPart() const { return previewPart_; }
    TransportPart* transportPart() const { return transportPart_; }
    RightPanelPart* rightPanelPart() const { return rightPanelPart_; }
    SegmentPanel* segmentPanel() const { return segmentPanel_; }
    // The timeline, the segment panel and the segment commands (the keyboard's
    // segment moves are its methods).
    SegmentPart* segmentPart() const { return segmentPart_; }
    StartPointPart* startPointPart() const { return startPointPart_; }
    const MainMenus& menus() const { return *menus_; }
    OpeningPipeline* openingPipeline() const { return pipeline_.get(); }
    MainContentView* content() const { return content_; }
    WelcomeView* welcome() const { return welcome_; }
    NoticeBar* notices() const { return notices_; }
    ViewMenu* viewMenu() const { return viewMenu_; }
    ExportPart* exportPart() const { return exportPart_; }
    SettingsWindow* settingsWindow() const { return settings_; }
    ThemeStrip* themeStrip() const { return themeStrip_; }
    LayoutWindow* layoutWindow() const { return layoutWindow_; }
    // View > Arrange Movies…: the layout window, as the Layout button.
    QAction* arrangeMoviesAction() const;
    // Layout button: the layout window over the player area.
    void layoutButtonClicked();
    // Help > Keyboard Shortcuts.
    void showKeyboardShortcuts();
    // A command of the command table, from its menu item or a key the
    // application routed to the window (KeyRouting); movie: the place of a
    // per-movie item.
    void perform(Command command, size_t movie = 0);
    TrackFilePart* trackFilePart() const { return trackFilePart_; }
    ProjectPart* projectPart() const { return projectPart_.get(); }

signals:
    // An opening ended (opened, cancelled or failed).
    void openingEnded(OpeningOutcome outcome);
    // Every player of the last opening has shown its first picture.
    void playersReady();
    void quitRequested();

private:
    void buildWindow();
    void buildMenus();
    void buildThemesAndLayoutWindow();
    void openingEnded_(const OpeningResult& result);
    void addSegmentsForMeasuring();
    void rememberWindowFrame();
    void showAbout();
    void connectExportAndSettings();
    // Each menu item of the command table enabled by its rule.
    void showCommandStates();
    // The main window may close: during an export only once the user agreed
    // to stop it (it then closes when the export has ended).
    bool mayClose();
    // Opens a project file (its movies and choices).
    void openProjectFile(const std::string& path);
    // Whether other movies may replace the open ones now.
    bool mayOpenOtherMovies();

    std::unique_ptr<ProjectSession> session_;
    std::unique_ptr<SessionPreview> preview_;
    std::unique_ptr<OpeningPipeline> pipeline_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<ProjectPart> projectPart_; // before the session goes: it writes the kept edit
    MainWindow* window_ = nullptr;
    PreviewPart* previewPart_ = nullptr;
    TransportPart* transportPart_ = nullptr;
    RightPanelPart* rightPanelPart_ = nullptr;
    SegmentPanel* segmentPanel_ = nullptr;
    SegmentPart* segmentPart_ = nullptr;
    StartPointPart* startPointPart_ = nullptr;
    MainContentView* content_ = nullptr;
    WelcomeView* welcome_ = nullptr;
    NoticeBar* notices_ = nullptr;
    ViewMenu* viewMenu_ = nullptr;
    ExportPart* exportPart_ = nullptr;
    TrackFilePart* trackFilePart_ = nullptr;
    SettingsWindow* settings_ = nullptr;
    MovieStills* stills_ = nullptr;
    ThemeStrip* themeStrip_ = nullptr;
    LayoutWindow* layoutWindow_ = nullptr;
    NotificationCenter::Observation settingsApplied_;
    bool closeAfterExport_ = false;
    std::function<bool()> serviceAvailable_;
    bool quitting_ = false;
};

} // namespace orbalo
