#pragma once
// Shows a window centred over its parent (or the screen when the parent is
// hidden or missing), in front and active.
class QWidget;

void showCentred(QWidget* window);
// Only places it there (for a window shown by its own modal run).
void centreOverParent(QWidget* window);
