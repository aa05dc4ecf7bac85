// The frame of the shells' bottom bars: 64 high on the page surface, with a
// divider on top; a centre button sits in the bar's own centre slot.
#pragma once

#include <QWidget>

namespace zk {

class BottomBarWidget {
public:
    // Wraps bar (taken over) in the frame.
    static QWidget* frame(QWidget* bar, QWidget* parent = nullptr);
};

}  // namespace zk
