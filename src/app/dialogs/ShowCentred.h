#pragma once

class QWidget;

namespace orbalo {

// Shows a window centred over its parent (or the screen when the parent is
// hidden or missing), in front and active.

void showCentred(QWidget* window);
// Only places it there (for a window shown by its own modal run).
void centreOverParent(QWidget* window);

} // namespace orbalo
