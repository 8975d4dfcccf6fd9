// Help > Keyboard Shortcuts against the window as built: every shortcut of
// every menu item is listed with what it does, and every listed key is taken
// by a menu item, by the key routing or by the widget its line names.
#include "ShellFixture.h"

#include "app/commands/CommandTable.h"
#include "app/launch/KeyRouting.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainWindow.h"
#include "common/Localization.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <QStringList>

#include <algorithm>
#include <map>

using namespace orbalo;

namespace {

void collect(const QList<QAction*>& actions, std::map<QString, QAction*>& byKey)
{
    for (QAction* a : actions) {
        if (a->menu())
            collect(a->menu()->actions(), byKey);
        for (const QKeySequence& key : a->shortcuts())
            byKey[key.toString(QKeySequence::PortableText)] = a;
    }
}

} // namespace

TEST_F(ShellTest, TheShortcutListIsWhatTheMenusAndTheRoutingDo)
{
    std::map<QString, QAction*> menuKeys;
    collect(controller->window()->menuBar()->actions(), menuKeys);
    std::map<QString, QString> listed; // key -> what the list says it does
    for (const ShortcutLine& line : keyboardShortcuts())
        for (const QString& key : line.keys.split(QStringLiteral(", ")))
            listed[key] = line.does;

    // Every menu shortcut, listed with its item's help text.
    for (const auto& [key, action] : menuKeys) {
        ASSERT_TRUE(listed.count(key)) << key.toStdString() << " of " << action->text().toStdString();
        const auto found = std::find_if(commandTable().begin(), commandTable().end(), [&](const CommandRow& row) {
            return controller->menus().action(row.command) == action;
        });
        ASSERT_NE(found, commandTable().end()) << action->text().toStdString() << " is no command of the table";
        EXPECT_EQ(listed[key], localizedText(found->help)) << key.toStdString();
    }
    // The shortcuts the window had when the list fell behind.
    for (const char* key : {"Ctrl+Shift+S", "Ctrl+E", "Ctrl+Y", "Ctrl+M"})
        EXPECT_TRUE(menuKeys.count(QString::fromLatin1(key)) && listed.count(QString::fromLatin1(key))) << key;

    // Every listed key does something: a menu item's shortcut, a routed key, or its widget's.
    KeyContext ready;
    ready.moviesOpen = true;
    ready.forMainWindow = true;
    for (const CommandRow& row : commandTable()) {
        for (QKeyCombination key : row.keys) {
            const QString text = keyText(key);
            const bool inMenu = menuKeys.count(text) > 0;
            const Command routed = routeForKey(key.key(), key.keyboardModifiers(), ready).command;
            switch (row.taker) {
            case KeyTaker::MenuShortcut:
                EXPECT_TRUE(inMenu && menuKeys[text] == controller->menus().action(row.command)) << text.toStdString();
                break;
            case KeyTaker::Routed:
                EXPECT_EQ(routed, row.command) << text.toStdString();
                EXPECT_FALSE(inMenu) << text.toStdString();
                break;
            case KeyTaker::Widget:
                // Neither a menu nor the routing takes it before the widget; a
                // layout window key is the routing's only while that window is closed.
                EXPECT_FALSE(inMenu) << text.toStdString();
                if (row.command != Command::TileMove) {
                    EXPECT_EQ(routed, Command::None) << text.toStdString();
                }
                break;
            case KeyTaker::None: ADD_FAILURE() << "a key without a taker: " << text.toStdString(); break;
            }
        }
    }
    ready.layoutWindowOpen = true;
    for (QKeyCombination key : commandRow(Command::TileMove).keys)
        EXPECT_EQ(routeForKey(key.key(), key.keyboardModifiers(), ready).command, Command::None);

    // The segment commands' menu items keep their texts, in the menu's order, then the rates.
    QStringList texts, expected;
    for (QAction* a : controller->menus().segmentMenu->actions())
        texts << a->text();
    for (const char* key : {"EDITDIALOG_ADDSLOWSCENE", "UI_EDITDIALOG_ADDREVERSESCENE", "EDITDIALOG_DELETESLOWSCENE",
                            "SEGMENT_START_EARLIER_MENU", "SEGMENT_START_LATER_MENU", "SEGMENT_END_EARLIER_MENU",
                            "SEGMENT_END_LATER_MENU", "SEGMENT_EARLIER_MENU", "SEGMENT_LATER_MENU", "SEGMENT_RATE_MENU"})
        expected << localizedText(key);
    EXPECT_EQ(texts, expected);
}
