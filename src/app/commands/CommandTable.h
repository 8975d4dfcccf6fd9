#pragma once
// Every command of the main window, declared once: its menu and text, its
// keys and who takes them, and when it is enabled. The menus, the key routing
// and Help > Keyboard Shortcuts are built from this table.
#include <QKeyCombination>
#include <QString>

#include <vector>

namespace orbalo {

enum class Command {
    None,
    // Keys of the window that are no menu item.
    PlayPause,      // Space
    PlayForward,    // L
    Pause,          // K
    ToStart,        // Home
    ToEnd,          // End
    FrameBack,      // , (while paused)
    FrameForward,   // . (while paused)
    ThemePrevious,  // Up: the thumbnail before in the theme strip
    ThemeNext,      // Down: the next one
    TileMove,       // Left, Right in the layout window (its tiles take them)
    LayoutClose,    // Return, Escape in the layout window (OK, Cancel)
    // File
    Open,
    Save, // the edited movie
    SaveProjectAs,
    // File > Track Files, one item per movie place
    ChooseTrackFile, // a GPX or FIT file for the movie, from a file dialog
    RemoveTrackFile, // the movie's own telemetry or camera log again
    Quit,
    // Edit
    Undo,
    Redo,
    Settings,
    // Edit > Segments
    AddSpeedSegment,
    AddReverseSegment,
    DeleteSegment,
    StartEdgeEarlier, // Ctrl+Left
    StartEdgeLater,   // Ctrl+Right
    EndEdgeEarlier,   // Ctrl+Shift+Left
    EndEdgeLater,     // Ctrl+Shift+Right
    SegmentEarlier, // Left (Shift alone counts as none): the current segment one step earlier
    SegmentLater,   // Right
    // View (after the choices of ViewMenu)
    ArrangeMovies,
    // Window
    Minimize,
    Zoom,
    // Help
    Help,
    KeyboardShortcuts,
    About,
};

enum class Menu { None, File, TrackFiles, Edit, Segments, View, Window, Help };

// Who takes a command's keys.
enum class KeyTaker {
    None,
    MenuShortcut, // its menu item, anywhere in the program
    Routed,       // the application's key routing (KeyRouting), before the focused widget
    Widget,       // the widget named in its help text, while it has the focus
};

// Where the routing lets a key act: always in the main window with movies
// open, nothing typed into, no popup and no modal window up, and...
enum class KeyReach {
    Window,        // ...nothing more
    OutsideLayout, // ...the layout window closed (it moves its tiles with Left and Right)
    ThemeStrip,    // ...the layout window closed and the right-hand panel not greyed out
};

// When a command is enabled.
enum class Enabled {
    Always,
    EditStack,      // as the undo stack says
    MoviesOpen,     // movies open, no opening running, not quitting
    Exportable,     // as MoviesOpen, and no export running
    RoomForSegment, // movies open and room for a new segment at the marker
    CurrentSegment, // movies open and a current segment
    MovieOpen,      // as MoviesOpen, and the item's movie place open
    MovieTrackFile, // as MovieOpen, and that movie has a track file chosen
};

struct CommandState {
    bool moviesOpen = false;
    bool opening = false;
    bool exporting = false;
    bool quitting = false;
    bool roomForSegment = false;
    bool currentSegment = false;
    size_t movieCount = 0;
    std::vector<bool> trackFiles; // per movie place: a track file is chosen
};

struct CommandRow {
    Command command = Command::None;
    Menu menu = Menu::None;
    const char* text = nullptr; // the menu item's text by key (Undo, Redo: the undo stack's prefix)
    std::vector<QKeyCombination> keys{};
    KeyTaker taker = KeyTaker::None;
    const char* help = nullptr; // what Help > Keyboard Shortcuts says it does, by key
    Enabled enabled = Enabled::Always;
    KeyReach reach = KeyReach::Window;
    bool shiftToo = false;   // a routed key also with Shift held
    bool dispatch = false;   // a routed key also goes on to its widget (a focused slider still moves)
    bool autoRepeat = false; // a held-down key does it again and again
    bool separatorBefore = false;
    // One item per movie place, its text's "%@" the movie's letter.
    bool perMovie = false;
};

// The rows, menu items in their menus' order.
const std::vector<CommandRow>& commandTable();
// The row of a command (None's is empty).
const CommandRow& commandRow(Command command);
// movie: the place of a per-movie row's item.
bool isEnabled(Enabled rule, const CommandState& state, size_t movie = 0);
// Whether a key press (the keypad flag ignored) is one of a command's keys.
bool isCommandKey(Command command, QKeyCombination key);

// One line of Help > Keyboard Shortcuts.
struct ShortcutLine {
    QString keys;
    QString does;
};
// A line for every row with keys, in the table's order; a command's several
// keys on one line ("Ctrl+E, Ctrl+S").
std::vector<ShortcutLine> keyboardShortcuts();
// The text Help shows for a key ("Ctrl+Shift+S", ",", "Space").
QString keyText(QKeyCombination key);

} // namespace orbalo
