#pragma once

class QDialog;
class QWidget;

namespace orbalo {

// Help > Keyboard Shortcuts: a small window listing every key of the main
// window and what it does, from the command table that the menus and the
// key routing are built from.

namespace keyboardshortcuts {

// The window (not yet shown), for tests.
QDialog* makeWindow(QWidget* parent);
// Shows the window, one at a time: a second call raises the first.
void show(QWidget* parent);

} // namespace keyboardshortcuts

} // namespace orbalo
