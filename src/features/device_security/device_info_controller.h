// The device and security page ("/main/device_info"), four tabs: pending
// approvals of sensitive actions asked for elsewhere (approve signed with this
// device's key, or reject), active sessions per device type, trusted devices
// with this device's trust claim and the account's passkeys, and the device
// history. Tab 0's approvals are re-read every 3 s while the tab is selected
// and the page visible, and count down once a second.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/device_security/step_up_verifier.h"
#include "layout/main_layout_controller.h"
#include "models/device/device_record.h"
#include "models/device/pending_approval.h"
#include "models/device/trusted_device.h"
#include "services/device_trust/trust_records.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DeviceRepository;
class PasskeyService;
class SignKeyAccess;
class TrustDeviceService;
struct ConfirmDialogArgs;

// What the page works with; services not given are the registered ones, found in onInit.
struct DeviceInfoDeps {
    DeviceRepository* repo = nullptr;
    TrustDeviceService* trust = nullptr;
    PasskeyService* passkeys = nullptr;
    SignKeyAccess* signKeys = nullptr;  // default: the trust service's
    StepUpVerifier* stepUp = nullptr;   // default: the registered one, else MessageStepUp
};

class DeviceInfoController : public MainLayoutController {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;
    static constexpr int kPollMs = 3000;
    static constexpr int kTickMs = 1000;
    static constexpr int kPasskeyNameMax = 32;

    // A periodic timer; destroying it cancels it (also from inside its own callback).
    class Ticker {
    public:
        virtual ~Ticker() = default;
    };
    using TickerFactory = std::function<std::unique_ptr<Ticker>(int intervalMs, std::function<void()> onFire)>;

    struct PromptRequest {
        QString title;
        QString initial;
        int maxLength = kPasskeyNameMax;
    };
    // The one-field text prompt: the text on confirm, none when cancelled.
    using Prompt = std::function<QCoro::Task<std::optional<QString>>(PromptRequest request)>;

    using Deps = DeviceInfoDeps;

    explicit DeviceInfoController(Deps deps = {}, QObject* parent = nullptr);
    ~DeviceInfoController() override;

    void onInit() override;
    void onClose() override;

    // Seams, set before onInit.
    void setTickerFactory(TickerFactory factory) { m_tickers = std::move(factory); }
    void setPrompt(Prompt prompt) { m_prompt = std::move(prompt); }
    void setRefreshIcon(QIcon icon) { m_refreshIcon = std::move(icon); }

    // Tabs.
    Rx<int>& tabIndex() { return m_tabIndex; }
    const QSet<int>& loadedTabs() const { return m_loadedTabs; }
    // The user picked the tab in the tab bar: selects it and loads it the first time.
    void selectTab(int index);
    QCoro::Task<> ensureLoaded(int index);
    QCoro::Task<> refreshCurrentTab();

    // Tab 0.
    Rx<QList<PendingApproval>>& approvalItems() { return m_approvalItems; }
    Rx<bool>& approvalsLoading() { return m_approvalsLoading; }
    Rx<bool>& deviceTrusted() { return m_deviceTrusted; }
    Rx<QString>& resolvingId() { return m_resolvingId; }
    QCoro::Task<> loadApprovals(bool silent = false);
    QCoro::Task<> approve(PendingApproval approval);
    QCoro::Task<> reject(PendingApproval approval);
    void pauseTimers();
    void resumeTimers();
    bool pollRunning() const { return static_cast<bool>(m_pollTimer); }
    bool tickRunning() const { return static_cast<bool>(m_tickTimer); }

    // Tab 1.
    Rx<QList<DeviceSession>>& sessionItems() { return m_sessionItems; }
    Rx<bool>& sessionsLoading() { return m_sessionsLoading; }
    QCoro::Task<> loadSessions();
    QCoro::Task<> onLogoutDevice(DeviceSession session);

    // Tab 2.
    Rx<QList<TrustedDevice>>& trustedItems() { return m_trustedItems; }
    Rx<bool>& trustedLoading() { return m_trustedLoading; }
    Rx<std::optional<PendingTrustClaim>>& pendingClaim() { return m_pendingClaim; }
    Rx<bool>& claimBusy() { return m_claimBusy; }
    Rx<QList<PasskeyInfo>>& passkeyItems() { return m_passkeyItems; }
    Rx<bool>& passkeysLoading() { return m_passkeysLoading; }
    Rx<bool>& passkeyAvailable() { return m_passkeyAvailable; }
    Rx<bool>& passkeyReady() { return m_passkeyReady; }
    QCoro::Task<> loadTrusted();
    QCoro::Task<> loadPasskeys();
    QCoro::Task<> loadClaim();
    QCoro::Task<> revokeTrusted(TrustedDevice device);
    QCoro::Task<> claimTrust();
    QCoro::Task<> cancelClaim();
    QCoro::Task<> addPasskey();
    QCoro::Task<> removePasskey(PasskeyInfo passkey);
    TrustDeviceService* trustService() const { return m_trust; }

    // Tab 3.
    Rx<QList<DeviceRecord>>& recordItems() { return m_recordItems; }
    Rx<bool>& recordsLoading() { return m_recordsLoading; }
    QCoro::Task<> loadRecords();
    QCoro::Task<> onRemove(DeviceRecord record);

    // Runs an operation the page started and does not wait for; an error it
    // raises is logged and shown as "unexpected_error".
    void launch(QCoro::Task<> task);

private:
    QCoro::Task<> runLoader(int index);
    QCoro::Task<> loadTrustedTab();
    void startPoll();
    void startTick();
    void onPoll();
    void onTick();
    std::unique_ptr<Ticker> makeTicker(int intervalMs, void (DeviceInfoController::*fire)());

    QCoro::Task<> resolve(PendingApproval approval, bool approveIt, QString signature);
    QCoro::Task<> doLogout(int devicetype);
    QCoro::Task<> onLogoutFinish();
    QCoro::Task<> doRevokeTrust(QString deviceid);
    QCoro::Task<> onRevokeFinish();
    QCoro::Task<> doClaimTrust();
    QCoro::Task<> onClaimFinish();
    QCoro::Task<> passkeyCreate(QString name, Json options);
    QCoro::Task<> onPasskeyDone(QString text);
    // The step-up rule: a refused call whose value is a map opens the step-up
    // dialog (unless one is open); otherwise the passkey calls show the result.
    QCoro::Task<> stepUp(Result refused, StepUpRequest request, StepUpVerifier::Completion done, bool showRefusal);
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    StepUpVerifier* stepUpVerifier() const;
    SignKeyAccess* signKeys() const;

    DeviceRepository* m_repo;
    TrustDeviceService* m_trust;
    PasskeyService* m_passkeys;
    SignKeyAccess* m_signKeys;
    StepUpVerifier* m_stepUp;
    std::unique_ptr<MessageStepUp> m_messageStepUp = std::make_unique<MessageStepUp>();
    TickerFactory m_tickers;
    Prompt m_prompt;
    QIcon m_refreshIcon;

    Rx<int> m_tabIndex{0};
    QSet<int> m_loadedTabs;

    Rx<QList<PendingApproval>> m_approvalItems;
    Rx<bool> m_approvalsLoading{false};
    Rx<bool> m_deviceTrusted{false};
    Rx<QString> m_resolvingId;
    std::unique_ptr<Ticker> m_pollTimer;
    std::unique_ptr<Ticker> m_tickTimer;

    Rx<QList<DeviceSession>> m_sessionItems;
    Rx<bool> m_sessionsLoading{false};
    Rx<QList<DeviceRecord>> m_recordItems;
    Rx<bool> m_recordsLoading{false};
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
