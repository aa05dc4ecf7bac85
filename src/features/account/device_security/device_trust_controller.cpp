/*
 * Runs three independent loads (trusted devices, passkeys, trust claim) and the actions that
 * change them. Each load has its own generation, so restarting one does not discard the replies of
 * the others. The actions share a pattern: ask the user where needed, call the service or
 * repository, and on success run a finishing step that reloads what changed. Where the server
 * refuses a revoke, a claim or a passkey call, the result goes to the context's step-up with that
 * same finishing step as its completion. Revokes and passkey actions are serialized by key in
 * m_actions, claims and cancellations by m_claimBusy.
 */
#include "features/account/device_security/device_trust_controller.h"

#include "core/caught.h"
#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "features/account/device_security/device_page_context.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/sign_key_access.h"

#include <QPointer>

#include <exception>

namespace zk {

namespace device_trust_detail {
// Awaits every task (already running) and rethrows the first error afterwards.
QCoro::Task<> awaitAll(QCoro::Task<> a, QCoro::Task<> b, QCoro::Task<> c) {
    // caught() turns a failure into a value, so an error in a does not leave this coroutine before
    // b and c have been awaited. The tasks make progress side by side; only the collecting of
    // their results is sequential.
    auto awaitingA = caught([&] { return std::move(a); });
    const Caught<void> first = co_await std::move(awaitingA);
    auto awaitingB = caught([&] { return std::move(b); });
    const Caught<void> second = co_await std::move(awaitingB);
    auto awaitingC = caught([&] { return std::move(c); });
    const Caught<void> third = co_await std::move(awaitingC);
    // The argument order decides which error the caller sees: if b and c both failed, b's is
    // thrown and c's is dropped.
    first.rethrow();
    second.rethrow();
    third.rethrow();
}
}  // namespace device_trust_detail

DeviceTrustController::DeviceTrustController(std::shared_ptr<DevicePageContext> context, QObject* parent)
    : BaseController(parent), m_ctx(std::move(context)) {}

const Rx<TrustState>& DeviceTrustController::trustState() const { return m_ctx->trust().state(); }

void DeviceTrustController::reloadTrusted() { launch(loadTrusted()); }

QCoro::Task<> DeviceTrustController::load() {
    // A QCoro task starts running when it is called, so all three loads are under way before the
    // first one is awaited. Awaiting each call directly would run them one after the other.
    auto trusted = loadTrusted();
    auto passkeys = loadPasskeys();
    auto claim = loadClaim();
    co_await device_trust_detail::awaitAll(std::move(trusted), std::move(passkeys), std::move(claim));
}

// ---- trusted devices

QCoro::Task<> DeviceTrustController::loadTrusted() {
    QPointer<DeviceTrustController> self = this;
    const quint64 ticket = m_trustedGeneration.next();
    BusyScope busy(this, m_trustedLoading);
    QList<TrustedDevice> items = co_await m_ctx->trust().trustedDevices();
    // Checked before any member is touched: the controller may be gone, or a newer load may have
    // taken over the list.
    if (!self || !m_trustedGeneration.isCurrent(ticket)) co_return;
    m_trustedItems.set(std::move(items));
}

void DeviceTrustController::revoke(const TrustedDevice& device) {
    QPointer<DeviceTrustController> self = this;
    // The device is captured by value because the caller's reference need not outlive this call,
    // while the task runs on across a dialog and a server call.
    std::function<QCoro::Task<bool>()> start = [self, device] {
        return self ? self->revokeTask(device) : doneTask(false);
    };
    // m_actions is shared with the passkey actions, so the prefix keeps equal ids apart: id 7
    // gives "revoke:7" here and "passkey-delete:7" in removePasskey.
    launch(forEffect(m_actions.run(QStringLiteral("revoke:") + device.deviceid, std::move(start))));
}

QCoro::Task<bool> DeviceTrustController::revokeTask(TrustedDevice device) {
    QPointer<DeviceTrustController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_untrust"));
    // Giving up the trust of this very device gets its own warning; for another device the text
    // names it.
    args.content = device.current
                       ? zk::tr(QStringLiteral("device_untrust_self_confirm"))
                       : zk::tr(QStringLiteral("device_untrust_confirm"), {{QStringLiteral("d"), device.display()}});
    args.confirmText = zk::tr(QStringLiteral("device_untrust"));
    args.danger = true;
    const bool confirmed = co_await m_ctx->confirm(std::move(args));
    if (!self || !confirmed) co_return false;
    const Result r = co_await m_ctx->repo().revokeTrust(device.deviceid);
    if (!self) co_return false;
    if (r.isSuccess()) {
        co_await onRevokeFinish();
        co_return true;
    }
    // Used only when the direct call did not succeed. It ignores the Json it is given, since the
    // finishing step needs nothing from the reply, and it tests self because the controller may
    // close during the verification.
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onRevokeFinish() : doneTask(); };
    auto request = StepUpRequest::of(QStringLiteral("/device/trust-revoke"), Json{{"deviceid", toStd(device.deviceid)}},
                                     ValidateType::trustRevoke);
    // A copy in the coroutine frame keeps the context alive until the step-up returns, even if the
    // controller is destroyed meanwhile.
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), false);
    // The step-up's outcome is not read here, so true does not tell whether the trust was revoked.
    co_return true;
}

QCoro::Task<> DeviceTrustController::onRevokeFinish() {
    DevicePageContext::succeed(zk::tr(QStringLiteral("device_untrust_done")));
    // Nothing of the controller is used after this wait, so no guard is needed here; loadTrusted()
    // has its own.
    co_await loadTrusted();
}

// ---- the trust claim

QCoro::Task<> DeviceTrustController::loadClaim() {
    QPointer<DeviceTrustController> self = this;
    // The claim has its own generation because onClaimFinish() reloads it next to the trusted
    // devices, and neither load may cancel the other.
    const quint64 ticket = m_claimGeneration.next();
    std::optional<PendingTrustClaim> claim = co_await m_ctx->trust().claimStatus();
    if (!self || !m_claimGeneration.isCurrent(ticket)) co_return;
    // A claim without an effect time is no pending claim.
    if (claim && claim->t.isEmpty()) claim.reset();
    m_pendingClaim.set(std::move(claim));
}

void DeviceTrustController::claimTrust() { launch(claimTask()); }

QCoro::Task<> DeviceTrustController::claimTask() {
    // Spares the user a dialog while a claim or cancellation is running. The flag is not raised
    // while the dialog is open, so doClaimTrust() has to test it again.
    if (m_claimBusy.get()) co_return;
    QPointer<DeviceTrustController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("trust_claim"));
    args.content = zk::tr(QStringLiteral("trust_claim_confirm"));
    args.confirmText = zk::tr(QStringLiteral("trust_claim"));
    const bool confirmed = co_await m_ctx->confirm(std::move(args));
    if (!self || !confirmed) co_return;
    co_await doClaimTrust();
}

QCoro::Task<> DeviceTrustController::doClaimTrust() {
    // A cancellation may have started while the confirmation was open. There is no wait between
    // this test and the BusyScope below, so nothing else on this thread can slip in between.
    if (m_claimBusy.get()) co_return;
    QPointer<DeviceTrustController> self = this;
    BusyScope busy(this, m_claimBusy);
    const QString key = co_await m_ctx->trust().claimPublicKey();
    if (!self) co_return;
    if (key.isEmpty()) {
        // Without a key the claim cannot be sent, and the key state only picks the message. If
        // signKeys() gives no access object, the state stays none and the user reads that there is
        // no key.
        SignKeyState state = SignKeyState::none;
        if (SignKeyAccess* keys = m_ctx->signKeys()) state = co_await keys->state(m_ctx->activeSn());
        if (!self) co_return;
        DevicePageContext::fail(zk::tr(state == SignKeyState::unavailable ? QStringLiteral("device_key_unavailable")
                                                                          : QStringLiteral("trust_claim_no_key")));
        co_return;
    }
    const Result r = co_await m_ctx->repo().claimTrust(key);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onClaimFinish();
        co_return;
    }
    // The request below carries the key fetched above, so the step-up path claims with the same
    // key as the direct call.
    StepUpVerifier::Completion done = [self](Json) { return self ? self->onClaimFinish() : doneTask(); };
    auto request = StepUpRequest::of(QStringLiteral("/device/trust-claim"), Json{{"publickey", toStd(key)}},
                                     ValidateType::trustClaim);
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), false);
}

QCoro::Task<> DeviceTrustController::onClaimFinish() {
    QPointer<DeviceTrustController> self = this;
    // Both loads start at once and must finish before the message is chosen, as the text depends
    // on the reloaded claim. The finished task merely fills the third slot of awaitAll().
    auto claim = loadClaim();
    auto trusted = loadTrusted();
    co_await device_trust_detail::awaitAll(std::move(claim), std::move(trusted), doneTask());
    if (!self) co_return;
    // A claim with an effect time is still waiting, so the message names that time. With no
    // pending claim left, the device is reported as trusted already.
    const auto& pending = m_pendingClaim.get();
    if (pending && !pending->t.isEmpty()) {
        DevicePageContext::succeed(zk::tr(QStringLiteral("trust_claim_done_at"), {{QStringLiteral("t"), pending->t}}));
    } else {
        DevicePageContext::succeed(zk::tr(QStringLiteral("trust_self_granted")));
    }
}

void DeviceTrustController::cancelClaim() { launch(cancelClaimTask()); }

QCoro::Task<> DeviceTrustController::cancelClaimTask() {
    if (m_claimBusy.get()) co_return;
    QPointer<DeviceTrustController> self = this;
    BusyScope busy(this, m_claimBusy);
    const bool cancelled = co_await m_ctx->trust().cancelClaim();
    // A cancellation that did not go through ends without a message and leaves the shown claim as
    // it was.
    if (!self || !cancelled) co_return;
    // The claim is reloaded before success is reported, so the message does not appear over the
    // old pending claim.
    co_await loadClaim();
    if (!self) co_return;
    DevicePageContext::succeed(zk::tr(QStringLiteral("trust_claim_cancelled")));
}

// ---- passkeys

QCoro::Task<> DeviceTrustController::loadPasskeys() {
    QPointer<DeviceTrustController> self = this;
    // The service gets its own guard, because it is used again after waits and its lifetime is not
    // tied to this controller.
    QPointer<PasskeyService> passkeys = &m_ctx->passkeys();
    const quint64 ticket = m_passkeyGeneration.next();
    BusyScope busy(this, m_passkeysLoading);
    co_await passkeys->refreshServerState();
    // The same test follows each wait, since a newer load may start at any of them and would
    // otherwise have its values overwritten by this one.
    if (!self || !passkeys || !m_passkeyGeneration.isCurrent(ticket)) co_return;
    const bool available = passkeys->serverAvailable().get();
    m_passkeyAvailable.set(available);
    // When the server does not offer passkeys, the old list is cleared and the host is not asked.
    // m_passkeyReady then keeps its last value.
    if (!available) {
        m_passkeyItems.set({});
        co_return;
    }
    const bool ready = co_await passkeys->platformReady();
    if (!self || !passkeys || !m_passkeyGeneration.isCurrent(ticket)) co_return;
    m_passkeyReady.set(ready);
    QList<PasskeyInfo> items = co_await passkeys->list();
    // The service is not tested here because it is no longer used; the items are already held
    // locally.
    if (!self || !m_passkeyGeneration.isCurrent(ticket)) co_return;
    m_passkeyItems.set(std::move(items));
}

void DeviceTrustController::addPasskey() {
    QPointer<DeviceTrustController> self = this;
    std::function<QCoro::Task<bool>()> start = [self] { return self ? self->addPasskeyTask() : doneTask(false); };
    launch(forEffect(m_actions.run(QStringLiteral("passkey-add"), std::move(start))));
}

QCoro::Task<bool> DeviceTrustController::addPasskeyTask() {
    TextPrompt prompt = m_ctx->prompt();
    // The prompt is a callable that may be empty; without one there is no way to ask for a name,
    // so the action ends quietly.
    if (!prompt) co_return false;
    QPointer<DeviceTrustController> self = this;
    PromptRequest ask{zk::tr(QStringLiteral("passkey_add")), m_ctx->activeName(), kPasskeyNameMax};
    const std::optional<QString> typed = co_await prompt(std::move(ask));
    if (!self || !typed) co_return false;
    // Trimming comes before the empty test, so a name of blanks counts as no name, and " Laptop "
    // is registered as "Laptop".
    const QString name = typed->trimmed();
    if (name.isEmpty()) co_return false;
    const Result r = co_await m_ctx->passkeys().registerBegin(name);
    if (!self) co_return false;
    if (r.isSuccess()) {
        // Registration has two stages: the options from this first reply feed passkeyCreate(),
        // which makes the passkey and sends the result back. A success without a value passes an
        // empty Json on.
        co_await passkeyCreate(name, r.value().value_or(Json()));
        co_return true;
    }
    // Unlike the other completions, this one uses its Json: after a step-up the creation options
    // arrive there instead of in r. The name is captured so both stages use the same one.
    StepUpVerifier::Completion done = [self, name](Json options) {
        return self ? self->passkeyCreate(name, std::move(options)) : doneTask();
    };
    auto request = StepUpRequest::of(QStringLiteral("/passkey/register/begin"), Json{{"name", toStd(name)}},
                                     ValidateType::trustRevoke);
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), true);
    co_return true;
}

QCoro::Task<> DeviceTrustController::passkeyCreate(QString name, Json options) {
    QPointer<DeviceTrustController> self = this;
    const std::optional<QString> response = co_await m_ctx->passkeys().create(std::move(options));
    if (!self) co_return;
    // No response and an empty one are treated alike: nothing is sent to the server.
    if (!response || response->isEmpty()) {
        // The cancel message is shown only if the last passkey load found this host able to create
        // passkeys; otherwise the action ends silently.
        if (m_passkeyReady.get()) DevicePageContext::fail(zk::tr(QStringLiteral("passkey_cancelled")));
        co_return;
    }
    const Result r = co_await m_ctx->passkeys().registerFinish(name, *response);
    if (!self) co_return;
    if (r.isSuccess()) {
        co_await onPasskeyDone(zk::tr(QStringLiteral("passkey_added")));
        co_return;
    }
    StepUpVerifier::Completion done = [self](Json) {
        return self ? self->onPasskeyDone(zk::tr(QStringLiteral("passkey_added"))) : doneTask();
    };
    // The body repeats the name and the response already created, so a step-up at this stage does
    // not need a second passkey creation.
    auto request = StepUpRequest::of(QStringLiteral("/passkey/register/finish"),
                                     Json{{"name", toStd(name)}, {"response", toStd(*response)}},
                                     ValidateType::trustRevoke);
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), true);
}

void DeviceTrustController::removePasskey(const PasskeyInfo& passkey) {
    QPointer<DeviceTrustController> self = this;
    std::function<QCoro::Task<bool>()> start = [self, passkey] {
        return self ? self->removePasskeyTask(passkey) : doneTask(false);
    };
    // The passkey id is part of the key, so deletions of different passkeys can run side by side
    // while a repeat for the same one shares its flight.
    launch(forEffect(m_actions.run(QStringLiteral("passkey-delete:") + passkey.id, std::move(start))));
}

QCoro::Task<bool> DeviceTrustController::removePasskeyTask(PasskeyInfo passkey) {
    QPointer<DeviceTrustController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("passkey_delete"));
    args.content = zk::tr(QStringLiteral("passkey_delete_confirm"), {{QStringLiteral("n"), passkey.n}});
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    const bool confirmed = co_await m_ctx->confirm(std::move(args));
    if (!self || !confirmed) co_return false;
    const Result r = co_await m_ctx->passkeys().remove(passkey.id);
    if (!self) co_return false;
    if (r.isSuccess()) {
        co_await onPasskeyDone(zk::tr(QStringLiteral("passkey_deleted")));
        co_return true;
    }
    // The list is reloaded only through onPasskeyDone(), so a deletion that never completes leaves
    // the passkey on screen.
    StepUpVerifier::Completion done = [self](Json) {
        return self ? self->onPasskeyDone(zk::tr(QStringLiteral("passkey_deleted"))) : doneTask();
    };
    auto request = StepUpRequest::of(QStringLiteral("/passkey/delete"), Json{{"id", toStd(passkey.id)}},
                                     ValidateType::trustRevoke);
    auto ctx = m_ctx;
    co_await ctx->stepUp(r, std::move(request), std::move(done), true);
    co_return true;
}

QCoro::Task<> DeviceTrustController::onPasskeyDone(QString text) {
    DevicePageContext::succeed(text);
    // The reload takes a new ticket, so a load that began before the change cannot bring the old
    // list back.
    co_await loadPasskeys();
}

}  // namespace zk
