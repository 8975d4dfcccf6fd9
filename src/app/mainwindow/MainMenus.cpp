/*
 * Turns the command table into menus and hands back the actions for lookup by command. The top
 * menus are made first, then viewChoices fills View, then the table's rows are added in turn, so
 * the table's order decides the order within a menu. The window owns the actions, and MainMenus
 * holds plain pointers that are valid only while it lives.
 */
#include "app/mainwindow/MainMenus.h"

#include "common/Localization.h"
#include "session/MovieFiles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace orbalo {

namespace {

QAction* makeItem(const CommandRow& row, QMenu* menu, QMainWindow* window, QUndoStack* edits, size_t movie = 0)
{
    QAction* a = nullptr;
    if (row.perMovie)
        a = new QAction(localizedText(row.text).replace(QStringLiteral("%@"), QChar(char16_t(u'A' + movie))), window);
    else if (row.command == Command::Undo)
        a = edits->createUndoAction(window); // "Undo %1" in Qt's own translations
    else if (row.command == Command::Redo)
        a = edits->createRedoAction(window);
    else
        a = new QAction(localizedText(row.text), window);
    // A per-movie row makes several items; the separator goes before the first, movie 0, and not
    // between them.
    if (row.separatorBefore && movie == 0)
        menu->addSeparator();
    menu->addAction(a);
    if (row.taker == KeyTaker::MenuShortcut) {
        QList<QKeySequence> shortcuts;
        for (QKeyCombination key : row.keys)
            shortcuts << QKeySequence(key);
        a->setShortcuts(shortcuts);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    a->setAutoRepeat(row.autoRepeat);
    // The actions made by QUndoStack follow the stack by themselves, so a row marked EditStack is
    // left as it was made.
    if (row.enabled != Enabled::EditStack)
        a->setEnabled(isEnabled(row.enabled, CommandState{}));
    // On macOS the role moves the item to the application menu.
    if (row.command == Command::Quit)
        a->setMenuRole(QAction::QuitRole);
    if (row.command == Command::About)
        a->setMenuRole(QAction::AboutRole);
    return a;
}

} // namespace

QAction* MainMenus::action(Command command) const
{
    const auto it = actions.find(command);
    // Null for a command without a plain item, such as a per-movie one, so callers have to allow
    // for it.
    return it == actions.end() ? nullptr : it->second;
}

QAction* MainMenus::movieAction(Command command, size_t movie) const
{
    const auto it = movieActions.find(command);
    return it == movieActions.end() || movie >= it->second.size() ? nullptr : it->second[movie];
}

MainMenus buildMainMenus(QMainWindow* window, QUndoStack* edits, const std::function<void(QMenu*)>& viewChoices)
{
    MainMenus m;
    QMenuBar* bar = window->menuBar();
    m.fileMenu = bar->addMenu(localizedText("FILE_MENU"));
    m.editMenu = bar->addMenu(localizedText("EDIT_MENU"));
    m.viewMenu = bar->addMenu(localizedText("VIEW_MENU"));
    m.windowMenu = bar->addMenu(localizedText("WINDOW_MENU"));
    m.helpMenu = bar->addMenu(localizedText("HELP_MENU"));
    if (viewChoices)
        viewChoices(m.viewMenu);
    // The two submenus are made when the first row asks for them, so their position among the
    // items follows the table, and they stay null if no row does.
    const auto menuOf = [&](Menu menu) -> QMenu* {
        switch (menu) {
        case Menu::None: return nullptr;
        case Menu::File: return m.fileMenu;
        case Menu::TrackFiles:
            if (!m.trackFileMenu)
                m.trackFileMenu = m.fileMenu->addMenu(localizedText("TRACK_FILES_MENU"));
            return m.trackFileMenu;
        case Menu::Edit: return m.editMenu;
        case Menu::Segments:
            if (!m.segmentMenu) {
                m.editMenu->addSeparator();
                m.segmentMenu = m.editMenu->addMenu(localizedText("SEGMENT_MENU"));
            }
            return m.segmentMenu;
        case Menu::View: return m.viewMenu;
        case Menu::Window: return m.windowMenu;
        case Menu::Help: return m.helpMenu;
        }
        return nullptr;
    };
    for (const CommandRow& row : commandTable()) {
        QMenu* menu = menuOf(row.menu);
        // A row with Menu::None gets no action, and looking up its command gives null.
        if (!menu)
            continue;
        if (!row.perMovie) {
            m.actions[row.command] = makeItem(row, menu, window, edits);
            continue;
        }
        // The index is the movie's place: item 2 carries the letter C and is what movieAction
        // returns for movie 2.
        for (size_t i = 0; i < moviefiles::kMostMovies; ++i)
            m.movieActions[row.command].push_back(makeItem(row, menu, window, edits, i));
    }
    m.open = m.action(Command::Open);
    m.save = m.action(Command::Save);
    m.saveProjectAs = m.action(Command::SaveProjectAs);
    m.quit = m.action(Command::Quit);
    m.undo = m.action(Command::Undo);
    m.redo = m.action(Command::Redo);
    m.settings = m.action(Command::Settings);
    m.help = m.action(Command::Help);
    m.shortcuts = m.action(Command::KeyboardShortcuts);
    return m;
}

} // namespace orbalo
