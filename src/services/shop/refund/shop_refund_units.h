// In which unit an after-sale amount is shown: a refund's unit (its currency,
// else the order's first priced line), the crypto facts of a payout leg's asset
// (looked up on the main net, then on the test net for what is left) and a
// leg's unit over the funds records' shopFundUnit. Pure, but for the one
// look-up that fetches the networks.
#pragma once

#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_fund.h"  // shopFundUnit
#include "models/shop/order/shop_order.h"
#include "models/shop/refund/shop_refund.h"
#include "services/shop/pay/shop_pay_api.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCryptoInfo {
    QString networkId;
    QString family;
    QString name;
    QString symbol;
    int decimals = 0;
    qint64 chainId = 0;
    bool testnet = false;

    // The first offered network of that id and, for a token id other than ""
    // and "0", its token of that id, else its native coin; none when either is missing.
    static std::optional<ShopCryptoInfo> of(const QList<ShopCryptoNet>& nets, const QString& networkId,
                                            const QString& tokenId, bool testnet = false);
    bool operator==(const ShopCryptoInfo&) const = default;
};

// A refund's amounts: the fiat unit of its currency, else the unit of the
// order's first line with a fiat or asset amount (paid, else line, else unit).
std::optional<ShopAmount> shopRefundUnitOf(const std::optional<ShopRefund>& refund,
                                           const std::optional<ShopOrderDetail>& order);
// A payout leg's unit; the leg's own symbol and decimals win over info's.
std::optional<ShopAmount> shopLegUnit(const ShopRefundLeg& leg, const std::optional<ShopCryptoInfo>& info);

// Whether a leg's unit needs the networks: a crypto network with an unknown
// symbol or decimals, or an address the buyer may still set.
bool shopLegNeedsNets(const ShopRefundLeg& leg);
// Each leg's crypto facts by "execid": on the main net, then the legs left on
// the test net (flagged testnet) when test nets are given.
QMap<QString, ShopCryptoInfo> shopCryptoInfosOf(const QList<ShopRefundLeg>& legs, const QList<ShopCryptoNet>& mainNets,
                                                const std::optional<QList<ShopCryptoNet>>& testNets = std::nullopt);
// As shopCryptoInfosOf over fetched networks ("mainnet", then "testnet" only
// for legs left). None when no leg needs the networks; a failing main-net
// fetch throws, a failing test-net one leaves the main-net facts.
using ShopCryptoNetsFetch = std::function<QCoro::Task<QList<ShopCryptoNet>>(QString net)>;
QCoro::Task<std::optional<QMap<QString, ShopCryptoInfo>>> shopResolveCryptoInfos(QList<ShopRefundLeg> legs,
                                                                                 ShopCryptoNetsFetch fetch);

}  // namespace zk
