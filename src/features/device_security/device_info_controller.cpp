#include "features/device_security/device_info_controller.h"
#include "core/registry.h"

#include "core/controller/dialogs.h"
#include "core/net/session_gateway.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/device_security/approval_challenge.h"
#include "models/approval/tx_summary.h"
#include "models/common/json_read.h"
#include "repositories/device/device_repository.h"
#include "services/device_trust/passkey_service.h"
#include "services/device_trust/sign_key_access.h"
#include "services/device_trust/trust_device_service.h"

#include <QDebug>
#include <QTimer>

#include <exception>

namespace zk {

namespace device_info_controller_detail {

// A QTimer that fires until it is destroyed; the timer object itself goes
// later, so the ticker may be destroyed from inside its own callback.
class QtTicker : public DeviceInfoController::Ticker {
public:
    QtTicker(int intervalMs, std::function<void()> onFire) : m_timer(new QTimer) {
        m_timer->setInterval(intervalMs);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onFire));
        m_timer->start();
    }
    ~QtTicker() override {
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

// Sets a busy flag for the life of a load; cleared also when the load throws,
// and left alone when the controller is gone.
class BusyScope {
public:
    BusyScope(QObject* owner, Rx<bool>& flag) : m_owner(owner), m_flag(&flag) { flag.set(true); }
    ~BusyScope() {
        if (m_owner) m_flag->set(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<QObject> m_owner;
    Rx<bool>* m_flag;
};

// Puts the resolving id back to empty however the decision ends.
class ResolvingScope {
public:
    ResolvingScope(QObject* owner, Rx<QString>& id) : m_owner(owner), m_id(&id) {}
    ~ResolvingScope() {
        if (m_owner) m_id->set(QString());
    }
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;

private:
    QPointer<QObject> m_owner;
    Rx<QString>* m_id;
};

void succeed(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 1)); }
void fail(const QString& text) { SnackbarUtil::show(Result::fromMsgWithState(text, 0)); }

QString activeSn() {
    SessionGateway* s = tryFind<SessionGateway>();
    return s && s->isLoggedIn() ? s->sn() : QString();
}
QString activeName() {
    SessionGateway* s = tryFind<SessionGateway>();
    return s && s->isLoggedIn() ? s->accountName() : QString();
}

QCoro::Task<> nothing() { co_return; }

QCoro::Task<> reportErrors(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        qWarning() << "device page:" << e.what();
        SnackbarUtil::say(zk::tr(QStringLiteral("unexpected_error")), MessageType::error);
    }
}

// Awaits every task (already running) and rethrows the first error afterwards.
QCoro::Task<> awaitAll(QCoro::Task<> a, QCoro::Task<> b, QCoro::Task<> c) {
    std::exception_ptr first;
    try {
        co_await a;
    } catch (...) {
        first = std::current_exception();
    }
    try {
        co_await b;
    } catch (...) {
        if (!first) first = std::current_exception();
    }
    try {
        co_await c;
    } catch (...) {
        if (!first) first = std::current_exception();
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace device_info_controller_detail

namespace dic = device_info_controller_detail;

DeviceInfoController::DeviceInfoController(Deps deps, QObject* parent)
    : MainLayoutController(parent),
      m_repo(deps.repo),
      m_trust(deps.trust),
      m_passkeys(deps.passkeys),
      m_signKeys(deps.signKeys),
      m_stepUp(deps.stepUp) {}

DeviceInfoController::~DeviceInfoController() {
    m_pollTimer.reset();
    m_tickTimer.reset();
}

void DeviceInfoController::onInit() {
    MainLayoutController::onInit();
    updateTitle(zk::tr(QStringLiteral("device_info")));
    if (!m_repo) m_repo = &find<DeviceRepository>();
    if (!m_trust) m_trust = &TrustDeviceService::to();
    if (!m_passkeys) m_passkeys = &PasskeyService::to();
    m_tabIndex.set(0);
    m_loadedTabs.clear();
    QPointer<DeviceInfoController> self = this;
    setActions({ActionItem(m_refreshIcon,
                           [self] {
                               if (self) self->launch(self->refreshCurrentTab());
                           },
                           zk::tr(QStringLiteral("refresh")))});
    launch(ensureLoaded(0));
    startPoll();
}

void DeviceInfoController::onClose() {
    pauseTimers();
    MainLayoutController::onClose();
}

void DeviceInfoController::launch(QCoro::Task<> task) {
    QCoro::connect(dic::reportErrors(std::move(task)), this, [] {});
}

SignKeyAccess* DeviceInfoController::signKeys() const {
    if (m_signKeys) return m_signKeys;
    return m_trust ? m_trust->signKeys() : nullptr;
}

StepUpVerifier* DeviceInfoController::stepUpVerifier() const {
    if (m_stepUp) return m_stepUp;
    if (auto* registered = tryFind<StepUpVerifier>()) return registered;
    return m_messageStepUp.get();
}

// ---- tabs

void DeviceInfoController::selectTab(int index) {
    if (index < 0 || index >= kTabCount) return;
    m_tabIndex.set(index);
    launch(ensureLoaded(index));
}

QCoro::Task<> DeviceInfoController::ensureLoaded(int index) {
    if (index < 0 || index >= kTabCount || m_loadedTabs.contains(index)) co_return;
    m_loadedTabs.insert(index);
    co_await runLoader(index);
}

QCoro::Task<> DeviceInfoController::refreshCurrentTab() {
    const int index = m_tabIndex.get();
    m_loadedTabs.insert(index);
    co_await runLoader(index);
}

QCoro::Task<> DeviceInfoController::runLoader(int index) {
    switch (index) {
    case 0: return loadApprovals();
    case 1: return loadSessions();
    case 2: return loadTrustedTab();
    case 3: return loadRecords();
    default: return dic::nothing();
    }
}

QCoro::Task<> DeviceInfoController::loadTrustedTab() {
    auto trusted = loadTrusted();
    auto passkeys = loadPasskeys();
    auto claim = loadClaim();
    co_await dic::awaitAll(std::move(trusted), std::move(passkeys), std::move(claim));
}

// ---- approvals

QCoro::Task<> DeviceInfoController::loadApprovals(bool silent) {
    QPointer<DeviceInfoController> self = this;
    std::optional<dic::BusyScope> busy;
    if (!silent) busy.emplace(this, m_approvalsLoading);
    const Result r = co_await m_repo->pendingApprovals();
    if (!self) co_return;
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        const Json& value = *r.value();
        const Json& trusted = json_read::at(value, "trusted");
        m_deviceTrusted.set(trusted.is_boolean() && trusted.get<bool>());
        QList<PendingApproval> items;
        for (const Json& item : json_read::lenientList(json_read::at(value, "list"))) {
            items.push_back(PendingApproval::fromJson(item));
        }
        m_approvalItems.set(items);
        startTick();
    } else {
        m_approvalItems.set({});
    }
}

std::unique_ptr<DeviceInfoController::Ticker> DeviceInfoController::makeTicker(int intervalMs,
                                                                               void (DeviceInfoController::*fire)()) {
    QPointer<DeviceInfoController> self = this;
    auto onFire = [self, fire] {
        if (self) (self.data()->*fire)();
    };
    if (m_tickers) return m_tickers(intervalMs, onFire);
    return std::make_unique<dic::QtTicker>(intervalMs, onFire);
}

void DeviceInfoController::startPoll() {
    m_pollTimer.reset();
    m_pollTimer = makeTicker(kPollMs, &DeviceInfoController::onPoll);
}

void DeviceInfoController::onPoll() {
    if (m_tabIndex.get() != 0 || !m_resolvingId.get().isEmpty()) return;
    launch(loadApprovals(true));
}

void DeviceInfoController::startTick() {
    m_tickTimer.reset();
    if (m_approvalItems.get().isEmpty()) return;
    m_tickTimer = makeTicker(kTickMs, &DeviceInfoController::onTick);
}

void DeviceInfoController::onTick() {
    if (m_approvalItems.get().isEmpty()) {
        m_tickTimer.reset();
        return;
    }
    QList<PendingApproval> next;
    for (const PendingApproval& a : m_approvalItems.get()) {
        PendingApproval t = a.tick();
        if (t.expirein > 0) next.push_back(std::move(t));
    }
    m_approvalItems.set(next);
    if (next.isEmpty()) m_tickTimer.reset();
}

void DeviceInfoController::pauseTimers() {
    m_pollTimer.reset();
    m_tickTimer.reset();
}

void DeviceInfoController::resumeTimers() {
    startPoll();
    startTick();
    if (m_tabIndex.get() == 0) launch(loadApprovals(true));
}

QCoro::Task<> DeviceInfoController::approve(PendingApproval approval) {
    if (!m_resolvingId.get().isEmpty()) co_return;
    if (TxSummary::blocks(approval.tx)) co_return;
    QPointer<DeviceInfoController> self = this;
    const QString sn = dic::activeSn();
    const QString challenge = approvalChallengeTx(sn, approval.action, approval.nonce, TxSummary::textOf(approval.tx));
    SignKeyAccess* keys = signKeys();
    SignOutcome outcome;
    if (keys) outcome = co_await keys->signStringChecked(sn, challenge);
    if (!self) co_return;
    if (!outcome.sign) {
        dic::fail(signFailText(outcome, QStringLiteral("device_auth_no_key")));
        co_return;
    }
    co_await resolve(std::move(approval), true, *outcome.sign);
}

QCoro::Task<> DeviceInfoController::reject(PendingApproval approval) {
    co_await resolve(std::move(approval), false, QString());
}

QCoro::Task<> DeviceInfoController::resolve(PendingApproval approval, bool approveIt, QString signature) {
    if (!m_resolvingId.get().isEmpty()) co_return;
    QPointer<DeviceInfoController> self = this;
    m_resolvingId.set(approval.id);
    dic::ResolvingScope resolving(this, m_resolvingId);
    const Result r = co_await m_repo->resolveApproval(approval.id, approveIt, signature);
    if (!self) co_return;
    if (r.isFailure()) {
        dic::fail(r.message().isEmpty() ? zk::tr(QStringLiteral("approval_expired")) : r.message());
        co_await loadApprovals(false);
        co_return;
    }
    dic::succeed(zk::tr(approveIt ? QStringLiteral("approval_done_approved") : QStringLiteral("approval_done_rejected")));
    QList<PendingApproval> left;
    for (const PendingApproval& a : m_approvalItems.get()) {
        if (a.id != approval.id) left.push_back(a);
    }
    m_approvalItems.set(left);
    if (left.isEmpty()) m_tickTimer.reset();
}

// ---- step-up and dialogs

QCoro::Task<> DeviceInfoController::stepUp(Result refused, StepUpRequest request, StepUpVerifier::Completion done,
                                           bool showRefusal) {
    StepUpVerifier* verifier = stepUpVerifier();
    if (refused.value() && refused.value()->is_object() && !verifier->dialogOpen()) {
        request.plan = *refused.value();
        request.refused = refused;
        co_await verifier->showValidate(std::move(request), std::move(done));
        co_return;
    }
    if (showRefusal) SnackbarUtil::show(refused);
}

QCoro::Task<bool> DeviceInfoController::confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = tryFind<Dialogs>();
    if (!dialogs) co_return false;
    co_return co_await dialogs->confirmDialog(std::move(args));
}

// ---- sessions

QCoro::Task<> DeviceInfoController::loadSessions() {
    QPointer<DeviceInfoController> self = this;
    dic::BusyScope busy(this, m_sessionsLoading);
    const Result r = co_await m_repo->sessions();
    if (!self) co_return;
    if (!r.isSuccess() || !r.value() || !r.value()->is_array()) co_return;
    QList<DeviceSession> items;
    for (const Json& item : *r.value()) {
        if (item.is_object()) items.push_back(DeviceSession::fromJson(item));
    }
    m_sessionItems.set(items);
}

QCoro::Task<> DeviceInfoController::onLogoutDevice(DeviceSession session) {
    if (session.iscurrent) co_return;
    QPointer<DeviceInfoController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_logout"));
    args.content = zk::tr(QStringLiteral("device_logout_confirm"));
    args.confirmText = zk::tr(QStringLiteral("device_logout"));
    args.danger = true;
    const bool confirmed = co_await confirm(std::move(args));
    if (!self || !confirmed) co_return;
    co_await doLogout(session.devicetype);
}

QCoro::Task<> DeviceInfoController::doLogout(int devicetype) {
    QPointer<DeviceInfoController> self = this;
    const Result r = co_await m_repo->logout(devicetype);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onLogoutFinish();
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onLogoutFinish() : dic::nothing(); };
    StepUpRequest request{QStringLiteral("/device/logout"), Json{{"devicetype", devicetype}}, {},
                                     ValidateType::verifyUserSafe, {}};
    co_await stepUp(r, std::move(request), std::move(done), false);
}

QCoro::Task<> DeviceInfoController::onLogoutFinish() {
    dic::succeed(zk::tr(QStringLiteral("device_logout_done")));
    co_await loadSessions();
}

// ---- records

QCoro::Task<> DeviceInfoController::loadRecords() {
    QPointer<DeviceInfoController> self = this;
    dic::BusyScope busy(this, m_recordsLoading);
    const Result r = co_await m_repo->records();
    if (!self) co_return;
    if (!r.isSuccess() || !r.value() || !r.value()->is_array()) co_return;
    QList<DeviceRecord> items;
    for (const Json& item : *r.value()) {
        if (item.is_object()) items.push_back(DeviceRecord::fromJson(item));
    }
    m_recordItems.set(items);
}

QCoro::Task<> DeviceInfoController::onRemove(DeviceRecord record) {
    if (record.isprimary) {
        dic::fail(zk::tr(QStringLiteral("device_primary_kept")));
        co_return;
    }
    QPointer<DeviceInfoController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_remove"));
    args.content = zk::tr(QStringLiteral("device_remove_confirm"));
    args.confirmText = zk::tr(QStringLiteral("device_remove"));
    args.danger = true;
    const bool confirmed = co_await confirm(std::move(args));
    if (!self || !confirmed) co_return;
    const Result r = co_await m_repo->remove(record.deviceid);
    if (!self || !r.isSuccess()) co_return;
    QList<DeviceRecord> left;
    for (const DeviceRecord& d : m_recordItems.get()) {
        if (d.deviceid != record.deviceid) left.push_back(d);
    }
    m_recordItems.set(left);
}

// ---- trusted devices and the trust claim

QCoro::Task<> DeviceInfoController::loadTrusted() {
    QPointer<DeviceInfoController> self = this;
    dic::BusyScope busy(this, m_trustedLoading);
    QList<TrustedDevice> items = co_await m_trust->trustedDevices();
    if (!self) co_return;
    m_trustedItems.set(std::move(items));
}

QCoro::Task<> DeviceInfoController::loadClaim() {
    QPointer<DeviceInfoController> self = this;
    std::optional<PendingTrustClaim> claim = co_await m_trust->claimStatus();
    if (!self) co_return;
    if (claim && claim->t.isEmpty()) claim.reset();
    m_pendingClaim.set(std::move(claim));
}

QCoro::Task<> DeviceInfoController::revokeTrusted(TrustedDevice device) {
    QPointer<DeviceInfoController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_untrust"));
    args.content = device.current
                       ? zk::tr(QStringLiteral("device_untrust_self_confirm"))
                       : zk::tr(QStringLiteral("device_untrust_confirm"), {{QStringLiteral("d"), device.display()}});
    args.confirmText = zk::tr(QStringLiteral("device_untrust"));
    args.danger = true;
    const bool confirmed = co_await confirm(std::move(args));
    if (!self || !confirmed) co_return;
    co_await doRevokeTrust(device.deviceid);
}

QCoro::Task<> DeviceInfoController::doRevokeTrust(QString deviceid) {
    QPointer<DeviceInfoController> self = this;
    const Result r = co_await m_repo->revokeTrust(deviceid);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onRevokeFinish();
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onRevokeFinish() : dic::nothing(); };
    StepUpRequest request{QStringLiteral("/device/trust-revoke"), Json{{"deviceid", toStd(deviceid)}}, {},
                                     ValidateType::trustRevoke, {}};
    co_await stepUp(r, std::move(request), std::move(done), false);
}

QCoro::Task<> DeviceInfoController::onRevokeFinish() {
    dic::succeed(zk::tr(QStringLiteral("device_untrust_done")));
    co_await loadTrusted();
}

QCoro::Task<> DeviceInfoController::claimTrust() {
    QPointer<DeviceInfoController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("trust_claim"));
    args.content = zk::tr(QStringLiteral("trust_claim_confirm"));
    args.confirmText = zk::tr(QStringLiteral("trust_claim"));
    const bool confirmed = co_await confirm(std::move(args));
    if (!self || !confirmed) co_return;
    co_await doClaimTrust();
}

QCoro::Task<> DeviceInfoController::doClaimTrust() {
    if (m_claimBusy.get()) co_return;
    QPointer<DeviceInfoController> self = this;
    dic::BusyScope busy(this, m_claimBusy);
    const QString key = co_await m_trust->claimPublicKey();
    if (!self) co_return;
    if (key.isEmpty()) {
        SignKeyState state = SignKeyState::none;
        if (SignKeyAccess* keys = signKeys()) state = co_await keys->state(dic::activeSn());
        if (!self) co_return;
        dic::fail(zk::tr(state == SignKeyState::unavailable ? QStringLiteral("device_key_unavailable")
                                                            : QStringLiteral("trust_claim_no_key")));
        co_return;
    }
    const Result r = co_await m_repo->claimTrust(key);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onClaimFinish();
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onClaimFinish() : dic::nothing(); };
    StepUpRequest request{QStringLiteral("/device/trust-claim"), Json{{"publickey", toStd(key)}}, {},
                                     ValidateType::trustClaim, {}};
    co_await stepUp(r, std::move(request), std::move(done), false);
}

QCoro::Task<> DeviceInfoController::onClaimFinish() {
    QPointer<DeviceInfoController> self = this;
    auto claim = loadClaim();
    auto trusted = loadTrusted();
    co_await dic::awaitAll(std::move(claim), std::move(trusted), dic::nothing());
    if (!self) co_return;
    const auto& pending = m_pendingClaim.get();
    if (pending && !pending->t.isEmpty()) {
        dic::succeed(zk::tr(QStringLiteral("trust_claim_done_at"), {{QStringLiteral("t"), pending->t}}));
    } else {
        dic::succeed(zk::tr(QStringLiteral("trust_self_granted")));
    }
}

QCoro::Task<> DeviceInfoController::cancelClaim() {
    if (m_claimBusy.get()) co_return;
    QPointer<DeviceInfoController> self = this;
    dic::BusyScope busy(this, m_claimBusy);
    const bool cancelled = co_await m_trust->cancelClaim();
    if (!self || !cancelled) co_return;
    co_await loadClaim();
    if (!self) co_return;
    dic::succeed(zk::tr(QStringLiteral("trust_claim_cancelled")));
}

// ---- passkeys

QCoro::Task<> DeviceInfoController::loadPasskeys() {
    QPointer<DeviceInfoController> self = this;
    QPointer<PasskeyService> passkeys = m_passkeys;
    dic::BusyScope busy(this, m_passkeysLoading);
    co_await passkeys->refreshServerState();
    if (!self || !passkeys) co_return;
    const bool available = passkeys->serverAvailable().get();
    m_passkeyAvailable.set(available);
    if (!available) {
        m_passkeyItems.set({});
        co_return;
    }
    const bool ready = co_await passkeys->platformReady();
    if (!self || !passkeys) co_return;
    m_passkeyReady.set(ready);
    QList<PasskeyInfo> items = co_await passkeys->list();
    if (!self) co_return;
    m_passkeyItems.set(std::move(items));
}

QCoro::Task<> DeviceInfoController::addPasskey() {
    if (!m_prompt) co_return;
    QPointer<DeviceInfoController> self = this;
    Prompt prompt = m_prompt;
    PromptRequest ask{zk::tr(QStringLiteral("passkey_add")), dic::activeName(), kPasskeyNameMax};
    const std::optional<QString> typed = co_await prompt(std::move(ask));
    if (!self || !typed) co_return;
    const QString name = typed->trimmed();
    if (name.isEmpty()) co_return;
    const Result r = co_await m_passkeys->registerBegin(name);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await passkeyCreate(name, r.value().value_or(Json()));
        co_return;
    }
    StepUpVerifier::Completion done = [self, name](Json options) {
        return self ? self->passkeyCreate(name, std::move(options)) : dic::nothing();
    };
    StepUpRequest request{QStringLiteral("/passkey/register/begin"), Json{{"name", toStd(name)}}, {},
                                     ValidateType::trustRevoke, {}};
    co_await stepUp(r, std::move(request), std::move(done), true);
}

QCoro::Task<> DeviceInfoController::passkeyCreate(QString name, Json options) {
    QPointer<DeviceInfoController> self = this;
    const std::optional<QString> response = co_await m_passkeys->create(std::move(options));
    if (!self) co_return;
    if (!response || response->isEmpty()) {
        if (m_passkeyReady.get()) dic::fail(zk::tr(QStringLiteral("passkey_cancelled")));
        co_return;
    }
    const Result r = co_await m_passkeys->registerFinish(name, *response);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onPasskeyDone(zk::tr(QStringLiteral("passkey_added")));
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) {
        return self ? self->onPasskeyDone(zk::tr(QStringLiteral("passkey_added"))) : dic::nothing();
    };
    StepUpRequest request{QStringLiteral("/passkey/register/finish"),
                                  Json{{"name", toStd(name)}, {"response", toStd(*response)}}, {},
                                  ValidateType::trustRevoke, {}};
    co_await stepUp(r, std::move(request), std::move(done), true);
}

QCoro::Task<> DeviceInfoController::removePasskey(PasskeyInfo passkey) {
    QPointer<DeviceInfoController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("passkey_delete"));
    args.content = zk::tr(QStringLiteral("passkey_delete_confirm"), {{QStringLiteral("n"), passkey.n}});
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    const bool confirmed = co_await confirm(std::move(args));
    if (!self || !confirmed) co_return;
    const Result r = co_await m_passkeys->remove(passkey.id);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onPasskeyDone(zk::tr(QStringLiteral("passkey_deleted")));
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) {
        return self ? self->onPasskeyDone(zk::tr(QStringLiteral("passkey_deleted"))) : dic::nothing();
    };
    StepUpRequest request{QStringLiteral("/passkey/delete"), Json{{"id", toStd(passkey.id)}}, {},
                                     ValidateType::trustRevoke, {}};
    co_await stepUp(r, std::move(request), std::move(done), true);
}

QCoro::Task<> DeviceInfoController::onPasskeyDone(QString text) {
    dic::succeed(text);
    co_await loadPasskeys();
}

}  // namespace zk
