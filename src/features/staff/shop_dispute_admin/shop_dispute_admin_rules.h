// The pure rules of the dispute queue, the dispute page and the judgement
// sheet: the money unit a dispute is shown and judged in, which buttons the
// server's allowed actions show, the results a dispute's kind offers, the
// refund cap, the first broken rule of a judgement's entries and the rows a
// saved judgement shows on its review.
#pragma once

#include "models/shop/common/shop_amount.h"
#include "models/shop/refund/shop_dispute.h"
#include "services/flow/engine/flow_registries.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The queue's tabs in order: their state (0 for all) and label key.
struct AdminShopDisputeTab {
    int state = 0;
    const char* label = "";
};
QList<AdminShopDisputeTab> adminShopDisputeTabs();
BadgeTone adminShopDisputeTone(int state);

// The dispute's currency, else its refund's, as a fiat unit; none without either.
std::optional<ShopAmount> adminShopDisputeUnit(const ShopDispute& dispute);
// The server lists "claim", this page has not claimed it and the row has no assignee.
bool adminShopClaimVisible(const ShopDispute& dispute, const ShopDisputeQueueItem& row, bool claimedHere);
bool adminShopJudgeVisible(const ShopDispute& dispute);

// Kind 1: "keep", "full", "partial", "return", "received" ("partial" only with
// a unit); kinds 2 and 3: "paid", "unpaid"; none for a kind this app does not know.
QStringList adminShopJudgeResults(const ShopDispute& dispute);
// A kind other than 1 to 3: the sheet offers no result and says why.
bool adminShopKindUnknown(const ShopDispute& dispute);
// Kind 1 without a unit: the partial refund cannot be offered.
bool adminShopPartialOff(const ShopDispute& dispute);
QStringList adminShopJudgeLiables();
// The refund cap, else the refund's amount, as minor units; none when neither is an integer.
std::optional<QString> adminShopJudgeCap(const ShopDispute& dispute);

// What the sheet holds when the operator presses judge.
struct AdminShopJudgeEntries {
    QString result;  // "" while none is chosen
    QString liable;
    QString amount;  // the amount field's text
};
// The typed amount in minor units at the unit's decimals (0 without one).
std::optional<QString> adminShopJudgeAmountMinor(const ShopDispute& dispute, const QString& amount);
// The key of the first broken rule, "" when the entries are complete; any result of a
// kind this app does not know counts as none chosen.
QString adminShopJudgeError(const ShopDispute& dispute, const AdminShopJudgeEntries& entries);

// A review's rows of the saved judgement, in their order.
QList<FlowField> shopDisputeJudgeFields(const Json& data);

}  // namespace zk
