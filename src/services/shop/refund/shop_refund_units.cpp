/*
 * Works out the unit, meaning the currency or asset with its decimals and symbol, in which a
 * refund's amounts and each payout leg's amounts are shown. For a refund, its own currency comes
 * first and the order's lines are the fallback. For crypto legs, the resolver fetches the main
 * networks and matches each leg against them, and asks for the test networks only when a leg with
 * a network stays unmatched. The facts it returns are keyed by "execid", and a leg's entry can
 * then be given to the leg's unit function to fill in what the leg leaves out.
 */
#include "services/shop/refund/shop_refund_units.h"

#include "core/text/shop_money.h"
#include "core/util/int_range.h"

#include <algorithm>

namespace zk {

namespace shop_refund_units_detail {

std::optional<ShopAmount> unitOfLine(const ShopOrderLine& line) {
    // The choice goes by presence alone: a paid amount that is set but names neither fiat nor
    // asset yields none, without trying the line or unit amount, and the caller moves on to the
    // next order line.
    const std::optional<ShopAmount>& a = line.payAmt ? line.payAmt : line.line ? line.line : line.unit;
    if (!a || (a->fiat.isEmpty() && a->asset.isEmpty())) return std::nullopt;
    ShopAmount u;
    u.asset = a->asset;
    u.fiat = a->fiat;
    u.decimals = a->decimals;
    return u;
}

}  // namespace shop_refund_units_detail

std::optional<ShopCryptoInfo> ShopCryptoInfo::of(const QList<ShopCryptoNet>& nets, const QString& networkId,
                                                 const QString& tokenId, bool testnet) {
    const ShopCryptoNet* net = nullptr;
    for (const ShopCryptoNet& n : nets)
        if (n.networkid == networkId) {
            net = &n;
            break;
        }
    if (!net) return std::nullopt;
    // The token id is compared as text with the number's decimal form, so "7" finds token 7 but
    // "07" does not. An id that matches nothing gives none and never falls back to the native
    // coin, which would bring the wrong symbol and decimals.
    const WalletToken* token = &net->network.native;
    if (!tokenId.isEmpty() && tokenId != QLatin1String("0")) {
        token = nullptr;
        for (const WalletToken& t : net->network.tokens)
            if (QString::number(t.tokenId) == tokenId) {
                token = &t;
                break;
            }
        if (!token) return std::nullopt;
    }
    ShopCryptoInfo info;
    info.networkId = networkId;
    info.family = net->network.family;
    info.name = net->network.name;
    info.chainId = net->network.chainId;
    info.symbol = token->symbol;
    info.decimals = saturatedInt(token->decimals);
    info.testnet = testnet;
    return info;
}

std::optional<ShopAmount> shopRefundUnitOf(const std::optional<ShopRefund>& refund,
                                           const std::optional<ShopOrderDetail>& order) {
    if (refund && !refund->currency.isEmpty()) {
        ShopAmount u;
        u.fiat = refund->currency;
        u.decimals = ShopCurrency::scale(refund->currency);
        return u;
    }
    if (!order) return std::nullopt;
    for (const ShopOrderLine& line : order->lines)
        if (auto u = shop_refund_units_detail::unitOfLine(line)) return u;
    return std::nullopt;
}

std::optional<ShopAmount> shopLegUnit(const ShopRefundLeg& leg, const std::optional<ShopCryptoInfo>& info) {
    // A leg's units are minor units of its asset, whoever pays: a currency the
    // platform pays from its balance still has the currency's decimals (read
    // as whole units, MYR 48.60 would show as 4860).
    if (!leg.isCrypto()) return shopFundUnit(leg.asset);
    const QString symbol = !leg.symbol.isEmpty() ? leg.symbol : info ? info->symbol : QString();
    // Symbol and decimals fall back separately. Decimals of 0 are a real value and only a negative
    // count is unknown: a leg with its own symbol and decimals -1 keeps that symbol and takes 6
    // from info when info says 6.
    const int decimals = leg.decimals >= 0 ? leg.decimals : info ? info->decimals : -1;
    return shopFundUnit(leg.asset, decimals, false, symbol);
}

bool shopLegNeedsNets(const ShopRefundLeg& leg) {
    return !leg.cryptoNet().isEmpty() && (leg.symbol.isEmpty() || leg.decimals < 0 || leg.canAddr);
}

QMap<QString, ShopCryptoInfo> shopCryptoInfosOf(const QList<ShopRefundLeg>& legs, const QList<ShopCryptoNet>& mainNets,
                                                const std::optional<QList<ShopCryptoNet>>& testNets) {
    QMap<QString, ShopCryptoInfo> out;
    for (const ShopRefundLeg& leg : legs)
        if (auto info = ShopCryptoInfo::of(mainNets, leg.cryptoNet(), leg.tokenId())) out.insert(leg.execid, *info);
    if (!testNets) return out;
    for (const ShopRefundLeg& leg : legs) {
        // A leg already found on the main net is skipped, so a test network with the same id
        // cannot replace its entry.
        if (leg.cryptoNet().isEmpty() || out.contains(leg.execid)) continue;
        if (auto info = ShopCryptoInfo::of(*testNets, leg.cryptoNet(), leg.tokenId(), true)) out.insert(leg.execid, *info);
    }
    return out;
}

QCoro::Task<std::optional<QMap<QString, ShopCryptoInfo>>> shopResolveCryptoInfos(QList<ShopRefundLeg> legs,
                                                                                 ShopCryptoNetsFetch fetch) {
    // One leg in need is enough to fetch, and then every leg is looked up, so the map can also
    // hold legs that did not need it.
    if (!fetch || std::none_of(legs.cbegin(), legs.cend(), shopLegNeedsNets)) co_return std::nullopt;
    auto mainFetch = fetch(QStringLiteral("mainnet"));
    const QList<ShopCryptoNet> mainNets = co_await mainFetch;
    QMap<QString, ShopCryptoInfo> infos = shopCryptoInfosOf(legs, mainNets);
    const bool left = std::any_of(legs.cbegin(), legs.cend(), [&infos](const ShopRefundLeg& leg) {
        return !leg.cryptoNet().isEmpty() && !infos.contains(leg.execid);
    });
    if (!left) co_return infos;
    std::optional<QList<ShopCryptoNet>> testNets;
    try {
        auto testFetch = fetch(QStringLiteral("testnet"));
        testNets = co_await testFetch;
    } catch (const std::exception&) {
        // Only this second fetch is guarded; an exception from the main-net fetch above reaches
        // the awaiting caller.
        co_return infos;  // the main-net facts stay
    }
    co_return shopCryptoInfosOf(legs, mainNets, testNets);
}

}  // namespace zk
