// The "/main" shell (settings-style pages) and the "/pay" shell.
#pragma once

#include "layout/shell_controller.h"

#include <memory>

namespace zk {

class MainLayoutController : public ShellController {
    Q_OBJECT
public:
    // slot: the "/main" shell's (ShellSlots::main).
    explicit MainLayoutController(const ShellSlot* slot = nullptr) : ShellController(slot) {}
    void onInit() override;
};

class PayLayoutController : public ShellController {
    Q_OBJECT
public:
    // previousRoute: the route before the present one (the route page passes
    // the route tracker's), which the bar's back reopens unless backHome;
    // slot: the "/pay" shell's (ShellSlots::pay).
    explicit PayLayoutController(const Rx<QString>* previousRoute = nullptr, const ShellSlot* slot = nullptr)
        : ShellController(slot), m_previousRoute(previousRoute) {}
    void onInit() override;

    // True: the pay bar's back goes home; false: it reopens the previous route.
    Rx<bool>& backHome() { return m_backHome; }
    const Rx<QString>* previousRoute() const { return m_previousRoute; }

private:
    Rx<bool> m_backHome{true};
    const Rx<QString>* m_previousRoute = nullptr;
};

}  // namespace zk
