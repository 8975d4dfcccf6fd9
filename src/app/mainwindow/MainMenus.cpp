/*
 * Creates the menu bar's menus and actions and returns them for the caller to connect. Most items
 * are made by item, with shortcuts that work throughout the application. Undo and redo come from
 * the undo stack, which keeps their captions and enabled state up to date. Save, Save Project As
 * and Settings start disabled until the caller enables them, and the View menu is left empty for
 * others to fill.
 */
#include "app/mainwindow/MainMenus.h"

#include "common/Localization.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

QAction* item(QMenu* menu, const char* key, const QList<QKeySequence>& shortcuts = {})
{
    QAction* a = menu->addAction(ORBLocalizedString(key));
    a->setShortcuts(shortcuts);
    // The keys also work while another window of the application has the focus.
    a->setShortcutContext(Qt::ApplicationShortcut);
    // Each of these ends or opens something: a held-down key does it once.
    a->setAutoRepeat(false);
    return a;
}

} // namespace

MainMenus buildMainMenus(QMainWindow* window, QUndoStack* edits)
{
    MainMenus m;
    QMenuBar* bar = window->menuBar();
    m.fileMenu = bar->addMenu(ORBLocalizedString("FILE_MENU"));
    m.open = item(m.fileMenu, "OPEN_MENU_ITEM", {QKeySequence(Qt::CTRL | Qt::Key_O)});
    m.save = item(m.fileMenu, "SAVE_BTN", {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_S)});
    m.save->setEnabled(false);
    m.saveProjectAs = item(m.fileMenu, "SAVE_PROJECT_AS_MENU_ITEM", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    m.saveProjectAs->setEnabled(false);
    m.fileMenu->addSeparator();
    m.quit = item(m.fileMenu, "QUIT_APPLICATION", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // The role lets Qt move the item to the application menu on macOS, as with About below.
    m.quit->setMenuRole(QAction::QuitRole);

    m.editMenu = bar->addMenu(ORBLocalizedString("EDIT_MENU"));
    // Captioned with the edit they undo or redo ("Undo Mirror Movie B").
    m.undo = edits->createUndoAction(window, QStringLiteral("Undo"));
    m.undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m.redo = edits->createRedoAction(window, QStringLiteral("Redo"));
    m.redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // These two are not made by item, so they get the same context here. They keep auto-repeat, so
    // holding the keys goes on undoing or redoing.
    for (QAction* a : {m.undo, m.redo}) {
        a->setShortcutContext(Qt::ApplicationShortcut);
        m.editMenu->addAction(a);
    }
    m.editMenu->addSeparator();
    m.settings = item(m.editMenu, "PREFERENCES...", {QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    m.settings->setEnabled(false);

    m.viewMenu = bar->addMenu(ORBLocalizedString("VIEW_MENU"));

    m.windowMenu = bar->addMenu(ORBLocalizedString("WINDOW_MENU"));
    m.minimize = item(m.windowMenu, "MINIMIZE", {QKeySequence(Qt::CTRL | Qt::Key_M)});
    m.zoom = item(m.windowMenu, "ZOOM");

    m.helpMenu = bar->addMenu(ORBLocalizedString("HELP_MENU"));
    m.help = item(m.helpMenu, "APPLICATION_HELP", {QKeySequence(Qt::Key_F1)});
    m.shortcuts = item(m.helpMenu, "SHORTCUTS_MENU_ITEM");
    m.about = item(m.helpMenu, "ABOUT_APPLICATION");
    m.about->setMenuRole(QAction::AboutRole);
    return m;
}
