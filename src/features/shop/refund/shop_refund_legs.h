// The controls of a refund page: refund-level buttons and those inside one
// payout leg's card (the buyer's acknowledgement and payout address, the
// store's proof). A leg control needs both the action name in the refund's
// list and the leg's own condition, so one name may apply to several legs or
// to none.
#pragma once

#include "models/shop/refund/shop_refund.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopRefundControl {
    enum class Kind { filled, danger };
    QString name;   // the server's action name
    QString labelKey;  // translation key
    QString key;    // value key
    Kind kind = Kind::filled;
    QString execid;  // the leg, for leg controls
    bool operator==(const ShopRefundControl&) const = default;
};

// The controls inside one leg's card, in their fixed order.
QList<ShopRefundControl> shopLegControls(const ShopRefund& refund, const ShopRefundLeg& leg, bool store);

}  // namespace zk
