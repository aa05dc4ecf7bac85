// An action (such as a login) that waits for approval from a trusted device.
#pragma once

#include "core/json.h"
#include "models/account/approval/tx_summary.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct PendingApproval {
    QString id;
    QString action;
    QString device;
    QString ip;
    QString location;
    QString nonce;
    QString createat;
    // Seconds left.
    qint64 expirein = 0;
    int state = 1;
    std::optional<TxSummary> tx;

    // Texts take any value as text; "expirein" and "state" must be numbers
    // when present (ModelTypeError otherwise); "tx" only when it is a map.
    static PendingApproval fromJson(const Json& map);
    // One second less to go, never below 0.
    PendingApproval tick() const;
    QString actionLabel() const;
};

// The approvals waiting for the account, and whether this device is trusted
// to decide them.
struct PendingApprovals {
    bool deviceTrusted = false;
    QList<PendingApproval> list;
};

}  // namespace zk
