// The one client of the device, session, trust, passkey, approval, device-code
// and QR-login endpoints. Calls never throw for a server failure: they answer
// the transport's Result unchanged (no retry, cache or reshaping).
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace zk {

class DeviceRepository : public BaseRepository {
public:
    explicit DeviceRepository(HttpProvider* provider);

    // Silent. With a token the device time zone is refreshed first, waiting at
    // most the zone wait (2 s); an empty token (push off) posts at once.
    QCoro::Task<Result> registerPushToken(QString provider, QString token);
    QCoro::Task<Result> registerDeviceCodeCapable(QString dev);        // silent
    QCoro::Task<Result> takeDeviceCode(QString n, QString sign);       // silent

    QCoro::Task<Result> pendingApprovals();
    QCoro::Task<Result> pendingApprovalsSilent();                      // silent
    QCoro::Task<Result> approvalHistory();                             // silent
    // signature is sent as "" when rejecting.
    QCoro::Task<Result> resolveApproval(QString id, bool approve, QString signature);
    QCoro::Task<Result> approvalInfo(QString id);
    QCoro::Task<Result> requestApproval(QString account);

    QCoro::Task<Result> qrScan(QString id);
    QCoro::Task<Result> qrConfirm(QString id, QString signature);
    QCoro::Task<Result> qrReject(QString id);

    QCoro::Task<Result> trustRequest(QString publickey);               // silent
    QCoro::Task<Result> trustedDevices();
    QCoro::Task<Result> trustClaimStatus();                            // silent
    QCoro::Task<Result> claimTrust(QString publickey);
    QCoro::Task<Result> cancelTrustClaim();
    QCoro::Task<Result> revokeTrust(QString deviceid);

    QCoro::Task<Result> sessions();
    QCoro::Task<Result> logout(int devicetype);
    QCoro::Task<Result> records();
    QCoro::Task<Result> remove(QString deviceid);

    QCoro::Task<Result> passkeyAvailable();
    QCoro::Task<Result> passkeyList();
    QCoro::Task<Result> passkeyRegisterBegin(QString name);
    QCoro::Task<Result> passkeyRegisterFinish(QString name, QString response);
    QCoro::Task<Result> passkeyDelete(QString id);

    // How long registerPushToken waits for the time zone (tests shorten it).
    void setZoneWait(std::chrono::milliseconds wait) { m_zoneWait = wait; }

private:
    std::chrono::milliseconds m_zoneWait{2000};
    Liveness m_alive;  // declared last: expires first when the repository goes
};

}  // namespace zk
