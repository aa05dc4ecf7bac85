// The "/home" shell: the outlet over the home bar (with its centre button) and
// the side drawer. The home bar, its centre button, the first tab and the
// drawer's QR code entry come from the home shell through the parts the route
// page passes; without them the bar's slot stays empty, the first tab is
// "/home/dashboard" and the drawer has no QR code entry.
#pragma once

#include "widgets/ui/drawer_widget.h"

#include <QWidget>

#include <functional>

namespace zk {

class HomeLayoutController;
class ShellOutlet;

class HomeLayoutView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        // The home bar's items, split around a gap when the plan has a centre cell.
        std::function<QWidget*(QWidget* parent)> bar;
        // The centre button, docked in the bar frame's notch; hidden while the plan has no centre cell.
        std::function<QWidget*(QWidget* parent)> centreFab;
        std::function<QString()> firstTab;                   // first tab route of the desktop plan
    };
    // myQrCode opens the user's QR code page from the drawer (no entry without it).
    HomeLayoutView(HomeLayoutController& controller, const Parts& parts, const DrawerWidget::MyQrCode& myQrCode,
                   QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    DrawerWidget* drawer() const { return m_drawer; }

private:
    ShellOutlet* m_outlet;
    DrawerWidget* m_drawer;
};

}  // namespace zk
