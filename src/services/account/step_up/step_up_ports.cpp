/*
 * Fills the step-up hooks in two layers. The first makes hooks over the session's services, and
 * the second gives whatever is still empty a default, so that no hook is left uncallable. A hook
 * that is already set is kept by both. Missing services are not noticed while the ports are being
 * built: the server and key hooks throw when they are called, while the sign-in readings and the
 * trust step answer quietly.
 */
#include "services/account/step_up/step_up_ports.h"

#include "repositories/account/common/account_repository.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/device_trust/trust_device_service.h"
#include "widgets/session_pass_hasher.h"

#include <QDebug>

#include <typeinfo>

namespace zk {

namespace step_up_ports_detail {

// The service a hook runs over, or the failure of a hook nobody gave one for.
template <typename T>
T& need(T* service, const char* what) {
    // With a null accounts pointer, calling post throws "step-up: no account repository".
    if (!service) throw std::runtime_error(std::string("step-up: no ") + what);
    return *service;
}

// Trust is an extra after the dialog, so a standard exception is logged here and does not reach
// the caller. Without both services or a signed-in account it ends at once.
QCoro::Task<> trustAfterFallback(TrustDeviceService* trust, AuthService* auth) {
    try {
        if (!trust || !auth || !auth->isLoggedIn()) co_return;
        auto ensure = trust->ensureTrusted(true);
        co_await ensure;
    } catch (const std::exception& e) {
        // Logs the exception's type only, not its message.
        qWarning() << "step-up: trust after a skipped device step failed:" << typeid(e).name();
    }
}

// Being noreturn, it lets the hooks below declare a task as their result without returning one.
[[noreturn]] void missing(const char* what) { throw std::runtime_error(std::string("step-up: no ") + what); }

}  // namespace step_up_ports_detail

StepUpPorts StepUpPorts::completed() const {
    namespace d = step_up_ports_detail;
    // Works on a copy, so the ports it is called on keep their empty hooks.
    StepUpPorts p = *this;
    // This lambda has no co_return and so is no coroutine: the exception leaves the call itself,
    // before there is a task to await. The other hooks that end in missing() behave the same way.
    if (!p.post)
        p.post = [](QString, Json) -> QCoro::Task<Result> { d::missing("account repository"); };
    if (!p.requestApproval)
        p.requestApproval = [](QString) -> QCoro::Task<Reply<ApprovalTicket>> { d::missing("device repository"); };
    if (!p.approveWatch)
        p.approveWatch = [](QString, QString) -> QCoro::Task<Reply<ApprovalWatch>> { d::missing("device repository"); };
    if (!p.generateCaptcha)
        p.generateCaptcha = [](Json) -> QCoro::Task<Reply<CaptchaChallenge>> { d::missing("account repository"); };
    if (!p.generateTotp)
        p.generateTotp = [](QString) -> QCoro::Task<Reply<TotpInfo>> { d::missing("account repository"); };
    if (!p.keyState) p.keyState = [](QString, QString) -> QCoro::Task<SignKeyState> { d::missing("sign-key store"); };
    if (!p.sign) p.sign = [](QString, QString, QString) -> QCoro::Task<SignOutcome> { d::missing("sign-key store"); };
    if (!p.hashPassword)
        p.hashPassword = [](QString, QString) -> QCoro::Task<QString> { d::missing("password hasher"); };
    // From here on most defaults give an empty answer instead of failing, so a caller can read
    // them without a handler.
    if (!p.signedInSn) p.signedInSn = [] { return QString(); };
    if (!p.signedInHasOtherFactor) p.signedInHasOtherFactor = [] { return false; };
    // The host's description is handed in by start-up; without it, none.
    if (!p.deviceInfo) p.deviceInfo = []() -> QCoro::Task<QString> { co_return QString(); };
    if (!p.deviceLabel) p.deviceLabel = []() -> QCoro::Task<QString> { co_return QString(); };
    if (!p.fallbackTrust) p.fallbackTrust = []() -> QCoro::Task<> { co_return; };
    // Throws at the call as well, but with its own type, so a caller can tell unavailable wallet
    // sources from a missing service.
    if (!p.walletSources)
        p.walletSources = []() -> QCoro::Task<WalletSignSources> { throw WalletSignSourcesUnavailable(); };
    if (!p.toast) p.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    return p;
}

StepUpPorts stepUpPortsOver(const StepUpServices& s, StepUpPorts p) {
    namespace d = step_up_ports_detail;
    // The hooks capture these plain pointers, not s, so s may go away afterwards but the services
    // must outlive the ports. The null check inside a hook does not notice a destroyed service.
    AccountRepository* accounts = s.accounts;
    DeviceRepository* devices = s.devices;
    SignKeyStore* keys = s.keys;
    SessionPassHasher* hasher = s.hasher;
    AuthService* auth = s.auth;
    TrustDeviceService* trust = s.trust;
    if (!p.post)
        p.post = [accounts](QString path, Json body) {
            return d::need(accounts, "account repository").postStep(std::move(path), std::move(body));
        };
    if (!p.requestApproval)
        p.requestApproval = [devices](QString account) {
            return d::need(devices, "device repository").requestApproval(std::move(account));
        };
    if (!p.approveWatch)
        p.approveWatch = [devices](QString id, QString account) {
            return d::need(devices, "device repository").approveWatch(std::move(id), std::move(account));
        };
    if (!p.generateCaptcha)
        p.generateCaptcha = [accounts](Json request) {
            return d::need(accounts, "account repository").generateCaptcha(std::move(request));
        };
    if (!p.generateTotp)
        p.generateTotp = [accounts](QString account) {
            return d::need(accounts, "account repository").generateTotp(std::move(account));
        };
    if (!p.keyState)
        p.keyState = [keys](QString account, QString sn) {
            return d::need(keys, "sign-key store").state(std::move(account), std::move(sn));
        };
    if (!p.sign)
        p.sign = [keys](QString account, QString sn, QString text) {
            return d::need(keys, "sign-key store").signStringChecked(std::move(account), std::move(sn), std::move(text));
        };
    if (!p.hashPassword)
        p.hashPassword = [hasher](QString text, QString salt) {
            return d::need(hasher, "password hasher").hashWithSalt(std::move(text), std::move(salt));
        };
    // Asks auth at each call, so a sign-in or sign-out after the ports were made is seen. A null
    // auth reads as nobody signed in.
    if (!p.signedInSn)
        p.signedInSn = [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); };
    if (!p.signedInHasOtherFactor)
        p.signedInHasOtherFactor = [auth] {
            // One of the two factors is enough; a null auth or a signed-out session gives false
            // before userSafe() is read.
            return auth && auth->loggedIn().get() && (auth->userSafe().hasTotp() || auth->userSafe().hasWalletLogin());
        };
    // The coroutine gets both pointers as its own parameters, so its task does not depend on this
    // closure staying alive.
    if (!p.fallbackTrust) p.fallbackTrust = [trust, auth] { return d::trustAfterFallback(trust, auth); };
    // Must come last: run earlier, it would fill the empty hooks with defaults and the
    // service-backed ones would be skipped. What it still fills here are deviceInfo, deviceLabel,
    // walletSources and toast, where not given.
    return p.completed();
}

}  // namespace zk
