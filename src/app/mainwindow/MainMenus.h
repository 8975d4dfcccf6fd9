#pragma once
// The main window's menus, built from the command table: File, Edit (with the
// Segments submenu), View (its choices filled by ViewMenu, the table's
// items after them), Window and Help, captioned by key. Each item's keys are
// its shortcuts when the table gives them to the menu.
#include "app/commands/CommandTable.h"

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QUndoStack;

namespace orbalo {

struct MainMenus {
    QMenu* fileMenu = nullptr;
    QMenu* trackFileMenu = nullptr; // File > Track Files
    QMenu* editMenu = nullptr;
    QMenu* segmentMenu = nullptr; // Edit > Segments
    QMenu* viewMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QMenu* helpMenu = nullptr;
    // Every menu item of the table, by its command.
    std::map<Command, QAction*> actions;
    QAction* action(Command command) const;
    // The items of the per-movie rows, one a movie place (A to D).
    std::map<Command, std::vector<QAction*>> movieActions;
    QAction* movieAction(Command command, size_t movie) const;

    // The items the window's tests and parts name.
    QAction* open = nullptr;
    QAction* save = nullptr;          // the edited movie, with the export window
    QAction* saveProjectAs = nullptr; // the project as a file
    QAction* quit = nullptr;
    QAction* undo = nullptr; // the last edit of the session
    QAction* redo = nullptr;
    QAction* settings = nullptr; // the settings window
    QAction* help = nullptr;
    QAction* shortcuts = nullptr; // the keys of the window, listed
};

// The undo stack makes Undo and Redo; viewChoices fills the View menu before
// the table's View items. Each item starts enabled as its rule says with
// nothing open.
MainMenus buildMainMenus(QMainWindow* window, QUndoStack* edits, const std::function<void(QMenu*)>& viewChoices = {});

} // namespace orbalo
