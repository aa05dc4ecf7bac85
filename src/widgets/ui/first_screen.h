// What a long page builds before its first frame: enough to fill the view it
// shows in, measured, not a count of rows tuned to one window.
#pragma once

#include <functional>

class QWidget;

namespace zk {

class AppRowColumn;

// The height a page's first screen fills in view: its own while it is shown,
// else (a page built before it is shown or laid out) the window's, at most the
// screen's.
int firstScreenHeight(const QWidget* view);

// firstScreenHeight of view when called, for PartBuilder::fillScreen; 0 once
// view is gone.
std::function<int()> firstScreenOf(const QWidget* view);

// What column's rows ask for one under another (their size hints, spacing
// between): its height once laid out, known before it has its width.
int askedHeight(const AppRowColumn* column);

}  // namespace zk
