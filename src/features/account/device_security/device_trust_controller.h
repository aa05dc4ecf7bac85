// Tab 2 of the device page: the trusted devices of the account (revoke trust),
// this device's trust claim (claim, cancel) and the account's passkeys (add,
// delete). Revoking, claiming and the passkey calls may need a step-up
// verification first.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/account/device/trusted_device.h"
#include "models/account/device/trust_records.h"
#include "services/account/device_trust/trust_device_service.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class DevicePageContext;

class DeviceTrustController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kPasskeyNameMax = 32;

    explicit DeviceTrustController(std::shared_ptr<DevicePageContext> context, QObject* parent = nullptr);

    const Rx<QList<TrustedDevice>>& trustedItems() const { return m_trustedItems; }
    const Rx<bool>& trustedLoading() const { return m_trustedLoading; }
    // This device's claim waiting for its effect time, or none.
    const Rx<std::optional<PendingTrustClaim>>& pendingClaim() const { return m_pendingClaim; }
    // A claim or its cancellation runs (one at a time).
    const Rx<bool>& claimBusy() const { return m_claimBusy; }
    // The trust standing of this device (the claim card shows while it needs a fallback or waits).
    const Rx<TrustState>& trustState() const;
    const Rx<QList<PasskeyInfo>>& passkeyItems() const { return m_passkeyItems; }
    const Rx<bool>& passkeysLoading() const { return m_passkeysLoading; }
    // The server offers passkeys to this account.
    const Rx<bool>& passkeyAvailable() const { return m_passkeyAvailable; }
    // This host can create passkeys.
    const Rx<bool>& passkeyReady() const { return m_passkeyReady; }

    // The pull-to-refresh of the tab: the trusted devices.
    void reloadTrusted();
    void revoke(const TrustedDevice& device);
    void claimTrust();
    void cancelClaim();
    void addPasskey();
    void removePasskey(const PasskeyInfo& passkey);

    // The tab's loader, run by the page: trusted devices, passkeys and the
    // claim together.
    QCoro::Task<> load();
    QCoro::Task<> loadTrusted();
    QCoro::Task<> loadPasskeys();
    QCoro::Task<> loadClaim();

private:
    QCoro::Task<bool> revokeTask(TrustedDevice device);
    QCoro::Task<> onRevokeFinish();
    QCoro::Task<> claimTask();
    QCoro::Task<> doClaimTrust();
    QCoro::Task<> onClaimFinish();
    QCoro::Task<> cancelClaimTask();
    QCoro::Task<bool> addPasskeyTask();
    QCoro::Task<> passkeyCreate(QString name, Json options);
    QCoro::Task<bool> removePasskeyTask(PasskeyInfo passkey);
    QCoro::Task<> onPasskeyDone(QString text);

    std::shared_ptr<DevicePageContext> m_ctx;
    LoadGeneration m_trustedGeneration;
    LoadGeneration m_passkeyGeneration;
    LoadGeneration m_claimGeneration;
    KeyedSingleFlight<QString, bool> m_actions;  // one run per action and target

    Rx<QList<TrustedDevice>> m_trustedItems;
    Rx<bool> m_trustedLoading{false};
    Rx<std::optional<PendingTrustClaim>> m_pendingClaim;
    Rx<bool> m_claimBusy{false};
    Rx<QList<PasskeyInfo>> m_passkeyItems;
    Rx<bool> m_passkeysLoading{false};
    Rx<bool> m_passkeyAvailable{false};
    Rx<bool> m_passkeyReady{false};
};

}  // namespace zk
