// Every control of the main window, the layout window and the settings
// window acts the same when a screen reader presses or toggles it as when it
// is clicked: each control is clicked from a known state, the state is put
// back, then each of its accessible actions is done, and the two results are
// compared (the edits made, the choices shown, the windows opened).
#include "ShellFixture.h"

#include "app/layout/LayoutTile.h"
#include "app/layout/LayoutWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/settings/SettingsWindow.h"
#include "app/transport/TransportBar.h"
#include "app/transport/TransportPart.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "session/ProjectSession.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

using namespace orbalo;

namespace {

// Closes whatever modal window a control opens, noting its title.
class ModalCloser {
public:
    ModalCloser()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            seen_ << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start();
    }
    QString seen() const { return seen_.join(QLatin1Char(',')); }
    void clear() { seen_.clear(); }

private:
    QTimer timer_;
    QStringList seen_;
};

// What a user could tell about a window part: the name and state of each of its buttons.
QString buttonStates(const QWidget* part)
{
    QStringList states;
    for (const QAbstractButton* b : part->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(part))
            states << b->accessibleName() + (b->isCheckable() ? (b->isChecked() ? "=on" : "=off") : "");
    return states.join(QLatin1Char('|'));
}

// The controls offering Press or Toggle.
std::vector<QWidget*> actionableControls(const QWidget* part)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : part->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(part))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face || !face->actionInterface())
            continue;
        const QStringList actions = face->actionInterface()->actionNames();
        if (actions.contains(QAccessibleActionInterface::pressAction()) ||
            actions.contains(QAccessibleActionInterface::toggleAction()))
            controls.push_back(w);
    }
    return controls;
}

// Runs the event loop until the condition holds or 60 s pass.
bool settles(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 60000)
        QTest::qWait(20);
    return condition();
}

struct Surface {
    std::function<std::vector<QWidget*>()> controls;
    std::function<QString()> state;
    std::function<void()> reset; // back to the state each trial starts from
};

// The control of that name (the n-th of that name) as the part shows it now:
// some edits build controls anew (the theme strip's thumbnails follow the meters).
QWidget* controlNamed(const Surface& surface, const QString& name, size_t occurrence)
{
    size_t seen = 0;
    for (QWidget* w : surface.controls())
        if (w->accessibleName() == name && seen++ == occurrence)
            return w;
    return nullptr;
}

void expectActionsActAsClicks(const Surface& surface, const std::vector<QString>& skipped = {})
{
    surface.reset();
    std::vector<std::pair<QString, size_t>> controls;
    for (QWidget* w : surface.controls()) {
        const QString name = w->accessibleName();
        const auto same =
            std::count_if(controls.begin(), controls.end(), [&](const auto& c) { return c.first == name; });
        controls.emplace_back(name, size_t(same));
    }
    ASSERT_FALSE(controls.empty());
    for (const auto& [name, occurrence] : controls) {
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        SCOPED_TRACE(name.toStdString());
        surface.reset();
        const QString before = surface.state();
        QWidget* control = controlNamed(surface, name, occurrence);
        ASSERT_TRUE(control);
        // A check box or radio cell is clicked on its mark, the others in their middle.
        const bool marked = qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
        QTest::mouseClick(control, Qt::LeftButton, {}, marked ? QPoint(7, control->height() / 2) : QPoint());
        QCoreApplication::processEvents();
        const QString clicked = surface.state();
        surface.reset();
        control = controlNamed(surface, name, occurrence);
        ASSERT_TRUE(control);
        const QStringList actions = QAccessible::queryAccessibleInterface(control)->actionInterface()->actionNames();
        for (const QString& action : actions) {
            if (action != QAccessibleActionInterface::pressAction() &&
                action != QAccessibleActionInterface::toggleAction())
                continue;
            SCOPED_TRACE(action.toStdString());
            surface.reset();
            ASSERT_EQ(surface.state(), before);
            QPointer<QWidget> target = controlNamed(surface, name, occurrence);
            ASSERT_TRUE(target);
            QAccessible::queryAccessibleInterface(target)->actionInterface()->doAction(action);
            // A press clicks after a moment (the button shows itself down meanwhile).
            settles([&] {
                auto* button = qobject_cast<QAbstractButton*>(target.data());
                return surface.state() == clicked && !(button && button->isDown());
            });
            QCoreApplication::processEvents();
            EXPECT_EQ(surface.state().toStdString(), clicked.toStdString());
        }
    }
    surface.reset();
}

} // namespace

TEST_F(ShellTest, MainWindowControlsActOnAccessibleActionsAsOnClicks)
{
    const auto movies = twoMoviesWithTracks();
    ASSERT_EQ(movies.size(), 2u);
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    QWidget* content = reinterpret_cast<QWidget*>(controller->content());
    TransportBar* bar = controller->transportPart()->bar();
    LayoutWindow* layout = controller->layoutWindow();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    const int start = session.undoStack()->index();
    ModalCloser modals;
    Surface surface;
    surface.controls = [&] { return actionableControls(content); };
    const auto otherWindows = [&] {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != controller->window())
                shown.push_back(w);
        return shown;
    };
    surface.state = [&] {
        // The windows opened: shown now, or modal and closed already.
        QStringList windows = modals.seen().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QWidget* w : otherWindows())
            windows << w->windowTitle();
        windows.removeDuplicates();
        windows.sort();
        return QStringLiteral("edit %1 %2; layout window %3; windows %4; %5")
            .arg(session.undoStack()->index())
            .arg(session.undoStack()->undoText())
            .arg(layout->isOpen())
            .arg(windows.join(QLatin1Char(',')), buttonStates(content));
    };
    surface.reset = [&] {
        for (QWidget* w : otherWindows())
            w->close();
        if (layout->isOpen())
            QTest::mouseClick(layout->cancelButton(), Qt::LeftButton);
        if (bar->showsPlaying())
            QTest::mouseClick(bar->btnPlayPause, Qt::LeftButton);
        if (bar->soundButton->accessibleName() == QLatin1String("Unmute"))
            QTest::mouseClick(bar->soundButton, Qt::LeftButton);
        panel->adjustStartPointCheckbox->setChecked(false);
        session.undoStack()->setIndex(start);
        QCoreApplication::processEvents();
        modals.clear();
    };
    // Save starts an export: its window's controls have their own test.
    expectActionsActAsClicks(surface, {QStringLiteral("Save")});
}

TEST_F(ShellTest, LayoutWindowControlsActOnAccessibleActionsAsOnClicks)
{
    const std::vector<std::string> movies = {makeMovie(dir / "A.MP4"), makeMovie(dir / "B.MP4"),
                                             makeMovie(dir / "C.MP4")};
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    ProjectSession& session = controller->session();
    LayoutWindow* layout = controller->layoutWindow();
    const int start = session.undoStack()->index();
    Surface surface;
    surface.controls = [&] { return actionableControls(layout); };
    surface.state = [&] {
        QString tiles;
        for (const LayoutTile* tile : layout->tiles())
            tiles += QStringLiteral("[%1 %2]").arg(tile->look().mirrored).arg(tile->accessibleName());
        return QStringLiteral("edit %1 %2; open %3; sound %4; %5; %6")
            .arg(session.undoStack()->index())
            .arg(session.undoStack()->undoText())
            .arg(layout->isOpen())
            .arg(layout->isOpen() ? qulonglong(layout->arrangement().soundMovie) : 99)
            .arg(tiles, buttonStates(layout));
    };
    surface.reset = [&] {
        if (layout->isOpen())
            QTest::mouseClick(layout->cancelButton(), Qt::LeftButton);
        session.undoStack()->setIndex(start);
        controller->layoutButtonClicked();
        QCoreApplication::processEvents();
    };
    expectActionsActAsClicks(surface);
}

TEST_F(ShellTest, SettingsControlsActOnAccessibleActionsAsOnClicks)
{
    SettingsWindow* settings = controller->settingsWindow();
    Surface surface;
    surface.controls = [&] { return actionableControls(settings); };
    surface.state = [&] {
        const usersettings::Values v = settings->shownValues();
        return QStringLiteral("shown %1 %2 %3 %4; apply %5; open %6; %7")
            .arg(v.metric)
            .arg(v.exportRow)
            .arg(int(v.previewCopies))
            .arg(v.cacheLimitBytes)
            .arg(settings->applyButton()->isEnabled())
            .arg(settings->isVisible())
            .arg(buttonStates(settings));
    };
    surface.reset = [&] {
        settings->loadStored();
        settings->show();
        QCoreApplication::processEvents();
    };
    expectActionsActAsClicks(surface);
    settings->hide();
}
