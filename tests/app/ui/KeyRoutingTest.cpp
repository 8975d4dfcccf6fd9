// The application-wide keys: the routing from a key and what the window does to
// a command, and the shortcut list of the Help menu and its window, both from
// the command table.
#include "app/help/KeyboardShortcutsWindow.h"
#include "app/launch/KeyRouting.h"

#include <QStringList>

#include <QDialog>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace orbalo;

namespace {

// Feeds keys and modifiers to the routing and compares the command and the dispatch flag that come
// back, then holds the shortcut list and its window against the same keys. This context is the
// base: movies are open and the key is for the main window, so commands are available. Tests that
// need a blocked situation take a fresh copy and change its flags before they route. The list is
// checked both ways, for the lines it must have and for routed keys it might lack.
KeyContext ready()
{
    KeyContext c;
    c.moviesOpen = true;
    c.forMainWindow = true;
    return c;
}

// One key press and what must come of it; dispatch is true when the key is still passed on, with
// or without a command.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Command command;
    bool dispatch;
};

} // namespace

TEST(KeyRouting, EachKeyHasItsActionAndTheArrowsUpAndDownStopThere)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Shift makes a difference for some keys only: Down with Shift is still ThemeNext, but Space
    // or K with Shift is no command. With Ctrl held, Shift turns a start edge move into an end
    // edge move. In each row without a command the key is passed on.
    const KeyCase cases[] = {
        {"space", Qt::Key_Space, none, Command::PlayPause, false},
        {"shift space", Qt::Key_Space, shift, Command::None, true},
        {"down", Qt::Key_Down, none, Command::ThemeNext, false},
        {"down with shift", Qt::Key_Down, shift, Command::ThemeNext, false},
        {"up", Qt::Key_Up, none, Command::ThemePrevious, false},
        {"up on the keypad", Qt::Key_Up, Qt::KeypadModifier, Command::ThemePrevious, false},
        {"right", Qt::Key_Right, none, Command::SegmentLater, true},
        {"right with shift alone", Qt::Key_Right, shift, Command::SegmentLater, true},
        {"left", Qt::Key_Left, none, Command::SegmentEarlier, true},
        {"ctrl right", Qt::Key_Right, ctrl, Command::StartEdgeLater, true},
        {"ctrl left", Qt::Key_Left, ctrl, Command::StartEdgeEarlier, true},
        {"ctrl shift right", Qt::Key_Right, ctrl | shift, Command::EndEdgeLater, true},
        {"ctrl shift left", Qt::Key_Left, ctrl | shift, Command::EndEdgeEarlier, true},
        {"home", Qt::Key_Home, none, Command::ToStart, false},
        {"end", Qt::Key_End, none, Command::ToEnd, false},
        {"comma", Qt::Key_Comma, none, Command::FrameBack, false},
        {"period", Qt::Key_Period, none, Command::FrameForward, false},
        {"k", Qt::Key_K, none, Command::Pause, false},
        {"l", Qt::Key_L, none, Command::PlayForward, false},
        // J would play backward, which the preview cannot: it is no key here.
        {"j", Qt::Key_J, none, Command::None, true},
        {"ctrl comma is the settings", Qt::Key_Comma, ctrl, Command::None, true},
        {"ctrl l", Qt::Key_L, ctrl, Command::None, true},
        {"shift k", Qt::Key_K, shift, Command::None, true},
        {"a letter", Qt::Key_A, none, Command::None, true},
        // The timeline takes Delete itself, and the menus their shortcuts.
        {"delete", Qt::Key_Delete, none, Command::None, true},
        {"ctrl o", Qt::Key_O, ctrl, Command::None, true},
    };
    for (const KeyCase& c : cases) {
        const KeyRoute r = routeForKey(c.key, c.modifiers, ready());
        EXPECT_EQ(r.command, c.command) << c.name;
        EXPECT_EQ(r.dispatch, c.dispatch) << c.name;
    }
}

TEST(KeyRouting, TypingPopupsModalWindowsAndOtherWindowsKeepTheirKeys)
{
    struct Situation {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing. Each one
        // changes a single flag of the ready context, so every flag is shown to block the keys by
        // itself.
        void (*set)(KeyContext&);
    };
    const Situation situations[] = {
        {"a text field has the focus", [](KeyContext& c) { c.textFocus = true; }},
        {"a popup is open", [](KeyContext& c) { c.popupShown = true; }},
        {"a modal window is up", [](KeyContext& c) { c.modalShown = true; }},
        {"another window", [](KeyContext& c) { c.forMainWindow = false; }},
        {"nothing open", [](KeyContext& c) { c.moviesOpen = false; }},
    };
    for (const Situation& s : situations) {
        // Made anew for each situation; a shared context would pile up the flags, and a later one
        // could pass because of an earlier one.
        KeyContext c = ready();
        s.set(c);
        for (int key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Comma, Qt::Key_Period, Qt::Key_K, Qt::Key_L}) {
            const KeyRoute r = routeForKey(key, Qt::NoModifier, c);
            EXPECT_EQ(r.command, Command::None) << s.name << " key " << key;
            EXPECT_TRUE(r.dispatch) << s.name << " key " << key;
        }
        // The loop above has no modifiers, so one of the edge moves is tried separately.
        EXPECT_EQ(routeForKey(Qt::Key_Right, Qt::ControlModifier, c).command, Command::None) << s.name;
    }
}

TEST(KeyRouting, TheThemeKeysWaitForTheLayoutWindowAndTheGreyedPanel)
{
    for (bool layoutWindow : {false, true}) {
        for (bool panelDisabled : {false, true}) {
            KeyContext c = ready();
            c.layoutWindowOpen = layoutWindow;
            c.panelDisabled = panelDisabled;
            // Either flag alone is enough to stop the theme keys, so they work in one of the four
            // combinations.
            const bool themes = !layoutWindow && !panelDisabled;
            EXPECT_EQ(routeForKey(Qt::Key_Down, Qt::NoModifier, c).command,
                      themes ? Command::ThemeNext : Command::None);
            EXPECT_EQ(routeForKey(Qt::Key_Up, Qt::NoModifier, c).command,
                      themes ? Command::ThemePrevious : Command::None);
            // The other keys are not the theme strip's; Left and Right move the layout window's tiles.
            EXPECT_EQ(routeForKey(Qt::Key_Home, Qt::NoModifier, c).command, Command::ToStart);
            // Right depends on the layout window only; the greyed panel does not stop the segment
            // moves.
            EXPECT_EQ(routeForKey(Qt::Key_Right, Qt::NoModifier, c).command,
                      layoutWindow ? Command::None : Command::SegmentLater);
        }
    }
}

TEST(KeyRouting, TheShortcutListNamesEveryKeyOnceWithItsText)
{
    const auto lines = keyboardShortcuts();
    // The first set holds whole lines such as "Ctrl+E, Ctrl+S", the second the single keys on
    // them, so a key repeated within different lines is found too.
    std::set<QString> keys, single;
    for (const auto& line : lines) {
        EXPECT_TRUE(keys.insert(line.keys).second) << line.keys.toStdString();
        EXPECT_FALSE(line.does.isEmpty());
        EXPECT_FALSE(line.does.startsWith(QStringLiteral("SHORTCUT_"))) << line.does.toStdString();
        // The layout window's own Left and Right are also the segment moves'.
        if (line.keys == QStringLiteral("Left, Right"))
            continue;
        // The split needs the comma and the space together, so "Ctrl+," and "," stay whole while
        // "Ctrl+E, Ctrl+S" gives two keys.
        for (const QString& key : line.keys.split(QStringLiteral(", ")))
            EXPECT_TRUE(single.insert(key).second) << key.toStdString() << " on two lines";
    }
    // These are looked up as whole lines, so two keys that share a line must be written here just
    // as the list joins them.
    for (const char* key : {"Space", "Up", "Down", "Left", "Right", "Ctrl+Left", "Ctrl+Shift+Right", "Home", "End",
                            ",", ".", "K", "L", "Ctrl+O", "Ctrl+E, Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+Z",
                            "Ctrl+Shift+Z, Ctrl+Y", "Ctrl+,", "Ctrl+M", "F1", "Delete, Backspace",
                            "Return, Escape", "Left, Right"})
        EXPECT_TRUE(keys.count(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(keys.count(QStringLiteral("J")));
    // The exact total makes this test fail when a line is added or dropped, even one not named
    // above.
    EXPECT_EQ(lines.size(), 27u);
}

// Every key combination the routing takes, tried over the keyboard: each is on
// a line of the shortcut list (with Shift, as the same key where Shift changes
// nothing), so the list cannot leave out a routed key.
TEST(KeyRouting, EveryRoutedKeyIsListed)
{
    std::set<QString> listed;
    for (const auto& line : keyboardShortcuts())
        for (const QString& key : line.keys.split(QStringLiteral(", ")))
            listed.insert(key);
    std::vector<int> keys;
    // The printable ASCII range; Qt gives these keys their character codes, with letters under
    // their capitals, so it covers Space, comma, period, K and L.
    for (int k = 0x20; k <= 0x7e; ++k)
        keys.push_back(k);
    // Qt numbers Home, End and the four arrows between Escape and PageDown, so this range brings
    // them in.
    for (int k = Qt::Key_Escape; k <= Qt::Key_PageDown; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(k);
    // No Alt combination is expected to route. It is tried so that one which did would raise the
    // total checked at the end.
    const Qt::KeyboardModifiers combos[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                            Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
    int routed = 0;
    for (int key : keys) {
        for (Qt::KeyboardModifiers modifiers : combos) {
            const KeyRoute r = routeForKey(key, modifiers, ready());
            if (r.command == Command::None)
                continue;
            ++routed;
            const QString text = keyText(QKeyCombination(modifiers, Qt::Key(key)));
            const QString unshifted = keyText(QKeyCombination(modifiers & ~Qt::ShiftModifier, Qt::Key(key)));
            // Shift+Right passes because its row takes Shift too and "Right" is listed. Without
            // the shiftToo condition a missing "Ctrl+Shift+Right" would go unnoticed behind the
            // listed "Ctrl+Right", which is a different command.
            EXPECT_TRUE(listed.count(text) || (commandRow(r.command).shiftToo && listed.count(unshifted)))
                << text.toStdString() << " is routed but not listed";
        }
    }
    // Space, K, L, Home, End, comma and period; Up, Down, Left and Right, each
    // also with Shift; the four edge moves.
    EXPECT_EQ(routed, 7 + 4 * 2 + 4);
}

TEST(KeyRouting, HelpListsEveryShortcutInAWindowOfItsOwn)
{
    // Made without a parent, so the unique_ptr is the owner.
    std::unique_ptr<QDialog> window(keyboardshortcuts::makeWindow(nullptr));
    auto* table = window->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    const auto lines = keyboardShortcuts();
    // Must hold before the loop, which uses the table's row number as an index into the list.
    ASSERT_EQ(table->rowCount(), int(lines.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), lines[size_t(row)].keys);
        EXPECT_EQ(table->item(row, 1)->text(), lines[size_t(row)].does);
    }
    EXPECT_EQ(window->windowTitle(), "Keyboard Shortcuts");
}
