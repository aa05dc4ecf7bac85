// The "/pay" shell: the pay top bar, the outlet, the scan button and the pay tabs.
#pragma once

#include "layout/ui/pay_appbar_widget.h"

#include <QWidget>

#include <functional>

namespace zk {

class PayBottomBarWidget;
class PayLayoutController;
class PayScanFab;
class ShellOutlet;

class PayLayoutView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        // Whether the scan entry shows (the home bar service answers it); shown without one.
        std::function<bool()> scanShown;
    };

    PayLayoutView(PayLayoutController& controller, const Parts& parts, QWidget* parent = nullptr);
    ShellOutlet* outlet() const { return m_outlet; }
    PayAppbarWidget* appbar() const { return m_appbar; }
    PayBottomBarWidget* tabs() const { return m_tabs; }
    PayScanFab* scanFab() const { return m_fab; }

private:
    PayAppbarWidget* m_appbar;
    ShellOutlet* m_outlet;
    PayBottomBarWidget* m_tabs;
    PayScanFab* m_fab;
};

}  // namespace zk
