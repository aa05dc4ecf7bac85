// The device and security page ("/main/device_info"): a tab bar over four
// tabs, each with a controller of its own (approvals, active sessions, trusted
// devices with the trust claim and passkeys, device history). This controller
// keeps which tab is selected and which have loaded, runs a tab's loader the
// first time it is picked and on the refresh action, and puts the page's title
// and refresh action into the "/main" shell's bar.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/device_security/device_page_context.h"

#include <QSet>
#include <QString>

#include <memory>

namespace zk {

class DeviceApprovalsController;
class DeviceRecordsController;
class DeviceSessionsController;
class DeviceTrustController;

class DeviceInfoController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;
    enum Tab { approvalsTab = 0, sessionsTab = 1, trustTab = 2, recordsTab = 3 };

    explicit DeviceInfoController(DeviceInfoDeps deps = {}, QObject* parent = nullptr);
    ~DeviceInfoController() override;

    void onInit() override;
    void onClose() override;

    DeviceApprovalsController& approvals() const { return *m_approvals; }
    DeviceSessionsController& sessions() const { return *m_sessions; }
    DeviceTrustController& trust() const { return *m_trust; }
    DeviceRecordsController& records() const { return *m_records; }

    const Rx<int>& tabIndex() const { return m_tabIndex; }
    const QSet<int>& loadedTabs() const { return m_loadedTabs; }
    // The signed-in account, for the page's header.
    const Rx<QString>& accountName() const { return m_accountName; }
    const Rx<QString>& accountSn() const { return m_accountSn; }

    // The user picked a tab in the tab bar: selects it and loads it the first time.
    void selectTab(int index);
    // The shell's refresh action: runs the selected tab's loader again.
    void refreshCurrentTab();
    // Another page covered this one, and it shows again.
    void pauseTimers();
    void resumeTimers();

private:
    QCoro::Task<> runLoader(int index);

    std::shared_ptr<DevicePageContext> m_ctx;
    std::unique_ptr<DeviceApprovalsController> m_approvals;
    std::unique_ptr<DeviceSessionsController> m_sessions;
    std::unique_ptr<DeviceTrustController> m_trust;
    std::unique_ptr<DeviceRecordsController> m_records;
    Rx<int> m_tabIndex{0};
    QSet<int> m_loadedTabs;
    Rx<QString> m_accountName;
    Rx<QString> m_accountSn;
};

}  // namespace zk
