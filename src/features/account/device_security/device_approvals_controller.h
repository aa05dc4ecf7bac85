// Tab 0 of the device page: the pending approvals of sensitive actions asked
// for elsewhere on this account. Approving signs a challenge with this device's
// key; rejecting sends no signature. While the tab is selected and the page
// visible the list is re-read every 3 s, and the entries count down once a
// second, leaving the list at 0. Replies of older loads are dropped, so a slow
// manual refresh never overwrites what a later poll read.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/account/device/pending_approval.h"

#include <QList>
#include <QString>

#include <memory>

namespace zk {

class DevicePageContext;

class DeviceApprovalsController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;
    static constexpr int kTickMs = 1000;

    explicit DeviceApprovalsController(std::shared_ptr<DevicePageContext> context, QObject* parent = nullptr);
    ~DeviceApprovalsController() override;

    const Rx<QList<PendingApproval>>& items() const { return m_items; }
    // A load with the busy flag runs (the poll and the resume re-read are silent).
    const Rx<bool>& loading() const { return m_loading; }
    // The server's "trusted" flag of this device, as last read.
    const Rx<bool>& deviceTrusted() const { return m_deviceTrusted; }
    // The approval whose decision is posting; empty when none (one at a time).
    const Rx<QString>& resolvingId() const { return m_resolvingId; }

    // The pull-to-refresh and the refresh action: a load with the busy flag.
    void reload();
    void approve(const PendingApproval& approval);
    void reject(const PendingApproval& approval);

    // Whether the tab is the selected one: the poll acts only then.
    void setSelected(bool selected) { m_selected = selected; }
    // The page was covered and shown again: stop and restart the poll and the
    // countdown; shown again on this tab, the list is re-read silently.
    void pauseTimers();
    void resumeTimers();
    void startPoll();
    bool pollRunning() const { return static_cast<bool>(m_poll); }
    bool tickRunning() const { return static_cast<bool>(m_tick); }

    // The tab's loader, run by the page.
    QCoro::Task<> load(bool silent = false);

private:
    void startTick();
    void onPoll();
    void onTick();
    QCoro::Task<> approveTask(PendingApproval approval);
    QCoro::Task<> resolve(PendingApproval approval, bool approveIt, QString signature);

    std::shared_ptr<DevicePageContext> m_ctx;
    LoadGeneration m_generation;
    quint64 m_busyTicket = 0;  // the load that set the busy flag
    bool m_selected = true;
    std::unique_ptr<PeriodicTimer> m_poll;
    std::unique_ptr<PeriodicTimer> m_tick;

    Rx<QList<PendingApproval>> m_items;
    Rx<bool> m_loading{false};
    Rx<bool> m_deviceTrusted{false};
    Rx<QString> m_resolvingId;
};

}  // namespace zk
