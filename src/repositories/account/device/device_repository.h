// The one client of the device, session, trust, passkey, approval, device-code
// and QR-login endpoints. Calls never throw for a server failure: they answer
// the transport's Result unchanged (no retry, cache or reshaping), and the
// lists the device page and the trust service read as typed records (a record
// with a field of the wrong JSON type throws ModelTypeError).
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/account/device/device_record.h"
#include "models/account/device/pending_approval.h"
#include "models/account/device/trust_records.h"
#include "models/account/device/trusted_device.h"
#include "models/account/step_up/step_up_records.h"

#include <QList>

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

    // No value unless the reply value is a map.
    QCoro::Task<Reply<PendingApprovals>> pendingApprovals(bool silent = false);
    QCoro::Task<Result> approvalHistory();                             // silent
    // signature is sent as "" when rejecting.
    QCoro::Task<Result> resolveApproval(QString id, bool approve, QString signature);
    QCoro::Task<Result> approvalInfo(QString id);
    // Asks another trusted device of the account to approve; no value unless
    // the reply value is a map (a refusal's cool-down: approvalCooldownOf).
    QCoro::Task<Reply<ApprovalTicket>> requestApproval(QString account);
    // One look at a pending request; no value unless the reply value is a map.
    QCoro::Task<Reply<ApprovalWatch>> approveWatch(QString id, QString account);

    QCoro::Task<Result> qrScan(QString id);
    QCoro::Task<Result> qrConfirm(QString id, QString signature);
    QCoro::Task<Result> qrReject(QString id);

    QCoro::Task<Result> trustRequest(QString publickey);               // silent
    // No value unless the reply value is a map; its "list" is read leniently.
    QCoro::Task<Reply<QList<TrustedDevice>>> trustedDevices();
    // Silent. No value unless the reply value is a map (no claim waiting).
    QCoro::Task<Reply<PendingTrustClaim>> trustClaimStatus();
    QCoro::Task<Result> claimTrust(QString publickey);
    QCoro::Task<Result> cancelTrustClaim();
    QCoro::Task<Result> revokeTrust(QString deviceid);

    // No value unless the reply value is a list; items that are no map are skipped.
    QCoro::Task<Reply<QList<DeviceSession>>> sessions();
    QCoro::Task<Result> logout(int devicetype);
    // As sessions().
    QCoro::Task<Reply<QList<DeviceRecord>>> records();
    QCoro::Task<Result> remove(QString deviceid);

    // Whether the server offers passkeys: only a map with "available": true says so.
    QCoro::Task<Reply<bool>> passkeyAvailable();
    // No value unless the reply value is a map; its "list" is read leniently.
    QCoro::Task<Reply<QList<PasskeyInfo>>> passkeyList();
    QCoro::Task<Result> passkeyRegisterBegin(QString name);
    QCoro::Task<Result> passkeyRegisterFinish(QString name, QString response);
    QCoro::Task<Result> passkeyDelete(QString id);

    // This device's staff signing key: its state (silent unless asked), the
    // request of a new public key (kind: 1 hardware, 2 software) and its withdrawal.
    QCoro::Task<Result> staffKeyStatus(bool silent = true);
    QCoro::Task<Result> requestStaffKey(QString pubkey, int kind, bool persisted);
    QCoro::Task<Result> cancelStaffKey();

    // How long registerPushToken waits for the time zone (tests shorten it).
    void setZoneWait(std::chrono::milliseconds wait) { m_zoneWait = wait; }

private:
    std::chrono::milliseconds m_zoneWait{2000};
    Liveness m_alive;  // declared last: expires first when the repository goes
};

}  // namespace zk
