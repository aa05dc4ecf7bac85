// What a buyer may ask for on one order, as the application page checks it
// before anything is sent: the lines picked, one kind and one reason for all
// of them, a quantity and (where money moves) an amount per line within the
// server's limits, and pictures when the server asks for them.
//
// Kind 3 moves no money (its lines ask "0"); kinds 2 and 3 send goods back, so
// every line needs a quantity; reasons 1 and 2 leave the line's shipping share
// out of what may be refunded.
#pragma once

#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// One order line as the buyer fills it in.
struct ShopRefundDraftLine {
    ShopRefundOption option;
    bool picked = false;
    QString qty;  // a quantity text as typed
    // What the buyer typed, in minor units; none: the page computes it. A text
    // that did not parse is held as "", which no check lets through.
    std::optional<QString> amount;
};

// Offers a kind, is not busy with another request and allows another one.
bool shopRefundPickable(const ShopRefundOption& option);
// The most the line may ask under the reason (none counts as 0).
QString shopRefundLineCap(const ShopRefundOption& option, std::optional<int> reason);
// The kinds 1 to 4 every picked line allows; empty without a picked line.
QList<int> shopRefundKindsOf(const QList<ShopRefundDraftLine>& lines);
// The reasons 1 to 9 every picked line allows for the kind.
QList<int> shopRefundReasonsOf(const QList<ShopRefundDraftLine>& lines, std::optional<int> kind);
// What the line asks, minor units: "0" for kind 3, the typed amount as typed,
// else the cap scaled by the quantity's share of the line's maximum.
QString shopRefundLineAmount(const ShopRefundDraftLine& line, std::optional<int> kind, std::optional<int> reason);
// The first problem as a translation key, "" when the request may be sent.
QString shopRefundApplyError(const QList<ShopRefundDraftLine>& lines, std::optional<int> kind,
                             std::optional<int> reason, bool needProof, int proofCount);

}  // namespace zk
