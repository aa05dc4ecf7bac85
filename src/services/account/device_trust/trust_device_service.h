// Keeps this device's trust standing for the signed-in account: makes sure
// the account's signing key is known to the server as a trusted device (files a
// trust request with its public key), and reads the trusted devices and the
// pending trust claim for the device page. A permanent service.
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "models/account/device/trusted_device.h"
#include "models/account/device/trust_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class DeviceRepository;
class SessionGateway;
class SignKeyAccess;

// The device repository, found at each call: the transport's repositories are
// built after the services that use them at start-up.
using DeviceRepositorySource = std::function<DeviceRepository*()>;

enum class TrustState {
    unknown,       // not determined, or not signed in
    pending,       // a trust request waits for approval on another device
    trusted,
    keyLost,       // the account's key on this device exists but cannot be read
    needFallback,  // no primary device could approve; another verification is needed
    unsupported,   // no signing key can be made on this device
    failed,        // the trust request failed for another reason
};

QString trustStateName(TrustState state);

class TrustDeviceService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // The server's failure when the account has no primary device.
    static constexpr const char* kNoPrimaryDevice = "verify.no_primary_device";

    // No pointer is owned; all must outlive the service. session: the
    // signed-in account whose device is trusted.
    TrustDeviceService(SignKeyAccess* signKeys, DeviceRepositorySource repo, SessionGateway* session,
                       QObject* parent = nullptr);
    TrustDeviceService(SignKeyAccess* signKeys, DeviceRepository* repo, SessionGateway* session,
                       QObject* parent = nullptr);
    ~TrustDeviceService() override;

    const Rx<QString>& claimId() const { return m_claimId; }
    const Rx<TrustState>& state() const { return m_state; }
    SignKeyAccess* signKeys() const { return m_signKeys; }

    // Run without the flag when a session becomes active, with afterFallback
    // after a step-up verification that used a fallback method.
    QCoro::Task<TrustState> ensureTrusted(bool afterFallback = false);
    // Empty on any failure.
    QCoro::Task<QList<TrustedDevice>> trustedDevices();
    // None on any failure.
    QCoro::Task<std::optional<PendingTrustClaim>> claimStatus();
    // The active account's public key, made when missing; "" when none can be had.
    QCoro::Task<QString> claimPublicKey();
    // True when the server accepted.
    QCoro::Task<bool> cancelClaim();

private:
    DeviceRepository& repo() const;

    SignKeyAccess* m_signKeys;
    DeviceRepositorySource m_repo;
    SessionGateway* m_session;
    Rx<QString> m_claimId;
    Rx<TrustState> m_state{TrustState::unknown};
};

}  // namespace zk
