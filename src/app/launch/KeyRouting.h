#pragma once
// The application-wide keys: which command a key press stands for, from the
// rows of the command table that the routing takes.
#include "app/commands/CommandTable.h"

#include <Qt>

namespace orbalo {

// What the window is doing when the key comes.
struct KeyContext {
    bool moviesOpen = false;
    bool forMainWindow = false; // aimed at a widget of the main window
    bool modalShown = false;    // a modal window is up
    bool popupShown = false;    // a menu, a list of a combo box, a tool tip...
    bool textFocus = false;     // the focus (or the receiver) takes typed text
    bool layoutWindowOpen = false;
    bool panelDisabled = false; // the right-hand panel is greyed out
};

struct KeyRoute {
    Command command = Command::None;
    // The key goes on to its widget afterwards (the segment keys do, so that
    // a focused slider still moves).
    bool dispatch = true;
};

// The command of a key press (Qt key code and modifiers; the keypad flag is
// ignored). Nothing is routed while text is typed or a popup or a modal
// window is up; each row's reach says where else it waits (the theme keys
// while the layout window is open or the panel is greyed out, Left and Right
// while the layout window is open: they move its tiles). Ctrl is the command key.
KeyRoute routeForKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context);

} // namespace orbalo
