// The first step of an external payment: an open record for the payer is
// shown instead of a new payment; else the server prepares the transaction,
// its reply is checked against the transaction built here, and the payer's
// balances and the recent clearings say whether to warn. Nothing is written.
#pragma once

#include "services/wallet/ext/ext_send_record.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ExtSendPrepare : public QObject {
    Q_OBJECT
public:
    explicit ExtSendPrepare(ExtSendRecord& record, QObject* parent = nullptr);

    // The server's plan with "insufficient", "feeWarnOnly", "balanceUnknown" and
    // "sameRecentAt" added; none when a view (an open record, an error) was shown instead.
    QCoro::Task<std::optional<Json>> prepare(ExtSendIntent intent);

private:
    ExtSendRecord& m_rec;
};

}  // namespace zk
