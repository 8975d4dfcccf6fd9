// The application-wide keys: the table from a key and what the window does to
// an action, and the shortcut list of the Help menu and its window.
#include "app/help/KeyboardShortcutsWindow.h"
#include "app/launch/KeyRouting.h"

#include <QDialog>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Checks the table that turns a key press and the window's state into an action, plus a flag for
// whether the key still goes on to the widgets. The routing tests start from a context in which
// the application's keys act, change a field or two of it and compare the route that comes back.
// The last two tests check the shortcut list for gaps and repeats, and then compare it row by row
// with the table in the help window.
KeyContext ready()
{
    KeyContext c;
    c.moviesOpen = true;
    c.forMainWindow = true;
    return c;
}

// One row of the key table, with both halves of the expected route. They are checked apart because
// neither follows from the other: Right has an action and is still dispatched, Home has an action
// and is not, and J has none and is dispatched.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    KeyAction action;
    bool dispatch;
};

} // namespace

TEST(KeyRouting, EachKeyHasItsActionAndTheArrowsUpAndDownStopThere)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // What a modifier does depends on the key. Shift alone or the keypad flag changes nothing for
    // the arrows, so Shift+Right is still SegmentLater, while Ctrl+Right moves the start edge and
    // Ctrl+Shift+Right the end edge. On the comma and the letters a modifier takes the action
    // away, so Ctrl+L and Shift+K give None.
    const KeyCase cases[] = {
        {"down", Qt::Key_Down, none, KeyAction::ThemeNext, false},
        {"down with shift", Qt::Key_Down, shift, KeyAction::ThemeNext, false},
        {"up", Qt::Key_Up, none, KeyAction::ThemePrevious, false},
        {"up on the keypad", Qt::Key_Up, Qt::KeypadModifier, KeyAction::ThemePrevious, false},
        {"right", Qt::Key_Right, none, KeyAction::SegmentLater, true},
        {"right with shift alone", Qt::Key_Right, shift, KeyAction::SegmentLater, true},
        {"left", Qt::Key_Left, none, KeyAction::SegmentEarlier, true},
        {"ctrl right", Qt::Key_Right, ctrl, KeyAction::StartEdgeLater, true},
        {"ctrl left", Qt::Key_Left, ctrl, KeyAction::StartEdgeEarlier, true},
        {"ctrl shift right", Qt::Key_Right, ctrl | shift, KeyAction::EndEdgeLater, true},
        {"ctrl shift left", Qt::Key_Left, ctrl | shift, KeyAction::EndEdgeEarlier, true},
        {"home", Qt::Key_Home, none, KeyAction::ToStart, false},
        {"end", Qt::Key_End, none, KeyAction::ToEnd, false},
        {"comma", Qt::Key_Comma, none, KeyAction::FrameBack, false},
        {"period", Qt::Key_Period, none, KeyAction::FrameForward, false},
        {"k", Qt::Key_K, none, KeyAction::Pause, false},
        {"l", Qt::Key_L, none, KeyAction::PlayForward, false},
        // J would play backward, which the preview cannot: it is no key here.
        {"j", Qt::Key_J, none, KeyAction::None, true},
        {"ctrl comma is the settings", Qt::Key_Comma, ctrl, KeyAction::None, true},
        {"ctrl l", Qt::Key_L, ctrl, KeyAction::None, true},
        {"shift k", Qt::Key_K, shift, KeyAction::None, true},
        {"a letter", Qt::Key_A, none, KeyAction::None, true},
    };
    for (const KeyCase& c : cases) {
        const KeyRoute r = routeForKey(c.key, c.modifiers, ready());
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.dispatch, c.dispatch) << c.name;
    }
}

TEST(KeyRouting, TypingPopupsModalWindowsAndOtherWindowsKeepTheirKeys)
{
    struct Situation {
        const char* name;
        void (*set)(KeyContext&);
    };
    // Each situation must switch the keys off by itself, so each setter changes a single field of
    // a fresh context. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    const Situation situations[] = {
        {"a text field has the focus", [](KeyContext& c) { c.textFocus = true; }},
        {"a popup is open", [](KeyContext& c) { c.popupShown = true; }},
        {"a modal window is up", [](KeyContext& c) { c.modalShown = true; }},
        {"another window", [](KeyContext& c) { c.forMainWindow = false; }},
        {"nothing open", [](KeyContext& c) { c.moviesOpen = false; }},
    };
    for (const Situation& s : situations) {
        KeyContext c = ready();
        s.set(c);
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Comma, Qt::Key_Period, Qt::Key_K, Qt::Key_L}) {
            // None together with dispatch leaves the key to whoever has the focus: Home in a text
            // field reaches the field and does not become ToStart.
            const KeyRoute r = routeForKey(key, Qt::NoModifier, c);
            EXPECT_EQ(r.action, KeyAction::None) << s.name << " key " << key;
            EXPECT_TRUE(r.dispatch) << s.name << " key " << key;
        }
        // The loop above tries bare keys only. Ctrl+Right leads to another action, StartEdgeLater,
        // so it is tried on its own.
        EXPECT_EQ(routeForKey(Qt::Key_Right, Qt::ControlModifier, c).action, KeyAction::None) << s.name;
    }
}

TEST(KeyRouting, TheThemeKeysWaitForTheLayoutWindowAndTheGreyedPanel)
{
    // All four combinations are run because either condition alone must stop the theme keys.
    for (bool layoutWindow : {false, true}) {
        for (bool panelDisabled : {false, true}) {
            KeyContext c = ready();
            c.layoutWindowOpen = layoutWindow;
            c.panelDisabled = panelDisabled;
            const bool themes = !layoutWindow && !panelDisabled;
            EXPECT_EQ(routeForKey(Qt::Key_Down, Qt::NoModifier, c).action,
                      themes ? KeyAction::ThemeNext : KeyAction::None);
            EXPECT_EQ(routeForKey(Qt::Key_Up, Qt::NoModifier, c).action,
                      themes ? KeyAction::ThemePrevious : KeyAction::None);
            // The other keys are not the theme strip's; Left and Right move the layout window's tiles.
            EXPECT_EQ(routeForKey(Qt::Key_Home, Qt::NoModifier, c).action, KeyAction::ToStart);
            // The greyed panel has no say here: with the panel disabled and no layout window,
            // Right still gives SegmentLater.
            EXPECT_EQ(routeForKey(Qt::Key_Right, Qt::NoModifier, c).action,
                      layoutWindow ? KeyAction::None : KeyAction::SegmentLater);
        }
    }
}

TEST(KeyRouting, TheShortcutListNamesEveryKeyOnceWithItsText)
{
    const auto lines = keyboardShortcuts();
    std::set<QString> keys;
    for (const auto& line : lines) {
        // insert reports false in second when the text is already in the set, so a key listed
        // twice fails here and is named.
        EXPECT_TRUE(keys.insert(line.keys).second) << line.keys.toStdString();
        EXPECT_FALSE(line.does.isEmpty());
        EXPECT_FALSE(line.does.startsWith(QStringLiteral("SHORTCUT_"))) << line.does.toStdString();
    }
    for (const char* key : {"Space", "Up", "Down", "Left", "Right", "Ctrl+Left", "Ctrl+Shift+Right", "Home", "End",
                            ",", ".", "K", "L"})
        EXPECT_TRUE(keys.count(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(keys.count(QStringLiteral("J")));
}

TEST(KeyRouting, HelpListsEveryShortcutInAWindowOfItsOwn)
{
    // Made without a parent, the window has no other owner, so the unique_ptr deletes it. The
    // table found inside belongs to the window and goes with it.
    std::unique_ptr<QDialog> window(keyboardshortcuts::makeWindow(nullptr));
    auto* table = window->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    const auto lines = keyboardShortcuts();
    // This has to stop the test, since the loop uses the table's row number as an index into lines
    // and would read past the end if the table had more rows.
    ASSERT_EQ(table->rowCount(), int(lines.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), lines[size_t(row)].keys);
        EXPECT_EQ(table->item(row, 1)->text(), lines[size_t(row)].does);
    }
    EXPECT_EQ(window->windowTitle(), "Keyboard Shortcuts");
}
