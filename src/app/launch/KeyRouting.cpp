/*
 * Finds the command of a key press by going down the command table. The context must first allow
 * routing at all; then the first routed row whose key fits decides, and its reach can still turn
 * the answer into none.
 */
#include "app/launch/KeyRouting.h"

namespace orbalo {

namespace {

bool takes(const CommandRow& row, int key, Qt::KeyboardModifiers modifiers)
{
    for (QKeyCombination k : row.keys) {
        if (k.key() != key)
            continue;
        // With shiftToo a row for Ctrl+Right also fits Ctrl+Shift+Right, but not Ctrl+Alt+Right.
        if (k.keyboardModifiers() == modifiers ||
            (row.shiftToo && k.keyboardModifiers() == (modifiers & ~Qt::ShiftModifier)))
            return true;
    }
    return false;
}

bool reaches(KeyReach reach, const KeyContext& context)
{
    switch (reach) {
    case KeyReach::Window: return true;
    case KeyReach::OutsideLayout: return !context.layoutWindowOpen;
    case KeyReach::ThemeStrip: return !context.layoutWindowOpen && !context.panelDisabled;
    }
    return false;
}

} // namespace

KeyRoute routeForKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context)
{
    const KeyRoute none;
    if (!context.moviesOpen || !context.forMainWindow || context.modalShown || context.popupShown ||
        context.textFocus)
        return none;
    modifiers &= ~Qt::KeypadModifier;
    for (const CommandRow& row : commandTable()) {
        if (row.taker != KeyTaker::Routed || !takes(row, key, modifiers))
            continue;
        // A fitting row out of reach ends the search, so later rows with the same key aren't
        // tried.
        if (!reaches(row.reach, context))
            return none;
        return {row.command, row.dispatch};
    }
    return none;
}

} // namespace orbalo
