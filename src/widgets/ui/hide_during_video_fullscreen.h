// Keeps its child hidden (state kept) while an in-app video plays full screen.
// The video controls publish the flag in KitPorts::videoFullscreen.
#pragma once

#include "core/rx.h"

#include <QWidget>

namespace zk {

class HideDuringVideoFullscreen : public QWidget {
    Q_OBJECT
public:
    explicit HideDuringVideoFullscreen(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

    // True while a video is shown full screen. Old form, removed after the
    // wiring change: read KitPorts::videoFullscreen.
    static const Rx<bool>& fullscreen();
    static void setFullscreen(bool on);

private:
    QWidget* m_child;
};

}  // namespace zk
