/*
 * Reads the server's payment JSON into plain records. The readers nest: a checkout reads its
 * orders, an order its pay rows, a row its claim and a claim its QR details. Malformed ids and
 * chain amounts are replaced by a fallback and small codes are clamped, so one bad field doesn't
 * cost the whole record. ShopCryptoQuote is the exception and yields none when an essential part
 * is unusable. Chain amounts stay digit texts because up to 78 digits don't fit a 64-bit integer.
 */
#include "models/shop/order/shop_pay_records.h"

#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"


#include <algorithm>

namespace zk {

namespace shop_pay_records_detail {

namespace rd = shop_read;

// A text that fails shopIdValid becomes "", so code using these records need only test an id for
// emptiness.
QString id(const Json& value) {
    const QString text = rd::str(value);
    return shopIdValid(text) ? text : QString();
}

// Compares with the ASCII digits directly, as QChar::isDigit would also accept digits of other
// scripts. The limit is on length, not value, and leading zeros count towards it: "007" passes
// with max 3 but not with max 2.
bool allDigits(const QString& text, int max) {
    if (text.isEmpty() || text.size() > max) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Clamps in 64 bits before narrowing; casting first could turn 4294967297 into 1, a valid-looking
// code. Both bounds must fit an int, and lo must not exceed hi.
int clampInt(qint64 v, qint64 lo, qint64 hi) { return int(std::clamp(v, lo, hi)); }

// Integer readings that stand for small codes; far-off values stay far off.
int code(const Json& value) { return clampInt(rd::integer(value), -1'000'000, 1'000'000); }

// The caller picks what a malformed amount reads as: pay rows take "" for unknown, the submit
// result takes "0".
QString chain(const Json& value, const QString& fallback) {
    const QString text = rd::str(value);
    return shopChainDigits(text) ? text : fallback;
}

}  // namespace shop_pay_records_detail

bool shopChainDigits(const QString& text) { return shop_pay_records_detail::allDigits(text, 78); }

ShopPayClaimQr ShopPayClaimQr::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPayClaimQr out;
    out.kind = rd::integer(rd::at(value, "kind"));
    out.label = rd::str(rd::at(value, "label"));
    out.payee = rd::str(rd::at(value, "payee"));
    out.changed = rd::flag(rd::at(value, "changed"));
    out.gone = rd::flag(rd::at(value, "gone"));
    return out;
}

ShopPayClaim ShopPayClaim::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopPayClaim out;
    out.hasShot = rd::flag(rd::at(value, "has_shot"));
    // Held to 0..99: 150 reads 99 and -3 reads 0.
    out.n = d::clampInt(rd::integer(rd::at(value, "n")), 0, 99);
    // A text that is no integer reads 0 and goes with the other values below 1.
    for (const Json& item : rd::list(rd::at(value, "times_ms"))) {
        const qint64 ms = rd::integer(item);
        if (ms >= 1) out.timesMs.append(ms);
    }
    // A value that is no object leaves qr as it was, instead of filling it with a record of blank
    // fields.
    const Json& qr = rd::at(value, "qr");
    if (qr.is_object()) out.qr = ShopPayClaimQr::fromJson(qr);
    return out;
}

ShopPayRow ShopPayRow::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopPayRow out;
    out.received = d::chain(rd::at(value, "received"), {});
    out.need = d::chain(rd::at(value, "need"), {});
    out.symbol = rd::str(rd::at(value, "symbol"));
    const Json& decimals = rd::at(value, "decimals");
    // 0 is a real decimals count, so a value that is no number must not be read as one; the field
    // then keeps its initial value. A number outside 0..30 becomes -1, which shopCryptoQtyText
    // answers with an empty text.
    if (decimals.is_number()) {
        const qint64 v = rd::integer(decimals);
        out.decimals = v >= 0 && v <= 30 ? int(v) : -1;
    }
    out.payTo = rd::str(rd::at(value, "pay_to")).trimmed();
    out.quoteExpireMs = rd::integer(rd::at(value, "quote_expire_ms"));
    const Json& claim = rd::at(value, "claim");
    if (claim.is_object()) out.claim = ShopPayClaim::fromJson(claim);
    out.payid = d::id(rd::at(value, "payid"));
    out.networkid = d::id(rd::at(value, "networkid"));
    const QString token = rd::str(rd::at(value, "tokenid"));
    // A token that is empty, longer than 19 digits or not all digits reads as "0", where the other
    // ids of the row would become "".
    out.tokenid = d::allDigits(token, 19) ? token : QStringLiteral("0");
    out.intentid = d::id(rd::at(value, "intentid"));
    // Kind and, below, state both turn 0 into 1. An unreadable value reads as 0 too, so it can't
    // be told apart from a 0 that was sent; other codes, negative ones included, are kept.
    const int kind = d::code(rd::at(value, "kind"));
    out.kind = kind == 0 ? 1 : kind;
    out.method = d::code(rd::at(value, "method"));
    const int state = d::code(rd::at(value, "state"));
    out.state = state == 0 ? 1 : state;
    out.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    out.confirms = rd::integer(rd::at(value, "confirms"));
    out.confirmNeed = rd::integer(rd::at(value, "confirm_need"));
    out.due = ShopAmount::maybe(rd::at(value, "due"));
    return out;
}

ShopPayOrder ShopPayOrder::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopPayOrder out;
    out.orderid = d::id(rd::at(value, "orderid"));
    out.no = rd::str(rd::at(value, "no"));
    out.merchantid = d::id(rd::at(value, "merchantid"));
    const QString location = d::id(rd::at(value, "locationid"));
    // An unusable location becomes "0", the same default ShopOrderCard starts from, so the field
    // is never empty after reading.
    out.locationid = location.isEmpty() ? QStringLiteral("0") : location;
    out.sub = rd::str(rd::at(value, "sub"));
    out.store = ShopCartStore::fromJson(rd::at(value, "store"));
    out.method = d::code(rd::at(value, "method"));
    out.state = d::code(rd::at(value, "state"));
    out.payState = rd::integer(rd::at(value, "pay_state"));
    out.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    out.payable = ShopAmount::maybe(rd::at(value, "payable"));
    // The rows sit one level down, under "pay", not on the order itself.
    out.rows = rd::listOf<ShopPayRow>(rd::at(rd::map(rd::at(value, "pay")), "rows"), ShopPayRow::fromJson);
    return out;
}

ShopPayCheckout ShopPayCheckout::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopPayCheckout out;
    out.checkoutid = d::id(rd::at(value, "checkoutid"));
    out.state = d::code(rd::at(value, "state"));
    out.ptsState = d::code(rd::at(value, "pts_state"));
    out.expireMs = rd::integer(rd::at(value, "expire_ms"));
    out.ptsTotal = ShopAmount::maybe(rd::at(value, "pts_total"));
    out.orders = rd::listOf<ShopPayOrder>(rd::at(value, "orders"), ShopPayOrder::fromJson);
    return out;
}

// A points total that is present isn't enough: one of zero, or one whose value can't be parsed,
// counts as no points.
bool ShopPayCheckout::hasPoints() const {
    if (!ptsTotal) return false;
    const std::optional<BigInt> v = ptsTotal->value();
    return v && *v > 0;
}

// All or nothing: without an intent id, a pay-to address, a positive amount and decimals within
// 0..30 there is no quote. The expiry is only copied, so a returned quote may already have run out
// and the caller has to compare expireMs itself.
std::optional<ShopCryptoQuote> ShopCryptoQuote::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopCryptoQuote out;
    out.intentid = d::id(rd::at(value, "intentid"));
    out.payTo = rd::str(rd::at(value, "pay_to")).trimmed();
    out.amount = rd::str(rd::at(value, "amount"));
    const qint64 decimals = rd::integer(rd::at(value, "decimals"));
    // With digits only and no leading zero, the amount is a whole number above zero: "1000"
    // passes, "0" and "0100" don't.
    const bool amountOk = shopChainDigits(out.amount) && !out.amount.startsWith(u'0');
    if (out.intentid.isEmpty() || out.payTo.isEmpty() || !amountOk || decimals < 0 || decimals > 30)
        return std::nullopt;
    // The cast loses nothing, since the range was checked on the 64-bit value just above.
    out.decimals = int(decimals);
    out.symbol = rd::str(rd::at(value, "symbol"));
    out.expireMs = rd::integer(rd::at(value, "expire_ms"));
    out.confirmNeed = rd::integer(rd::at(value, "confirm_need"));
    return out;
}

// A quote from fromJson holds checked digits; the zero covers one built in another way whose
// amount doesn't parse.
BigInt ShopCryptoQuote::value() const { return parseBigInt(amount).value_or(BigInt(0)); }

ShopCryptoSubmitRes ShopCryptoSubmitRes::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopCryptoSubmitRes out;
    out.state = d::code(rd::at(value, "state"));
    // Both amounts fall back to "0", so after reading they are digit texts and never empty.
    out.received = d::chain(rd::at(value, "received"), QStringLiteral("0"));
    out.need = d::chain(rd::at(value, "need"), QStringLiteral("0"));
    return out;
}

ShopQrView ShopQrView::fromJson(const Json& value) {
    namespace rd = shop_read;
    namespace d = shop_pay_records_detail;
    ShopQrView out;
    out.kind = rd::integer(rd::at(value, "kind"));
    out.decimals = d::clampInt(rd::integer(rd::at(value, "decimals")), -1'000'000, 1'000'000);
    out.label = rd::str(rd::at(value, "label"));
    out.payee = rd::str(rd::at(value, "payee"));
    out.content = rd::str(rd::at(value, "content"));
    out.currency = rd::str(rd::at(value, "currency"));
    out.amount = rd::strOrEmpty(value, "amount", QStringLiteral("0"));
    out.nameMismatch = rd::flag(rd::at(value, "name_mismatch"));
    return out;
}

// Sets just the currency, amount and decimals, exactly as they were read; the other ShopAmount
// fields keep their defaults.
ShopAmount ShopQrView::money() const {
    ShopAmount out;
    out.fiat = currency;
    out.amount = amount;
    out.decimals = decimals;
    return out;
}

}  // namespace zk
