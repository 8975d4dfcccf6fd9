/*
 * Holds the commands of the main window in one constant table and answers questions about it. The
 * table is built by makeTable on the first call of commandTable, and the row lookup, the key test
 * and the shortcut list read that same copy. Whether a command is enabled is worked out apart from
 * the table, from a rule and a CommandState the caller fills in. Nothing here runs a command or
 * changes state.
 */
#include "app/commands/CommandTable.h"

#include "common/Localization.h"

#include <QKeySequence>
#include <QStringList>

#include <utility>

namespace orbalo {

namespace {

// A bare Qt::Key converts to a combination without modifiers, so a row may mix plain keys and the
// results of this helper in its key list.
constexpr QKeyCombination ctrl(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier, key);
}

// The two modifiers form one combination that equals only itself, so Ctrl+S (Save) and
// Ctrl+Shift+S (SaveProjectAs) never match each other.
constexpr QKeyCombination ctrlShift(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}

// Each row says what differs from a plain menu item: enabled always, no keys.
std::vector<CommandRow> makeTable()
{
    using C = Command;
    using M = Menu;
    using T = KeyTaker;
    using E = Enabled;
    using R = KeyReach;
    // Designated initializers have to follow the order in which CommandRow declares its fields,
    // and a field left out keeps its default there. The row order counts too: keyboardShortcuts
    // lists its lines in it. Texts are kept as pointers, so they must be string literals or live
    // as long as the table.
    return {
        // The keys of the window that are no menu item.
        {.command = C::PlayPause, .keys = {Qt::Key_Space}, .taker = T::Routed, .help = "SHORTCUT_PLAY_PAUSE"},
        {.command = C::PlayForward, .keys = {Qt::Key_L}, .taker = T::Routed, .help = "SHORTCUT_PLAY",
         .autoRepeat = true},
        {.command = C::Pause, .keys = {Qt::Key_K}, .taker = T::Routed, .help = "SHORTCUT_PAUSE", .autoRepeat = true},
        {.command = C::ToStart, .keys = {Qt::Key_Home}, .taker = T::Routed, .help = "SHORTCUT_TO_START",
         .autoRepeat = true},
        {.command = C::ToEnd, .keys = {Qt::Key_End}, .taker = T::Routed, .help = "SHORTCUT_TO_END",
         .autoRepeat = true},
        {.command = C::FrameBack, .keys = {Qt::Key_Comma}, .taker = T::Routed, .help = "SHORTCUT_FRAME_BACK",
         .autoRepeat = true},
        {.command = C::FrameForward, .keys = {Qt::Key_Period}, .taker = T::Routed, .help = "SHORTCUT_FRAME_FORWARD",
         .autoRepeat = true},
        // The theme keys stop at the strip.
        {.command = C::ThemePrevious, .keys = {Qt::Key_Up}, .taker = T::Routed, .help = "SHORTCUT_THEME_PREVIOUS",
         .reach = R::ThemeStrip, .shiftToo = true, .autoRepeat = true},
        {.command = C::ThemeNext, .keys = {Qt::Key_Down}, .taker = T::Routed, .help = "SHORTCUT_THEME_NEXT",
         .reach = R::ThemeStrip, .shiftToo = true, .autoRepeat = true},
        {.command = C::TileMove, .keys = {Qt::Key_Left, Qt::Key_Right}, .taker = T::Widget,
         .help = "SHORTCUT_TILE_MOVE"},
        {.command = C::LayoutClose, .keys = {Qt::Key_Return, Qt::Key_Escape}, .taker = T::Widget,
         .help = "SHORTCUT_LAYOUT_CLOSE"},

        {.command = C::Open, .menu = M::File, .text = "OPEN_MENU_ITEM", .keys = {ctrl(Qt::Key_O)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_OPEN"},
        {.command = C::Save, .menu = M::File, .text = "SAVE_BTN", .keys = {ctrl(Qt::Key_E), ctrl(Qt::Key_S)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_SAVE", .enabled = E::Exportable},
        {.command = C::SaveProjectAs, .menu = M::File, .text = "SAVE_PROJECT_AS_MENU_ITEM",
         .keys = {ctrlShift(Qt::Key_S)}, .taker = T::MenuShortcut, .help = "SHORTCUT_SAVE_PROJECT",
         .enabled = E::MoviesOpen},
        {.command = C::ChooseTrackFile, .menu = M::TrackFiles, .text = "TRACK_FILE_MENU_ITEM",
         .enabled = E::MovieOpen, .perMovie = true},
        {.command = C::RemoveTrackFile, .menu = M::TrackFiles, .text = "REMOVE_TRACK_FILE_MENU_ITEM",
         .enabled = E::MovieTrackFile, .separatorBefore = true, .perMovie = true},
        {.command = C::Quit, .menu = M::File, .text = "QUIT_APPLICATION", .keys = {ctrl(Qt::Key_Q)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_QUIT", .separatorBefore = true},

        // Undo and Redo are the undo stack's items, captioned with the edit ("Undo Mirror Movie B").
        {.command = C::Undo, .menu = M::Edit, .text = "Undo", .keys = {ctrl(Qt::Key_Z)}, .taker = T::MenuShortcut,
         .help = "SHORTCUT_UNDO", .enabled = E::EditStack, .autoRepeat = true},
        {.command = C::Redo, .menu = M::Edit, .text = "Redo", .keys = {ctrlShift(Qt::Key_Z), ctrl(Qt::Key_Y)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_REDO", .enabled = E::EditStack, .autoRepeat = true},
        {.command = C::Settings, .menu = M::Edit, .text = "PREFERENCES...", .keys = {ctrl(Qt::Key_Comma)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_SETTINGS", .separatorBefore = true},

        // The segment commands; the routed keys also go on to the focused widget (a slider still moves).
        {.command = C::AddSpeedSegment, .menu = M::Segments, .text = "EDITDIALOG_ADDSLOWSCENE",
         .enabled = E::RoomForSegment},
        {.command = C::AddReverseSegment, .menu = M::Segments, .text = "UI_EDITDIALOG_ADDREVERSESCENE",
         .enabled = E::RoomForSegment},
        // The timeline deletes its current segment itself.
        {.command = C::DeleteSegment, .menu = M::Segments, .text = "EDITDIALOG_DELETESLOWSCENE",
         .keys = {Qt::Key_Delete, Qt::Key_Backspace}, .taker = T::Widget, .help = "SHORTCUT_DELETE_SEGMENT",
         .enabled = E::CurrentSegment},
        {.command = C::StartEdgeEarlier, .menu = M::Segments, .text = "SEGMENT_START_EARLIER_MENU",
         .keys = {ctrl(Qt::Key_Left)}, .taker = T::Routed, .help = "SHORTCUT_START_EARLIER",
         .enabled = E::CurrentSegment, .dispatch = true, .autoRepeat = true},
        {.command = C::StartEdgeLater, .menu = M::Segments, .text = "SEGMENT_START_LATER_MENU",
         .keys = {ctrl(Qt::Key_Right)}, .taker = T::Routed, .help = "SHORTCUT_START_LATER",
         .enabled = E::CurrentSegment, .dispatch = true, .autoRepeat = true},
        {.command = C::EndEdgeEarlier, .menu = M::Segments, .text = "SEGMENT_END_EARLIER_MENU",
         .keys = {ctrlShift(Qt::Key_Left)}, .taker = T::Routed, .help = "SHORTCUT_END_EARLIER",
         .enabled = E::CurrentSegment, .dispatch = true, .autoRepeat = true},
        {.command = C::EndEdgeLater, .menu = M::Segments, .text = "SEGMENT_END_LATER_MENU",
         .keys = {ctrlShift(Qt::Key_Right)}, .taker = T::Routed, .help = "SHORTCUT_END_LATER",
         .enabled = E::CurrentSegment, .dispatch = true, .autoRepeat = true},
        // In the layout window Left and Right move its tiles instead.
        {.command = C::SegmentEarlier, .menu = M::Segments, .text = "SEGMENT_EARLIER_MENU", .keys = {Qt::Key_Left},
         .taker = T::Routed, .help = "SHORTCUT_SEGMENT_EARLIER", .enabled = E::CurrentSegment,
         .reach = R::OutsideLayout, .shiftToo = true, .dispatch = true, .autoRepeat = true},
        {.command = C::SegmentLater, .menu = M::Segments, .text = "SEGMENT_LATER_MENU", .keys = {Qt::Key_Right},
         .taker = T::Routed, .help = "SHORTCUT_SEGMENT_LATER", .enabled = E::CurrentSegment,
         .reach = R::OutsideLayout, .shiftToo = true, .dispatch = true, .autoRepeat = true},

        {.command = C::ArrangeMovies, .menu = M::View, .text = "LAYOUT_WINDOW_MENU_ITEM", .enabled = E::MoviesOpen,
         .separatorBefore = true},

        {.command = C::Minimize, .menu = M::Window, .text = "MINIMIZE", .keys = {ctrl(Qt::Key_M)},
         .taker = T::MenuShortcut, .help = "SHORTCUT_MINIMIZE"},
        {.command = C::Zoom, .menu = M::Window, .text = "ZOOM"},

        {.command = C::Help, .menu = M::Help, .text = "APPLICATION_HELP", .keys = {Qt::Key_F1},
         .taker = T::MenuShortcut, .help = "SHORTCUT_HELP"},
        {.command = C::KeyboardShortcuts, .menu = M::Help, .text = "SHORTCUTS_MENU_ITEM"},
        {.command = C::About, .menu = M::Help, .text = "ABOUT_APPLICATION"},
    };
}

} // namespace

// The local static is filled once, on the first call, and is const from then on. References to its
// rows therefore stay valid while the program runs, which commandRow relies on when it returns
// one.
const std::vector<CommandRow>& commandTable()
{
    static const std::vector<CommandRow> rows = makeTable();
    return rows;
}

const CommandRow& commandRow(Command command)
{
    // Static because a reference to it is returned. It has no keys and no texts, so isCommandKey
    // finds no match for a command without a row, while a caller that uses its text or help must
    // expect null.
    static const CommandRow none;
    // The first match wins: a second row for the same command would still appear in the shortcut
    // list, but its keys and rule would never be found here.
    for (const CommandRow& row : commandTable())
        if (row.command == command)
            return row;
    return none;
}

// The movie index matters only to the two per-movie rules; the others ignore it, so the default of
// 0 does for them.
bool isEnabled(Enabled rule, const CommandState& s, size_t movie)
{
    // The segment rules below read moviesOpen directly instead of this. While another opening
    // runs, Save is off but DeleteSegment stays on if there is a current segment.
    const bool open = s.moviesOpen && !s.opening && !s.quitting;
    switch (rule) {
    // CommandState knows nothing of the undo stack, so true here doesn't mean that there is an
    // edit to undo or redo.
    case Enabled::Always:
    case Enabled::EditStack: return true;
    case Enabled::MoviesOpen: return open;
    case Enabled::Exportable: return open && !s.exporting;
    case Enabled::RoomForSegment: return s.moviesOpen && s.roomForSegment;
    case Enabled::CurrentSegment: return s.moviesOpen && s.currentSegment;
    case Enabled::MovieOpen: return open && movie < s.movieCount;
    // The flags may be fewer than the movies, so the index is checked against both sizes before it
    // is used. With movieCount 2 and trackFiles {true}, movie 0 gives true and movie 1 gives false
    // without reading past the end.
    case Enabled::MovieTrackFile:
        return open && movie < s.movieCount && movie < s.trackFiles.size() && s.trackFiles[movie];
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new rule has no case.
    return false;
}

bool isCommandKey(Command command, QKeyCombination key)
{
    // Arrow keys can arrive with the keypad flag, which the table never holds: Ctrl+Keypad+Left
    // becomes Ctrl+Left and matches StartEdgeEarlier. Other modifiers must match exactly.
    // Shift+Left is not a key of SegmentEarlier here although its row sets shiftToo, so the caller
    // has to deal with that flag.
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    for (QKeyCombination k : commandRow(command).keys)
        if (k == plain)
            return true;
    return false;
}

QString keyText(QKeyCombination key)
{
    // NativeText gives the platform's own spelling, so the result is for display and not for
    // storing or comparing.
    QString text = QKeySequence(key).toString(QKeySequence::NativeText);
    // Spelled out as on the keys ("Del" and "Esc" otherwise).
    const std::pair<Qt::Key, const char*> spelled[] = {{Qt::Key_Delete, QT_TRANSLATE_NOOP("UiText", "Delete")},
                                                      {Qt::Key_Escape, QT_TRANSLATE_NOOP("UiText", "Escape")}};
    for (const auto& [k, name] : spelled)
        if (key.key() == k) {
            // Keeps what stands up to the last plus: "Ctrl+Del" has it at 4 and is cut to "Ctrl+"
            // before the word is added. For a plain "Del" lastIndexOf gives -1, so the text is cut
            // to length 0 and becomes "Delete".
            text.truncate(text.lastIndexOf(QLatin1Char('+')) + 1);
            // QT_TRANSLATE_NOOP above only marks the words for translation; the lookup happens
            // here, in the language in use at the call.
            text += UiText::tr(name);
        }
    return text;
}

// Built anew on each call, so the texts are looked up each time, unlike the table, which stores
// only their keys.
std::vector<ShortcutLine> keyboardShortcuts()
{
    std::vector<ShortcutLine> lines;
    for (const CommandRow& row : commandTable()) {
        // Rows without keys, such as Zoom and About, also have no help text. A row that is given
        // keys needs one as well, since row.help goes to localizedText below without a null check.
        if (row.keys.empty())
            continue;
        QStringList keys;
        for (QKeyCombination k : row.keys)
            keys << keyText(k);
        // Redo, for one, gives "Ctrl+Shift+Z, Ctrl+Y" where the platform spells its modifiers out.
        lines.push_back({keys.join(QStringLiteral(", ")), localizedText(row.help)});
    }
    return lines;
}

} // namespace orbalo
