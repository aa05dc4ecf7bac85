#include "services/step_up/step_up_ports.h"

#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "repositories/account/account_repository.h"
#include "repositories/device/device_repository.h"
#include "services/auth/auth_service.h"
#include "services/device_trust/trust_device_service.h"
#include "widgets/session_pass_hasher.h"

#include <QDebug>

namespace zk {

namespace step_up_ports_detail {

template <typename T>
T& need(const char* what) {
    T* found = tryFind<T>();
    if (!found) throw RegistryError(std::string("step-up: no ") + what + " registered");
    return *found;
}

QCoro::Task<> trustAfterFallback() {
    try {
        auto* trust = tryFind<TrustDeviceService>();
        auto* session = tryFind<SessionGateway>();
        if (!trust || !session || !session->isLoggedIn()) co_return;
        auto ensure = trust->ensureTrusted(true);
        co_await ensure;
    } catch (const std::exception& e) {
        qWarning() << "step-up: trust after a skipped device step failed:" << typeid(e).name();
    }
}

}  // namespace step_up_ports_detail

StepUpPorts StepUpPorts::withDefaults() const {
    namespace d = step_up_ports_detail;
    StepUpPorts p = *this;
    if (!p.post)
        p.post = [](QString path, Json body) {
            return d::need<AccountRepository>("account repository").postStep(std::move(path), std::move(body));
        };
    if (!p.requestApproval)
        p.requestApproval = [](QString account) {
            return d::need<DeviceRepository>("device repository").requestApproval(std::move(account));
        };
    if (!p.approveWatch)
        p.approveWatch = [](QString id, QString account) {
            return d::need<DeviceRepository>("device repository").approveWatch(std::move(id), std::move(account));
        };
    if (!p.generateCaptcha)
        p.generateCaptcha = [](Json request) {
            return d::need<AccountRepository>("account repository").generateCaptcha(std::move(request));
        };
    if (!p.generateTotp)
        p.generateTotp = [](QString account) {
            return d::need<AccountRepository>("account repository").generateTotp(std::move(account));
        };
    if (!p.keyState)
        p.keyState = [](QString account, QString sn) {
            return d::need<SignKeyStore>("sign-key store").state(std::move(account), std::move(sn));
        };
    if (!p.sign)
        p.sign = [](QString account, QString sn, QString text) {
            return d::need<SignKeyStore>("sign-key store")
                .signStringChecked(std::move(account), std::move(sn), std::move(text));
        };
    if (!p.hashPassword)
        p.hashPassword = [](QString text, QString salt) {
            return d::need<SessionPassHasher>("password hasher").hashWithSalt(std::move(text), std::move(salt));
        };
    if (!p.signedInSn)
        p.signedInSn = [] {
            auto* s = tryFind<SessionGateway>();
            return s && s->isLoggedIn() ? s->sn() : QString();
        };
    if (!p.signedInHasOtherFactor)
        p.signedInHasOtherFactor = [] {
            auto* auth = tryFind<AuthService>();
            return auth && auth->loggedIn.get() && (auth->userSafe().hasTotp() || auth->userSafe().hasWalletLogin());
        };
    // The host's description is handed in by start-up; without it, none.
    if (!p.deviceInfo) p.deviceInfo = []() -> QCoro::Task<QString> { co_return QString(); };
    if (!p.deviceLabel) p.deviceLabel = []() -> QCoro::Task<QString> { co_return QString(); };
    if (!p.fallbackTrust) p.fallbackTrust = d::trustAfterFallback;
    if (!p.toast) p.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    return p;
}

}  // namespace zk
