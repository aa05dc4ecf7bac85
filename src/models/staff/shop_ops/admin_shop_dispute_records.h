// What the staff dispute client sends and reads: a judgement as the operator
// entered it, in the body's key order, and one page of the dispute queue with
// the cursor of the next.
#pragma once

#include "core/json.h"
#include "models/shop/refund/shop_dispute.h"

#include <QList>
#include <QString>

namespace zk {

// A judgement as the operator entered it; which values are allowed is the sheet's business.
struct AdminShopJudge {
    QString result;        // "keep", "full", "partial", "return", "received", "paid", "unpaid"
    QString refundAmount;  // minor units; "" when the result carries none
    QString liable;        // "buyer", "store", "both", "none"
    QString note;          // as typed; trimmed when sent
    int penaltyCode = 0;   // 0 to 6
    bool buyerAbuse = false;

    // "result", "refund_amount" (only when set), "liable", "penalty_code", "buyer_abuse", "note".
    Json toJson() const;
};

// One page of the queue: the rows with a dispute id in the server's order and
// the cursor of the next page, "" after a page of fewer than kPageSize rows.
struct AdminShopDisputeQueuePage {
    static constexpr int kPageSize = 50;
    QList<ShopDisputeQueueItem> rows;
    QString next;

    static AdminShopDisputeQueuePage of(const Json& value);
};

}  // namespace zk
