// Room for a line that comes and goes (an error under a field), so what sits
// below stays put when it shows or clears and a click aimed there still lands.
#pragma once

#include <functional>

class QWidget;

namespace zk {

// Runs fn when w is polished or shown, or its font or style changes.
void onFontChange(QWidget* w, std::function<void()> fn);

// Keeps holder at least one line of line's font tall, following text size changes.
void keepLineRoom(QWidget* holder, QWidget* line);

}  // namespace zk
