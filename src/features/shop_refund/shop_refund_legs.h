// A refund's payout legs as its detail page needs them: which legs need the
// crypto networks looked up, the unit and network of each leg resolved from
// the main net with a testnet fallback, and the controls inside one leg's
// card (the buyer's acknowledgement and payout address, the store's proof).
// A control needs both the action name in the refund's list and the leg's own
// condition, so one name may apply to several legs or to none.
#pragma once

#include "services/shop_refund/shop_refund_records_local.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopRefundControl {
    enum class Kind { filled, danger };
    QString name;   // the server's action name
    QString label;  // translation key
    QString key;    // value key
    Kind kind = Kind::filled;
    QString execid;  // the leg, for leg controls
    bool operator==(const ShopRefundControl&) const = default;
};

// The part of a leg's asset after its first ":"; "" when there is none or the ":" comes first.
QString shopLegToken(const ShopRefundLeg& leg);
// The leg's network is known but its symbol, decimals or payout address still need the network list.
bool shopLegNeedsLookup(const ShopRefundLeg& leg);

using ShopCryptoNetsCall = std::function<QCoro::Task<QList<ShopCryptoNet>>(QString net)>;

// The crypto facts of every leg, by execid: main net first, the legs left over
// on the testnet (a failure there keeps the main-net results). None when no leg
// needs a lookup or the main-net list failed, so the caller keeps what it had.
QCoro::Task<std::optional<QMap<QString, ShopCryptoInfo>>> shopResolveLegInfos(QList<ShopRefundLeg> legs,
                                                                             ShopCryptoNetsCall nets);

// The controls inside one leg's card, in their fixed order.
QList<ShopRefundControl> shopLegControls(const ShopRefund& refund, const ShopRefundLeg& leg, bool store);

}  // namespace zk
