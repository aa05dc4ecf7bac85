/*
 * Works out how much of an order line can be refunded, chooses the texts for refused proofs and
 * addresses, and blanks picture bytes. Amounts are computed as big integers and returned as text;
 * quantities pass through shopQtyMilli first, so a share is found without floating point.
 */
#include "services/shop_refund/shop_refund_records_stub.h"

#include "core/text/big_int.h"
#include "core/translator.h"

#include <QRegularExpression>

#include <cstring>

namespace zk {

QString ShopRefundOption::limitFor(int reason) const {
    BigInt cap = parseBigInt(maxAmount).value_or(BigInt(0));
    // Reasons 1 and 2 leave out the shipping share: a maximum of 1000 with a share of 200 gives
    // 800, and a share of 1200 is held at 0. Text that does not parse counts as 0.
    if (reason == 1 || reason == 2) cap -= parseBigInt(shipShare).value_or(BigInt(0));
    if (cap < 0) cap = 0;
    return QString::fromStdString(cap.str());
}

// Quantities become thousandths: "2.5" gives 2500 and "0.05" gives 50, since the fraction is
// padded on the right to "050". A sign, a fourth decimal or empty text gives -1.
qint64 shopQtyMilli(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,16})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return -1;
    return m.captured(1).toLongLong() * 1000 + m.captured(2).leftJustified(3, QLatin1Char('0')).toLongLong();
}

QString shopRefundDefaultAmount(const QString& max, const QString& qty, const QString& maxQty) {
    const BigInt m = parseBigInt(max).value_or(BigInt(0));
    const qint64 a = shopQtyMilli(qty);
    const qint64 b = shopQtyMilli(maxQty);
    // Multiplying before dividing keeps the precision, and the rest is dropped: 1000 for 1 of 3
    // gives 333. A full, larger or unreadable quantity, or a maximum that is zero or unreadable,
    // gives the whole amount.
    if (a >= 0 && b > 0 && a < b) return QString::fromStdString(BigInt(m * a / b).str());
    return QString::fromStdString(m.str());
}

QString shopRefundProofBadText(const QString& why) {
    static const QStringList known{QStringLiteral("to"), QStringLiteral("token"), QStringLiteral("amount"),
                                   QStringLiteral("time"), QStringLiteral("used"), QStringLiteral("pending"),
                                   QStringLiteral("addr_replaced"), QStringLiteral("not_found"), QStringLiteral("net")};
    return zk::tr(QStringLiteral("shopmr_proof_bad_") + (known.contains(why) ? why : QStringLiteral("other")));
}

QString shopRefundAddrBadText(const QString& why) {
    static const QStringList known{QStringLiteral("not_mine"), QStringLiteral("network"), QStringLiteral("sign"),
                                   QStringLiteral("missing"), QStringLiteral("expired"), QStringLiteral("limit"),
                                   QStringLiteral("ext_contract")};
    return zk::tr(QStringLiteral("shopr_addr_bad_") + (known.contains(why) ? why : QStringLiteral("other")));
}

// Writes through constData because data() would detach a shared array and blank the new copy,
// leaving the old bytes in place. Other holders of the same buffer see zeros too.
void shopRefundWipeShots(QList<ShopRefundShot>& shots) {
    for (ShopRefundShot& s : shots)
        if (!s.bytes.isEmpty()) std::memset(const_cast<char*>(s.bytes.constData()), 0, size_t(s.bytes.size()));
}

std::optional<ShopAmount> shopRefundUnitOf(const ShopOrderDetail* order) {
    if (!order) return std::nullopt;
    for (const ShopOrderLine& l : order->lines) {
        // The first amount present is chosen. If it names neither currency nor asset, the search
        // moves to the next line, not to this line's other amounts.
        const std::optional<ShopAmount>& a = l.payAmt ? l.payAmt : l.line ? l.line : l.unit;
        if (!a || (a->fiat.isEmpty() && a->asset.isEmpty())) continue;
        // The amount's own value is not copied; the result says just what is counted and with how
        // many decimals.
        ShopAmount unit;
        unit.asset = a->asset;
        unit.fiat = a->fiat;
        unit.decimals = a->decimals;
        return unit;
    }
    return std::nullopt;
}

}  // namespace zk
