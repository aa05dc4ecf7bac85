// After a restart and after damage: the account's open records are moved on
// from the wallet's recorded answers (a "created" record never went out, a
// "requested" one takes its hash, refusal or silence), cleared records the
// wallet sent anyway come back, and an unreadable store is repaired by
// dropping only what cannot be read.
#pragma once

#include "services/wallet/ext/ext_send_record.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ExtSendRepair : public QObject {
    Q_OBJECT
public:
    explicit ExtSendRepair(ExtSendRecord& record, QObject* parent = nullptr);

    // Moves every record no flow is sending on; then shows the one of key, if any.
    QCoro::Task<> resume(std::optional<QString> key);
    // Drops the unreadable records (or the whole section) and tombstones; then shows idle.
    QCoro::Task<> recoverCorrupt();

private:
    ExtSendRecord& m_rec;
};

}  // namespace zk
