#pragma once
// The main window: the player area with the transport strip, the timeline and
// the segment panel on the left, the right-hand panel on the right. It takes
// dropped movie files and tells its controller when it closes or resizes.
//
// While a modal window (the export window, the settings, an alert) blocks it,
// its parts and its menu bar are disabled: what the pointer cannot reach then,
// no other input reaches either (a screen reader's actions go to enabled
// controls only, and the accessibility tree shows them disabled).
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace orbalo {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Movie paths (".mp4", ".mov" in any letter case) and project files
    // (".orbalo") of a drop's addresses.
    static std::vector<std::string> moviePathsOfUrls(const QList<QUrl>& urls);

    // Shows the window at its remembered place, or centred at its first size.
    void showAtRememberedFrame();
    // Remembers where the window is for the next run.
    void rememberFrame();
    // Asked before the window closes; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

signals:
    void moviesDropped(std::vector<std::string> paths);
    void windowWillClose();
    void windowDidResize();
    // The window moved to another screen.
    void windowDidChangeScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Disables the parts the modal window does not lie in; enables again what it disabled.
    void followModalBlock(bool blocked);

    std::function<bool()> closeGuard_;
    std::vector<QPointer<QWidget>> disabledWhileBlocked_;
    bool blocked_ = false;
};

// The window's content: places its four parts on every resize. The left
// column keeps the player container at the top and the strips under it; the
// right-hand panels keep their width at the right edge.
class MainContentView : public QWidget {
public:
    explicit MainContentView(QWidget* parent = nullptr);
    void setParts(QWidget* players, QWidget* transport, QWidget* timeline, QWidget* segments, QWidget* rightPanel,
                  QWidget* oneLayoutPanel);
    // The view of the window with nothing open and the notice bar over the pictures.
    void setWelcome(QWidget* welcome);
    void setNoticeBar(QWidget* notices);
    // With nothing open the welcome view fills the window and the editing
    // parts are hidden; once movies are open the parts come back (the
    // right-hand panels show themselves for the movies opened).
    void showWelcome(bool shown);
    bool welcomeShown() const { return welcomeShown_; }
    // Places the parts for the content's size (the notice bar for its text).
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* players_ = nullptr;
    QWidget* transport_ = nullptr;
    QWidget* timeline_ = nullptr;
    QWidget* segments_ = nullptr;
    QWidget* rightPanel_ = nullptr;
    QWidget* oneLayoutPanel_ = nullptr;
    QWidget* welcome_ = nullptr;
    QWidget* notices_ = nullptr;
    bool welcomeShown_ = false;
};

} // namespace orbalo
