/*
 * Turns window events into signals, decides which dropped files count, and lays out the window's
 * content. A close event goes to the close guard first and is reported only when the guard agrees;
 * a drop is reported with the paths that passed the suffix filter. While a modal window blocks the
 * window, followModalBlock() remembers which widgets it disabled, so that unblocking touches no
 * others. MainContentView recomputes its geometry in place(), which its setters, showWelcome() and
 * a resize run.
 */
#include "app/mainwindow/MainWindow.h"

#include "app/launch/LaunchArguments.h"
#include "app/mainwindow/MainWindowGeometry.h"
#include "app/views/WidgetGeometry.h"
#include "session/MovieFiles.h"
#include "common/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace orbalo {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setAcceptDrops(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

std::vector<std::string> MainWindow::moviePathsOfUrls(const QList<QUrl>& urls)
{
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        // A web address has no local path, so it is passed over. Order and duplicates of the drop
        // stay as they came.
        if (!url.isLocalFile())
            continue;
        const std::string path = url.toLocalFile().toStdString();
        if (moviefiles::hasMovieSuffix(path) || moviefiles::hasProjectSuffix(path))
            paths.push_back(path);
    }
    return paths;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    // Sent while the window is still visible: rememberFrame(), which the controller calls on this
    // signal, saves nothing for a hidden window.
    emit windowWillClose();
    QMainWindow::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit windowDidResize();
}

bool MainWindow::event(QEvent* event)
{
    // Qt tells a window's widgets of a move to another screen by this event.
    if (event->type() == QEvent::ScreenChangeInternal)
        emit windowDidChangeScreen();
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        followModalBlock(event->type() == QEvent::WindowBlocked);
    // The base class gets the event in any case: it is what calls closeEvent(), resizeEvent() and
    // the drag handlers.
    return QMainWindow::event(event);
}

void MainWindow::followModalBlock(bool blocked)
{
    if (blocked == blocked_)
        return;
    blocked_ = blocked;
    if (!blocked) {
        // A part deleted while the modal window was up has become a null pointer here.
        for (const QPointer<QWidget>& part : disabledWhileBlocked_)
            if (part)
                part->setEnabled(true);
        disabledWhileBlocked_.clear();
        return;
    }
    // A part that holds the modal window (a dialog made with a part as its
    // parent) stays enabled: disabling a widget disables the windows it holds.
    const QWidget* modal = QApplication::activeModalWidget();
    // Walks from the modal window up its parents; with no modal window the answer is false and the
    // part gets disabled.
    const auto holdsModal = [modal](const QWidget* part) {
        for (const QWidget* w = modal; w; w = w->parentWidget())
            if (w == part)
                return true;
        return false;
    };
    std::vector<QWidget*> parts;
    // Direct children are enough, since disabling a widget disables the child widgets in it.
    if (QWidget* content = centralWidget())
        for (QWidget* part : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            parts.push_back(part);
    if (QWidget* menus = menuWidget())
        parts.push_back(menus);
    for (QWidget* part : parts) {
        // Parts disabled by their own rules stay as they are and keep those rules.
        if (part->isWindow() || !part->isEnabled() || holdsModal(part))
            continue;
        part->setEnabled(false);
        disabledWhileBlocked_.emplace_back(part);
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted, so a drag without a usable path is
    // refused here.
    if (event->mimeData()->hasUrls() && !moviePathsOfUrls(event->mimeData()->urls()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    auto paths = moviePathsOfUrls(event->mimeData()->urls());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    emit moviesDropped(std::move(paths));
}

MainContentView::MainContentView(QWidget* parent) : QWidget(parent)
{
}

// place() takes a set players_ as the sign that the other five are set too and uses them
// unchecked, so none may be null.
void MainContentView::setParts(QWidget* players, QWidget* transport, QWidget* timeline, QWidget* segments,
                               QWidget* rightPanel, QWidget* oneLayoutPanel)
{
    players_ = players;
    transport_ = transport;
    timeline_ = timeline;
    segments_ = segments;
    rightPanel_ = rightPanel;
    oneLayoutPanel_ = oneLayoutPanel;
    place();
}

void MainContentView::resizeEvent(QResizeEvent*)
{
    place();
}

void MainContentView::setWelcome(QWidget* welcome)
{
    welcome_ = welcome;
    place();
}

void MainContentView::setNoticeBar(QWidget* notices)
{
    notices_ = notices;
    place();
}

void MainContentView::showWelcome(bool shown)
{
    welcomeShown_ = shown;
    if (welcome_)
        welcome_->setVisible(shown);
    for (QWidget* part : {players_, transport_, timeline_, segments_})
        if (part)
            part->setVisible(!shown);
    if (shown) {
        for (QWidget* panel : {rightPanel_, oneLayoutPanel_})
            if (panel)
                panel->hide();
    }
    place();
}

void MainContentView::place()
{
    if (welcome_)
        welcome_->setGeometry(rect());
    if (!players_)
        return;
    const double w = width(), h = height();
    const Rect right = mainwindowgeometry::oneLayoutPanelFrame({w, h});
    rightPanel_->setGeometry(widgetgeometry::toQt(right, h));
    oneLayoutPanel_->setGeometry(widgetgeometry::toQt(right, h));
    const int left = int(right.x);
    int y = int(h);
    // Stacked from the bottom up. With a height of 800 and strips of 200, 100 and 50, y runs 600,
    // 500, 450 and the players get the 450 above; strips taller than the window leave them 0.
    for (QWidget* strip : {segments_, timeline_, transport_}) {
        y -= strip->height();
        strip->setGeometry(0, y, left, strip->height());
    }
    players_->setGeometry(0, 0, left, std::max(0, y));
    if (notices_) {
        const int noticeHeight =
            notices_->hasHeightForWidth() ? notices_->heightForWidth(left) : notices_->sizeHint().height();
        notices_->setGeometry(0, 0, left, noticeHeight);
        // The welcome view is made after the bar and would otherwise cover it.
        notices_->raise();
    }
}

namespace {

const char* const kGeometryKey = "MainWindow/geometry";

} // namespace

void MainWindow::showAtRememberedFrame()
{
    const QByteArray saved = UserDefaults::valueForKey(kGeometryKey).toByteArray();
    // Data that restoreGeometry() refuses is treated like no data.
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        // The first run: the window's size, centred on the screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const Rect frame = mainwindowgeometry::initialWindowFrame(
            screen ? std::optional<Rect>(Rect{0, 0, double(area.width()), double(area.height())}) : std::nullopt);
        const QRect r = widgetgeometry::toQt(frame, area.height());
        resize(r.size());
        // The frame was computed from a corner at 0,0; a screen area that starts at (0, 40) shifts
        // a frame at (100, 60) to (100, 100).
        if (screen)
            move(area.topLeft() + r.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::rememberFrame()
{
    if (isVisible())
        UserDefaults::setValue(kGeometryKey, saveGeometry());
}

} // namespace orbalo
