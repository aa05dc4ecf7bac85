// One approval request of another device of the account, as the system
// messages and the device page list it, and the labels of action codes.
#pragma once

#include "core/json.h"
#include "models/account/approval/tx_summary.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zk {

struct ApprovalEvent {
    // The state this device gives a shown approval that ran out.
    static constexpr int kExpiredState = 4;

    QString id;
    QString action;
    QString device;
    QString ip;
    QString location;
    qint64 state = 0;
    qint64 createat = 0;
    qint64 resolvedat = 0;
    QString nonce;
    std::optional<QDateTime> expiry;
    std::optional<TxSummary> tx;

    // Texts are read leniently; "state", "createat", "resolvedat" and
    // "expirein" must be numbers when present (ModelTypeError otherwise).
    // The expiry is now plus "expirein" seconds.
    static ApprovalEvent fromMap(const Json& map, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // A copy marked expired.
    ApprovalEvent copyWith() const;
};

// "approval_action_<action>" when translated (and not blank), else "device_auth_title".
QString approvalActionLabel(const QString& action);
// "action_<action>" when the action is not empty and that key is translated, else "action_unknown".
QString codeActionLabel(const QString& action);

}  // namespace zk
