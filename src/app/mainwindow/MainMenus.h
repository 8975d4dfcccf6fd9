#pragma once
// The main window's menus: File (Open, Save, Quit), Edit (Undo, Redo, Settings), View
// (filled by ViewMenu), Window (Minimize, Zoom) and Help (Help, Keyboard Shortcuts, About), captioned by key.
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QUndoStack;

struct MainMenus {
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* open = nullptr;     // Ctrl+O
    QAction* save = nullptr;     // Ctrl+E and Ctrl+S; enabled with the export window
    QAction* saveProjectAs = nullptr; // Ctrl+Shift+S: the project as a file
    QAction* quit = nullptr;     // Ctrl+Q
    QAction* undo = nullptr;     // Ctrl+Z: the last edit of the session
    QAction* redo = nullptr;     // Ctrl+Shift+Z and Ctrl+Y
    QAction* settings = nullptr; // Ctrl+,; enabled with the settings window
    QAction* minimize = nullptr; // Ctrl+M
    QAction* zoom = nullptr;
    QAction* help = nullptr; // F1
    QAction* shortcuts = nullptr; // the keys of the window, listed
    QAction* about = nullptr;
};

MainMenus buildMainMenus(QMainWindow* window, QUndoStack* edits);
