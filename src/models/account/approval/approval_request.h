// What the server tells a device about a request it may decide: one pending
// approval ("/device/approve-info") and a scanned login QR code
// ("/auth/qr/scan"). Every text is the text form of whatever JSON value
// stands there; integers are parsed from their text form.
#pragma once

#include "core/json.h"
#include "models/account/approval/tx_summary.h"

#include <QString>

#include <optional>

namespace zk {

struct ApprovalRequest {
    static constexpr int kPending = 1;
    static constexpr int kApproved = 2;
    static constexpr int kRejected = 3;

    QString action;
    QString device;
    QString ip;
    qint64 createdAt = 0;  // seconds since the epoch; 0 unknown
    qint64 state = 0;      // 1 pending, 2 approved, 3 rejected, else expired
    QString nonce;
    std::optional<TxSummary> tx;  // a map only

    static ApprovalRequest fromJson(const Json& map);
};

struct QrLoginScan {
    QString device;
    QString ip;
    QString location;
    QString sn;
    bool trusted = false;  // only the JSON value true
    QString nonce;
    qint64 expirein = 0;

    static QrLoginScan fromJson(const Json& map);
};

// The integer of a value's text form; 0 when absent or not a whole number.
qint64 approvalIntOf(const Json& value);
// createdAt in local time as "Y-MM-DD hh:mm:ss" (the year unpadded), "" below 1.
QString approvalTimeText(qint64 createdAt);

}  // namespace zk
