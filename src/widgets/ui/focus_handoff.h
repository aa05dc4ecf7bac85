// Moving the keyboard focus off a view before it is hidden or replaced.
//
// Hiding a widget that holds the focus makes Qt hand the focus on as a Tab
// press would, so the next control draws its keyboard focus ring although the
// user pressed no key. These move it first, as any other focus change.
#pragma once

class QWidget;

namespace zk {

// When the focus is in leaving: gives it to the first control of next in the
// focus chain (outside leaving), else to next itself; with no visible next the
// focus is cleared. Does nothing while the focus is elsewhere.
void handFocusOff(QWidget* leaving, QWidget* next);

// Gives the focus to the first control inside view in the focus chain, else to
// view itself, as any other focus change (no keyboard focus ring).
void focusFirstControl(QWidget* view);

// When the focus rests on a widget around view (left there by handFocusOff
// while view was not shown yet), moves it into view with focusFirstControl.
void enterParkedFocus(QWidget* view);

}  // namespace zk
