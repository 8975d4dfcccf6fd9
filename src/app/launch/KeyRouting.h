#pragma once
// The application-wide keys: which action a key press stands for, as a plain
// table, and the shortcut list the Help menu shows from the same table.
#include <QString>
#include <Qt>

#include <vector>

enum class KeyAction {
    None,
    ThemeNext,         // Down: the next thumbnail of the theme strip
    ThemePrevious,     // Up: the one before
    SegmentLater,      // Right (Shift alone counts as none): the current segment one step later
    SegmentEarlier,    // Left: one step earlier
    StartEdgeLater,    // Ctrl+Right: the segment's start edge later
    StartEdgeEarlier,  // Ctrl+Left
    EndEdgeLater,      // Ctrl+Shift+Right: the segment's end edge later
    EndEdgeEarlier,    // Ctrl+Shift+Left
    Pause,             // K
    PlayForward,       // L
    ToStart,           // Home
    ToEnd,             // End
    FrameBack,         // , (while paused)
    FrameForward,      // . (while paused)
};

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
    KeyAction action = KeyAction::None;
    // The key goes on to its widget afterwards (the segment keys do, so that
    // a focused slider still moves).
    bool dispatch = true;
};

// The action of a key press (Qt key code and modifiers; the keypad flag is
// ignored). Arrows, letters and punctuation mean nothing while text is typed
// or a popup or a modal window is up; the theme keys also nothing while the
// layout window is open or the panel is greyed out, and Left and Right nothing
// while the layout window is open (they move its tiles). Ctrl is the command key.
KeyRoute routeForKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context);

// One line of Help > Keyboard Shortcuts.
struct ShortcutLine {
    QString keys;
    QString does;
};
// Every key of the window (Space included, which ORBApplication routes on its
// own), in the order Help shows them (texts by key).
std::vector<ShortcutLine> keyboardShortcuts();
