/*
 * Reads and writes the stored list that mixes sent crypto payments with mismatch reports. Each
 * read function walks the whole list and keeps the items its own type accepts, as a map by payid
 * without stale entries; writing sorts each map newest first, caps it and joins them into one
 * array. The two kinds are told apart by their keys alone, so the required keys in both fromJson
 * functions must stay distinct.
 */
#include "models/shop/order/shop_crypto_sent_record.h"

#include "models/shop/common/shop_read.h"

#include <QList>

#include <algorithm>

namespace zk {

namespace shop_crypto_sent_detail {

// Integers as stored: a sign and decimal digits or "0x" and hex digits; a
// fraction or anything else reads 0.
qint64 storedMs(const Json& value) { return value.is_number_float() ? 0 : shop_read::integer(value); }

// Newest first by at, at most 50, appended to out.
template <typename T>
void appendNewest(Json& out, const QMap<QString, T>& items) {
    // The map yields its values in payid order and the sort is stable, so entries with equal times
    // always come out in the same order.
    QList<T> sorted = items.values();
    std::stable_sort(sorted.begin(), sorted.end(), [](const T& a, const T& b) { return a.at > b.at; });
    // The cap applies to each call, so a list of both kinds may hold 100 items.
    for (qsizetype n = 0; n < sorted.size() && n < kShopCryptoSentMax; ++n) out.push_back(sorted[n].toJson());
}

// The items of list that read as T and are not older than 7 days; the first of a payid wins.
template <typename T>
QMap<QString, T> readRecent(const Json& list, qint64 nowMs) {
    QMap<QString, T> out;
    for (const Json& item : shop_read::list(list)) {
        std::optional<T> read = T::fromJson(item);
        // An item exactly 7 days old is kept. This test comes before the duplicate test, so a
        // stale item does not block a fresh one with the same payid.
        if (!read || read->at < nowMs - kShopCryptoSentKeepMs) continue;
        if (!out.contains(read->payid)) out.insert(read->payid, *read);
    }
    return out;
}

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
    // Any value other than 8 reads as 6. toJson writes a number, which is compared here in its
    // text form.
    out.st = rd::str(rd::at(value, "st")) == QLatin1String("8") ? 8 : 6;
    // An empty amt is accepted. A stored report has none of m, o, i and tx, so this test also
    // skips it.
    if (out.payid.isEmpty() || out.m.isEmpty() || out.o.isEmpty() || out.i.isEmpty() || out.tx.isEmpty())
        return std::nullopt;
    return out;
}

Json ShopCryptoSent::toJson() const {
    return Json{{"payid", toStd(payid)}, {"m", toStd(m)},   {"o", toStd(o)},  {"i", toStd(i)},
                {"tx", toStd(tx)},       {"at", at},        {"st", st},       {"amt", toStd(amt)}};
}

std::optional<ShopCryptoReport> ShopCryptoReport::fromJson(const Json& value) {
    namespace rd = shop_read;
    // Sent records are written without "report", so they stop here, whereas an empty hash under
    // that key still makes a valid report.
    if (!value.is_object() || !value.contains("report")) return std::nullopt;
    ShopCryptoReport out;
    out.payid = rd::str(rd::at(value, "payid"));
    out.tx = rd::str(rd::at(value, "report"));
    out.at = shop_crypto_sent_detail::storedMs(rd::at(value, "at"));
    if (out.payid.isEmpty()) return std::nullopt;
    return out;
}

Json ShopCryptoReport::toJson() const { return Json{{"payid", toStd(payid)}, {"report", toStd(tx)}, {"at", at}}; }

QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs) {
    return shop_crypto_sent_detail::readRecent<ShopCryptoSent>(list, nowMs);
}

QMap<QString, ShopCryptoReport> shopCryptoReportRead(const Json& list, qint64 nowMs) {
    return shop_crypto_sent_detail::readRecent<ShopCryptoReport>(list, nowMs);
}

// The result holds no reports; storing it over a list that had some would drop them.
Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records) { return shopCryptoSentList(records, {}); }

Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records, const QMap<QString, ShopCryptoReport>& reports) {
    Json out = Json::array();
    // Records and reports are sorted and capped separately, so many reports cannot push out a
    // record.
    shop_crypto_sent_detail::appendNewest(out, records);
    shop_crypto_sent_detail::appendNewest(out, reports);
    return out;
}

}  // namespace zk
