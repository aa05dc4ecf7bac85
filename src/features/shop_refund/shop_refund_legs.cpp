/*
 * Works out, for the payout legs of a refund, the crypto facts a page lacks and the buttons one
 * leg offers. The lookup runs in two passes over the same legs: those the first network list
 * cannot answer are collected and tried against the second. The controls depend on nothing but the
 * refund's action list, the leg and the side that looks at it, so they can be rebuilt without a
 * lookup.
 */
#include "features/shop_refund/shop_refund_legs.h"

namespace zk {

QString shopLegToken(const ShopRefundLeg& leg) {
    // Only the first colon splits, so "a:b:c" gives "b:c".
    const qsizetype at = leg.asset.indexOf(QLatin1Char(':'));
    return at > 0 ? leg.asset.mid(at + 1) : QString();
}

bool shopLegNeedsLookup(const ShopRefundLeg& leg) {
    // Negative decimals count as unknown. A leg with canAddr set asks for a lookup even when its
    // symbol and decimals are there.
    return !leg.cryptoNet().isEmpty() && (leg.symbol.isEmpty() || leg.decimals < 0 || leg.canAddr);
}

QCoro::Task<std::optional<QMap<QString, ShopCryptoInfo>>> shopResolveLegInfos(QList<ShopRefundLeg> legs,
                                                                             ShopCryptoNetsCall nets) {
    bool needed = false;
    for (const ShopRefundLeg& leg : legs) needed = needed || shopLegNeedsLookup(leg);
    if (!needed || !nets) co_return std::nullopt;
    QList<ShopCryptoNet> main;
    try {
        main = co_await nets(QStringLiteral("mainnet"));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    QMap<QString, ShopCryptoInfo> infos;
    // These pointers stay valid across the second co_await because legs is a by-value parameter
    // kept in the coroutine frame. Do not change legs once they are taken.
    QList<const ShopRefundLeg*> left;
    for (const ShopRefundLeg& leg : legs) {
        const QString net = leg.cryptoNet();
        if (std::optional<ShopCryptoInfo> info = ShopCryptoInfo::of(main, net, shopLegToken(leg))) {
            infos.insert(leg.execid, *info);
        } else if (!net.isEmpty()) {
            left.append(&leg);
        }
    }
    if (!left.isEmpty()) {
        try {
            const QList<ShopCryptoNet> test = co_await nets(QStringLiteral("testnet"));
            for (const ShopRefundLeg* leg : left)
                if (std::optional<ShopCryptoInfo> info = ShopCryptoInfo::of(test, leg->cryptoNet(), shopLegToken(*leg), true))
                    infos.insert(leg->execid, *info);
        } catch (const std::exception&) {
            // The main-net answers stand.
        }
    }
    // A leg found on neither network has no entry, so the map can be empty, which differs from
    // nullopt.
    co_return infos;
}

QList<ShopRefundControl> shopLegControls(const ShopRefund& refund, const ShopRefundLeg& leg, bool store) {
    QList<ShopRefundControl> out;
    const auto allows = [&refund](const char* name) { return refund.actions.contains(QLatin1String(name)); };
    if (!store) {
        if (allows("ack") && leg.state == 7)
            out.append({QStringLiteral("ack"), QStringLiteral("shopr_act_ack"), QStringLiteral("shopr_act_ack_") + leg.execid,
                        ShopRefundControl::Kind::filled, leg.execid});
        if (allows("addr") && leg.canAddr)
            out.append({QStringLiteral("addr"),
                        leg.toAddr.isEmpty() ? QStringLiteral("shopr_act_addr") : QStringLiteral("shopr_act_addr_change"),
                        QStringLiteral("shopr_act_addr_") + leg.execid, ShopRefundControl::Kind::filled, leg.execid});
    } else if (allows("proof") && leg.executor == 2 && leg.state == 5) {
        out.append({QStringLiteral("proof"), QStringLiteral("shopmr_act_proof"), QStringLiteral("shopmr_act_proof_") + leg.execid,
                    ShopRefundControl::Kind::filled, leg.execid});
    }
    return out;
}

}  // namespace zk
