// The window at its minimum size and taller: every control of the right-hand
// panel is shown whole, inside the window and apart from the others, for two,
// three and four movies; the theme strip takes the room above the controls.
#include "ShellFixture.h"

#include "DemoMovies.h"

#include "app/mainwindow/MainWindow.h"
#include "app/rightpanel/RightPanel.h"
#include "app/rightpanel/RightPanelPart.h"
#include "app/themes/ThemeStrip.h"
#include "app/views/RightPanelView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <sstream>

using namespace orbalo;

namespace {

// The panel's controls a user reaches: buttons, cells, boxes and fields shown
// now, and the theme strip (its thumbnails scroll inside it).
std::vector<QWidget*> shownControls(RightPanelContent* panel, QWidget* strip)
{
    std::vector<QWidget*> controls{strip};
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w);
        if (control && w->isVisibleTo(panel) && !strip->isAncestorOf(w))
            controls.push_back(w);
    }
    return controls;
}

QString nameOf(const QWidget* w)
{
    return w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
}

// The widget's rectangle in the window's coordinates.
QRect inWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

void expectWholeAndApart(MainWindowController& controller, size_t movies)
{
    MainWindow* window = controller.window();
    RightPanelView* view = controller.rightPanelPart()->view();
    RightPanelContent* panel = controller.rightPanelPart()->panel();
    ThemeStrip* strip = controller.themeStrip();
    // Nothing of the panel is out of reach: it does not scroll.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    const QRect viewport = inWindow(view->viewport(), window);
    const std::vector<QWidget*> controls = shownControls(panel, strip);
    // Save, settings, the layout buttons and, for three and four movies, a row per movie.
    EXPECT_GE(controls.size(), movies == 2 ? 16u : 9u + 4 * movies);
    for (QWidget* w : controls) {
        SCOPED_TRACE(nameOf(w).toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
        EXPECT_TRUE(window->rect().contains(inWindow(w, window)));
        EXPECT_TRUE(viewport.contains(inWindow(w, window)));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(inWindow(controls[i], window).intersects(inWindow(controls[j], window)))
                << nameOf(controls[i]).toStdString() << " and " << nameOf(controls[j]).toStdString();
    // The strip shows a whole thumbnail at least, the one chosen among them.
    EXPECT_GE(strip->viewport()->height(), ThemeStrip::kThumbnailHeight + 10);
    ASSERT_TRUE(strip->selected().has_value());
    const QWidget* chosen = strip->thumbnails()[*strip->selected()];
    EXPECT_TRUE(
        strip->viewport()->rect().contains(QRect(chosen->mapTo(strip->viewport(), QPoint(0, 0)), chosen->size())));
}

} // namespace

TEST_F(ShellTest, AtTheMinimumSizeEveryPanelControlIsWholeAndApart)
{
    for (int count : {2, 3, 4}) {
        SCOPED_TRACE(count);
        const auto movies =
            testsupport::demoMovies(dir / ("footage" + std::to_string(count)), count, 2, QSize(160, 90));
        if (movies.size() < size_t(count))
            GTEST_SKIP() << "the camera footage could not be made";
        ASSERT_EQ(open(movies), OpeningOutcome::Opened);
        MainWindow* window = controller->window();
        window->resize(880, 482);
        ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(880, 482); }));
        QCoreApplication::processEvents();
        expectWholeAndApart(*controller, size_t(count));
        if (count >= 3) {
            // The hide-track cell, alone in its row, starts where the A/B cells would, 3 right of the icon.
            EXPECT_EQ(controller->rightPanelPart()->panel()->noGPSMatrix->x(), 46);
        }
    }
}

TEST_F(ShellTest, TheThemeStripTakesTheRoomOfATallWindow)
{
    const auto movies = twoMoviesWithTracks();
    ASSERT_EQ(movies.size(), 2u);
    ASSERT_EQ(open(movies), OpeningOutcome::Opened);
    MainWindow* window = controller->window();
    ThemeStrip* strip = controller->themeStrip();
    RightPanelContent* panel = controller->rightPanelPart()->panel();
    ASSERT_EQ(strip->thumbnails().size(), 9u);
    // The default size: the controls' regular places, the strip above them.
    window->resize(1010, 702);
    ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(1010, 702); }));
    QCoreApplication::processEvents();
    expectWholeAndApart(*controller, 2);
    // Save stays 20 above the bottom; the strip runs from 6 below the top to 6 above the layout button.
    EXPECT_EQ(panel->height() - panel->saveButton->geometry().bottom() - 1, 20);
    EXPECT_EQ(strip->y(), 6);
    EXPECT_EQ(panel->btnChangeLayout->y() - strip->geometry().bottom() - 1, 6);
    // Taller: the strip grows by as much and shows more thumbnails whole.
    const int before = strip->height();
    window->resize(1010, 1002);
    ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(1010, 1002); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->height(), before + 300);
    EXPECT_GE(strip->viewport()->height() / ThemeStrip::kPitch, 4);
    expectWholeAndApart(*controller, 2);
}
