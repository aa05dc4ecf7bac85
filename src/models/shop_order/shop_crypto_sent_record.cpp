/*
 * Converts sent crypto payments between their stored JSON list and a map keyed by payid.
 * shopCryptoSentRead drops broken and expired records; shopCryptoSentList sorts and caps what is
 * written back. Neither stores anything itself, so the caller loads and saves the list.
 */
#include "models/shop_order/shop_crypto_sent_record.h"

#include "models/shop/shop_read.h"

#include <QList>

#include <algorithm>

namespace zk {

namespace shop_crypto_sent_detail {

// Integers as stored: a sign and decimal digits or "0x" and hex digits; a
// fraction or anything else reads 0.
qint64 storedMs(const Json& value) { return value.is_number_float() ? 0 : shop_read::integer(value); }

}  // namespace shop_crypto_sent_detail

std::optional<ShopCryptoSent> ShopCryptoSent::fromJson(const Json& value) {
    namespace rd = shop_read;
    if (!value.is_object()) return std::nullopt;
    ShopCryptoSent out;
    out.payid = rd::str(rd::at(value, "payid"));
    out.m = rd::str(rd::at(value, "m"));
    out.o = rd::str(rd::at(value, "o"));
    out.i = rd::str(rd::at(value, "i"));
    out.tx = rd::str(rd::at(value, "tx"));
    out.amt = rd::str(rd::at(value, "amt"));
    out.at = shop_crypto_sent_detail::storedMs(rd::at(value, "at"));
    // Any value other than 8 falls back to 6, so st holds one of these two after reading.
    out.st = rd::str(rd::at(value, "st")) == QLatin1String("8") ? 8 : 6;
    // The ids and the hash are required; a missing amt or at does not reject the record here.
    if (out.payid.isEmpty() || out.m.isEmpty() || out.o.isEmpty() || out.i.isEmpty() || out.tx.isEmpty())
        return std::nullopt;
    return out;
}

Json ShopCryptoSent::toJson() const {
    return Json{{"payid", toStd(payid)}, {"m", toStd(m)},   {"o", toStd(o)},  {"i", toStd(i)},
                {"tx", toStd(tx)},       {"at", at},        {"st", st},       {"amt", toStd(amt)}};
}

QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs) {
    QMap<QString, ShopCryptoSent> out;
    for (const Json& item : shop_read::list(list)) {
        std::optional<ShopCryptoSent> sent = ShopCryptoSent::fromJson(item);
        // The limit itself is kept: with nowMs 700,000,000 the cutoff is 95,200,000, so a record
        // at 95,200,000 stays and one at 95,199,999 goes.
        if (!sent || sent->at < nowMs - kShopCryptoSentKeepMs) continue;
        // The first record of a payid wins, which is the newest one in a list written by
        // shopCryptoSentList.
        if (!out.contains(sent->payid)) out.insert(sent->payid, *sent);
    }
    return out;
}

Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records) {
    QList<ShopCryptoSent> sorted = records.values();
    // The map yields its values in payid order, so they must be sorted by time before the cap, or
    // the cut could drop recent records.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ShopCryptoSent& a, const ShopCryptoSent& b) { return a.at > b.at; });
    Json out = Json::array();
    for (qsizetype n = 0; n < sorted.size() && n < kShopCryptoSentMax; ++n) out.push_back(sorted[n].toJson());
    return out;
}

}  // namespace zk
