#include "services/account/device_trust/trust_device_service.h"

#include "core/net/session_gateway.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/sign_key_access.h"

#include <QDebug>

namespace zk {

QString trustStateName(TrustState state) {
    switch (state) {
    case TrustState::unknown: return QStringLiteral("unknown");
    case TrustState::pending: return QStringLiteral("pending");
    case TrustState::trusted: return QStringLiteral("trusted");
    case TrustState::keyLost: return QStringLiteral("keyLost");
    case TrustState::needFallback: return QStringLiteral("needFallback");
    case TrustState::unsupported: return QStringLiteral("unsupported");
    case TrustState::failed: return QStringLiteral("failed");
    }
    return QStringLiteral("unknown");
}

namespace trust_device_service_detail {

// The signed-in session a call started in; a call whose session ended or was
// replaced while it waited must not decide the state of the next one.
struct SessionMark {
    SessionGateway* gateway = nullptr;
    quint64 epoch = 0;

    static SessionMark of(SessionGateway* g) { return {g, g ? g->sessionEpoch() : 0}; }
    bool signedIn() const { return gateway && gateway->isLoggedIn(); }
    bool stillCurrent() const { return gateway && gateway->sessionEpoch() == epoch && gateway->isLoggedIn(); }
};

bool isNoPrimaryDevice(const Result& r) {
    const QLatin1String key(TrustDeviceService::kNoPrimaryDevice);
    return r.code() == key || r.key() == key;
}

}  // namespace trust_device_service_detail

TrustDeviceService::TrustDeviceService(SignKeyAccess* signKeys, DeviceRepositorySource repo, SessionGateway* session,
                                       QObject* parent)
    : QObject(parent), m_signKeys(signKeys), m_repo(std::move(repo)), m_session(session) {}

TrustDeviceService::TrustDeviceService(SignKeyAccess* signKeys, DeviceRepository* repo, SessionGateway* session,
                                       QObject* parent)
    : TrustDeviceService(signKeys, DeviceRepositorySource([repo] { return repo; }), session, parent) {}

TrustDeviceService::~TrustDeviceService() = default;

DeviceRepository& TrustDeviceService::repo() const {
    DeviceRepository* repo = m_repo ? m_repo() : nullptr;
    if (!repo) throw std::logic_error("device trust: no device repository");
    return *repo;
}

QCoro::Task<TrustState> TrustDeviceService::ensureTrusted(bool afterFallback) {
    using trust_device_service_detail::SessionMark;
    QPointer<TrustDeviceService> self = this;
    const SessionMark mark = SessionMark::of(m_session);
    if (!mark.signedIn()) co_return TrustState::unknown;
    if (!m_signKeys) {
        qWarning() << "device trust: no signing keys";
        co_return m_state.get();
    }
    SignKeyAccess* keys = m_signKeys;
    const QString sn = mark.gateway->sn();

    const SignKeyState keyState = co_await keys->state(sn);
    if (!self) co_return TrustState::unknown;
    if (!mark.stillCurrent()) co_return m_state.get();
    if (keyState == SignKeyState::unavailable) co_return m_state.get();  // a later call decides
    if (keyState == SignKeyState::unreadable) {
        m_state.set(TrustState::keyLost);
        co_return TrustState::keyLost;
    }

    const QString publicKey = co_await keys->ensureKeyForSn(sn);
    if (!self) co_return TrustState::unknown;
    if (!mark.stillCurrent()) co_return m_state.get();
    if (publicKey.isEmpty()) {
        m_state.set(TrustState::unsupported);
        co_return TrustState::unsupported;
    }

    const Result r = co_await repo().trustRequest(publicKey);
    if (!self) co_return TrustState::unknown;
    if (!mark.stillCurrent()) co_return m_state.get();
    if (r.isSuccess()) {
        const std::optional<Json>& value = r.value();
        const QString id = value && value->is_object() ? json_read::anyText(json_read::at(*value, "id")) : QString();
        if (!id.isEmpty()) {
            m_claimId.set(id);
            m_state.set(TrustState::pending);
        } else {
            const TrustState before = m_state.get();
            m_state.set(TrustState::trusted);
            const bool wasWaiting = before == TrustState::needFallback || before == TrustState::pending;
            const bool fallbackDone =
                afterFallback && before != TrustState::trusted && before != TrustState::unsupported;
            if (wasWaiting || fallbackDone) {
                SnackbarUtil::say(zk::tr(QStringLiteral("trust_self_granted")), MessageType::success);
            }
        }
    } else {
        m_state.set(trust_device_service_detail::isNoPrimaryDevice(r) ? TrustState::needFallback
                                                                       : TrustState::failed);
    }
    co_return m_state.get();
}

QCoro::Task<QList<TrustedDevice>> TrustDeviceService::trustedDevices() {
    Reply<QList<TrustedDevice>> r = co_await repo().trustedDevices();
    QList<TrustedDevice> out;
    if (r.value) out = std::move(*r.value);
    co_return out;
}

QCoro::Task<std::optional<PendingTrustClaim>> TrustDeviceService::claimStatus() {
    Reply<PendingTrustClaim> r = co_await repo().trustClaimStatus();
    co_return std::move(r.value);
}

QCoro::Task<QString> TrustDeviceService::claimPublicKey() {
    const auto mark = trust_device_service_detail::SessionMark::of(m_session);
    if (!mark.signedIn() || !m_signKeys) co_return QString();
    const QString sn = mark.gateway->sn();
    if (sn.isEmpty()) co_return QString();
    co_return co_await m_signKeys->ensureKeyForSn(sn);
}

QCoro::Task<bool> TrustDeviceService::cancelClaim() {
    const Result r = co_await repo().cancelTrustClaim();
    co_return r.isSuccess();
}

}  // namespace zk
