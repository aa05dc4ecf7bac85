/*
 * Runs the device page as a parent of four tab controllers that share one DevicePageContext.
 * onInit() starts the tabs, fills the page's bar and selects the approvals tab; from then on
 * selectTab() loads a tab on its first visit and refreshCurrentTab() loads it again on request.
 * Only the approvals tab has timers here, so pausing and resuming goes straight to it.
 */
#include "features/account/device_security/device_info_controller.h"

#include "core/translator.h"
#include "features/account/device_security/device_approvals_controller.h"
#include "features/account/device_security/device_records_controller.h"
#include "features/account/device_security/device_sessions_controller.h"
#include "features/account/device_security/device_trust_controller.h"
#include "layout/page_chrome.h"

#include <QPointer>

namespace zk {

DeviceInfoController::DeviceInfoController(DeviceInfoDeps deps, QObject* parent)
    : BaseController(parent),
      m_ctx(std::make_shared<DevicePageContext>(std::move(deps))),
      m_approvals(std::make_unique<DeviceApprovalsController>(m_ctx)),
      m_sessions(std::make_unique<DeviceSessionsController>(m_ctx)),
      m_trust(std::make_unique<DeviceTrustController>(m_ctx)),
      m_records(std::make_unique<DeviceRecordsController>(m_ctx)) {}

DeviceInfoController::~DeviceInfoController() = default;

void DeviceInfoController::onInit() {
    BaseController::onInit();
    // The tab controllers are plain members, so this controller passes its own onInit() and
    // onClose() on to them.
    for (BaseController* tab : std::initializer_list<BaseController*>{m_approvals.get(), m_sessions.get(),
                                                                      m_trust.get(), m_records.get()}) {
        tab->onInit();
    }
    m_accountName.set(m_ctx->activeName());
    m_accountSn.set(m_ctx->activeSn());

    PageChrome& chrome = m_ctx->chrome();
    chrome.enterPage();
    chrome.setTitle(zk::tr(QStringLiteral("device_info")));
    // The bar may keep the action longer than this controller lives, hence the guarded pointer.
    QPointer<DeviceInfoController> self = this;
    chrome.setActions({ActionItem(m_ctx->refreshIcon(),
                                  [self] {
                                      if (self) self->refreshCurrentTab();
                                  },
                                  zk::tr(QStringLiteral("refresh")))});

    m_tabIndex.set(approvalsTab);
    // Has to come before selectTab(), which skips the loader for an index already in the set.
    m_loadedTabs.clear();
    m_approvals->setSelected(true);
    selectTab(approvalsTab);
    m_approvals->startPoll();
}

void DeviceInfoController::onClose() {
    m_approvals->pauseTimers();
    for (BaseController* tab : std::initializer_list<BaseController*>{m_approvals.get(), m_sessions.get(),
                                                                      m_trust.get(), m_records.get()}) {
        tab->onClose();
    }
    BaseController::onClose();
}

void DeviceInfoController::selectTab(int index) {
    if (index < 0 || index >= kTabCount) return;
    m_tabIndex.set(index);
    m_approvals->setSelected(index == approvalsTab);
    if (m_loadedTabs.contains(index)) return;
    // Entered before the load ends, so picking the tab again meanwhile starts no second load. A
    // failed load is not repeated by a new visit either; that takes the refresh action.
    m_loadedTabs.insert(index);
    launch(runLoader(index));
}

void DeviceInfoController::refreshCurrentTab() {
    const int index = m_tabIndex.get();
    m_loadedTabs.insert(index);
    launch(runLoader(index));
}

void DeviceInfoController::pauseTimers() { m_approvals->pauseTimers(); }

void DeviceInfoController::resumeTimers() { m_approvals->resumeTimers(); }

// Not a coroutine itself: it hands on the tab's own task, so the default case needs a finished
// task to return.
QCoro::Task<> DeviceInfoController::runLoader(int index) {
    switch (index) {
        case approvalsTab: return m_approvals->load(false);
        case sessionsTab: return m_sessions->load();
        case trustTab: return m_trust->load();
        case recordsTab: return m_records->load();
        default: return doneTask();
    }
}

}  // namespace zk
