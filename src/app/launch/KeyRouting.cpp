/*
 * Turns a key press and the state of the window into a KeyRoute, and lists the shortcuts for
 * display. routeForKey() first rules out the states in which no key counts, then handles the
 * arrows, which may carry modifiers, and last the plain keys, which may not. It performs nothing
 * itself: the caller runs the action and uses dispatch to decide whether the widget still gets the
 * key.
 */
#include "app/launch/KeyRouting.h"

#include "common/Localization.h"

namespace {

// Expects Left or Right, as any key but Right counts as Left. Shift matters only with Ctrl:
// Ctrl+Shift+Right gives EndEdgeLater, Shift+Right alone SegmentLater.
KeyAction arrowAction(int key, Qt::KeyboardModifiers modifiers)
{
    const bool right = key == Qt::Key_Right;
    if (modifiers & Qt::ControlModifier) {
        if (modifiers & Qt::ShiftModifier)
            return right ? KeyAction::EndEdgeLater : KeyAction::EndEdgeEarlier;
        return right ? KeyAction::StartEdgeLater : KeyAction::StartEdgeEarlier;
    }
    return right ? KeyAction::SegmentLater : KeyAction::SegmentEarlier;
}

KeyAction plainKeyAction(int key)
{
    switch (key) {
    case Qt::Key_K: return KeyAction::Pause;
    case Qt::Key_L: return KeyAction::PlayForward;
    case Qt::Key_Home: return KeyAction::ToStart;
    case Qt::Key_End: return KeyAction::ToEnd;
    case Qt::Key_Comma: return KeyAction::FrameBack;
    case Qt::Key_Period: return KeyAction::FrameForward;
    default: return KeyAction::None;
    }
}

} // namespace

KeyRoute routeForKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context)
{
    const KeyRoute none;
    if (!context.moviesOpen || !context.forMainWindow || context.modalShown || context.popupShown ||
        context.textFocus)
        return none;
    // Keys of the number pad carry this flag, and Home or End from there would otherwise fail the
    // NoModifier test below.
    modifiers &= ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (context.layoutWindowOpen || context.panelDisabled)
            return none;
        return {key == Qt::Key_Down ? KeyAction::ThemeNext : KeyAction::ThemePrevious, false};
    case Qt::Key_Left:
    case Qt::Key_Right:
        // In the layout window they move the focused tile.
        if (context.layoutWindowOpen)
            return none;
        return {arrowAction(key, modifiers), true};
    default: break;
    }
    if (modifiers != Qt::NoModifier)
        return none;
    const KeyAction action = plainKeyAction(key);
    // A known key is consumed, an unknown one goes on: K gives {Pause, false}, A gives {None,
    // true}.
    return {action, action == KeyAction::None};
}

std::vector<ShortcutLine> keyboardShortcuts()
{
    // Written out apart from the switches above, so a changed key has to be changed in both
    // places.
    const std::pair<const char*, const char*> lines[] = {
        {"Space", "SHORTCUT_PLAY_PAUSE"},
        {"L", "SHORTCUT_PLAY"},
        {"K", "SHORTCUT_PAUSE"},
        {"Home", "SHORTCUT_TO_START"},
        {"End", "SHORTCUT_TO_END"},
        {",", "SHORTCUT_FRAME_BACK"},
        {".", "SHORTCUT_FRAME_FORWARD"},
        {"Up", "SHORTCUT_THEME_PREVIOUS"},
        {"Down", "SHORTCUT_THEME_NEXT"},
        {"Left", "SHORTCUT_SEGMENT_EARLIER"},
        {"Right", "SHORTCUT_SEGMENT_LATER"},
        {"Ctrl+Left", "SHORTCUT_START_EARLIER"},
        {"Ctrl+Right", "SHORTCUT_START_LATER"},
        {"Ctrl+Shift+Left", "SHORTCUT_END_EARLIER"},
        {"Ctrl+Shift+Right", "SHORTCUT_END_LATER"},
        {"Left, Right", "SHORTCUT_TILE_MOVE"},
        {"Return, Escape", "SHORTCUT_LAYOUT_CLOSE"},
        {"Ctrl+O", "SHORTCUT_OPEN"},
        {"Ctrl+S", "SHORTCUT_SAVE"},
        {"Ctrl+Z", "SHORTCUT_UNDO"},
        {"Ctrl+Shift+Z", "SHORTCUT_REDO"},
        {"Ctrl+,", "SHORTCUT_SETTINGS"},
        {"F1", "SHORTCUT_HELP"},
        {"Ctrl+Q", "SHORTCUT_QUIT"},
    };
    std::vector<ShortcutLine> out;
    for (auto [keys, does] : lines)
        out.push_back({QString::fromLatin1(keys), ORBLocalizedString(does)});
    return out;
}
