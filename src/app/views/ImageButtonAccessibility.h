#pragma once

namespace orbalo {

// What screen readers see of the segment panel's image buttons (ImageButton and
// the rate button RateButton): push buttons that can be pressed, disabled when
// the button shows its disabled state. The widgets themselves stay enabled so
// the pointer still reaches them, which on its own would read as enabled. A
// button in a disabled part of the window (a modal window is up) is disabled
// for screen readers too and ignores their presses.
namespace imagebuttons {

// Installs the accessibility factory for both kinds of button; once per process.
void installAccessibility();

} // namespace imagebuttons

} // namespace orbalo
