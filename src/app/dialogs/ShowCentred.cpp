/*
 * Places a window by its current size over its visible parent, or else on the primary screen,
 * before showing it.
 */
#include "app/dialogs/ShowCentred.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orbalo {

void centreOverParent(QWidget* window)
{
    QRect area;
    if (window->parentWidget() && window->parentWidget()->isVisible())
        area = window->parentWidget()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a visible parent nor a screen, the window stays where it is.
    if (!area.isEmpty())
        window->move(area.center() - window->rect().center());
}

void showCentred(QWidget* window)
{
    centreOverParent(window);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orbalo
