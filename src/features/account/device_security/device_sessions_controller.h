// Tab 1 of the device page: the account's active sessions, one per device
// type. Logging a device type out (never this device's) asks first and may
// need a step-up verification.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/account/device/device_record.h"

#include <QList>

#include <memory>

namespace zk {

class DevicePageContext;

class DeviceSessionsController : public BaseController {
    Q_OBJECT
public:
    explicit DeviceSessionsController(std::shared_ptr<DevicePageContext> context, QObject* parent = nullptr);

    const Rx<QList<DeviceSession>>& items() const { return m_items; }
    const Rx<bool>& loading() const { return m_loading; }

    void reload();
    void logoutDevice(const DeviceSession& session);
    // A logout of this device type is on its way (a repeated tap joins it).
    bool loggingOut(int devicetype) const { return m_logouts.running(devicetype); }

    // The tab's loader, run by the page. A failed read keeps the list.
    QCoro::Task<> load();

private:
    QCoro::Task<bool> logout(DeviceSession session);
    QCoro::Task<> onLogoutFinish();

    std::shared_ptr<DevicePageContext> m_ctx;
    LoadGeneration m_generation;
    KeyedSingleFlight<int, bool> m_logouts;  // one logout per device type at a time
    Rx<QList<DeviceSession>> m_items;
    Rx<bool> m_loading{false};
};

}  // namespace zk
