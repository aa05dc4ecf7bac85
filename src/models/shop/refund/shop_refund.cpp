#include "models/shop/refund/shop_refund.h"

#include "core/json.h"
#include "core/text/shop_money.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_refund_read {

QString id(const Json& value) { return shop_order_read::id(value); }

QString amt(const Json& value) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,40}")));
    const QString text = rd::str(value);
    return re.match(text).hasMatch() ? text : QStringLiteral("0");
}

QString optAmt(const Json& value) {
    return rd::str(value).isEmpty() ? QString() : amt(value);
}

QString qty(const Json& value) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,16}(\\.[0-9]{1,3})?")));
    const QString text = rd::str(value);
    return re.match(text).hasMatch() ? text : QStringLiteral("0");
}

QList<qint64> ints(const Json& value) { return rd::intList(value); }

QStringList strs(const Json& value) {
    QStringList out;
    for (const Json& item : rd::list(value)) {
        if (item.is_null()) continue;
        QString text = rd::str(item);
        if (!text.isEmpty()) out.append(std::move(text));
    }
    return out;
}

QString key(const Json& value) {
    const QString text = rd::str(value);
    if (text.isEmpty() || text.size() > 512) return {};
    for (QChar c : text)
        if (c.isSpace()) return {};
    return text;
}

}  // namespace shop_refund_read

namespace shop_refund_detail {

namespace rr = shop_refund_read;

QList<int> kept(const QList<qint64>& values, int low, int high) {
    QList<int> out;
    for (qint64 v : values)
        if (v >= low && v <= high) out.append(int(v));
    return out;
}

QString joinSet(const QStringList& parts) {
    QStringList set;
    for (const QString& p : parts)
        if (!p.isEmpty()) set.append(p);
    return set.join(QLatin1Char(' '));
}

std::optional<qint64> decimalKey(const std::string& key) {
    bool ok = false;
    const qint64 n = toQString(key).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace shop_refund_detail

namespace rr = shop_refund_read;
namespace rfd = shop_refund_detail;

ShopRefundLineAmt ShopRefundLineAmt::fromJson(const Json& value) {
    ShopRefundLineAmt l;
    l.lineid = rr::id(rd::at(value, "lineid"));
    l.qty = rr::qty(rd::at(value, "qty"));
    l.amount = rr::amt(rd::at(value, "amount"));
    return l;
}

Json ShopRefundLineAmt::toJson() const {
    return Json{{"lineid", toStd(lineid)}, {"qty", toStd(qty)}, {"amount", toStd(amount)}};
}

std::optional<ShopRefundAddrHist> ShopRefundAddrHist::maybe(const Json& value) {
    ShopRefundAddrHist h;
    h.address = rd::str(rd::at(value, "address")).trimmed();
    if (h.address.isEmpty() || h.address.size() > 128) return std::nullopt;
    h.atMs = rd::integer(rd::at(value, "at_ms"));
    h.replacedMs = rd::integer(rd::at(value, "replaced_ms"));
    return h;
}

ShopRefundLeg ShopRefundLeg::fromJson(const Json& value) {
    ShopRefundLeg g;
    g.execid = rr::id(rd::at(value, "execid"));
    g.asset = rd::str(rd::at(value, "asset"));
    g.units = rr::amt(rd::at(value, "units"));
    g.debt = rr::amt(rd::at(value, "debt"));
    g.toAddr = rd::str(rd::at(value, "to_addr"));
    g.txhash = rd::str(rd::at(value, "txhash"));
    g.executor = saturatedInt(rd::integer(rd::at(value, "executor")));
    g.state = saturatedInt(rd::integer(rd::at(value, "state")));
    g.confirms = rd::integer(rd::at(value, "confirms"));
    g.need = rd::integer(rd::at(value, "need"));
    g.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    g.verify = rd::flag(rd::at(value, "verify"));
    g.hasRef = rd::flag(rd::at(value, "has_ref"));
    g.symbol = rd::str(rd::at(value, "symbol"));
    g.networkid = rr::id(rd::at(value, "networkid"));
    g.decimals = int(std::clamp<qint64>(rd::intOr(value, "decimals", -1), -1, 1 << 16));
    for (const Json& item : rd::list(rd::at(value, "addr_history")))
        if (auto h = ShopRefundAddrHist::maybe(item)) g.addrHistory.append(*h);
    g.proofTo = rd::str(rd::at(value, "proof_to"));
    g.canAddr = rd::flag(rd::at(value, "can_addr"));
    g.file = rr::key(rd::at(value, "file"));
    return g;
}

QString ShopRefundLeg::cryptoNet() const {
    if (!networkid.isEmpty()) return networkid;
    const qsizetype colon = asset.indexOf(QLatin1Char(':'));
    return colon > 0 ? asset.left(colon) : QString();
}

QString ShopRefundLeg::tokenId() const {
    const qsizetype colon = asset.indexOf(QLatin1Char(':'));
    return colon > 0 ? asset.mid(colon + 1) : QString();
}

bool ShopRefundLeg::hasDebt() const {
    const std::optional<BigInt> v = parseBigInt(debt);
    return v && *v > 0;
}

QList<ShopRefundAddrHist> ShopRefundLeg::oldAddrs() const {
    QList<ShopRefundAddrHist> out;
    for (const ShopRefundAddrHist& h : addrHistory)
        if (h.replacedMs > 0 && h.address != toAddr) out.append(h);
    return out;
}

std::optional<ShopReturnAddr> ShopReturnAddr::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ShopReturnAddr a;
    a.name = rd::str(rd::at(value, "name"));
    a.phone = rd::str(rd::at(value, "phone"));
    a.country = rd::str(rd::at(value, "country"));
    a.region = rd::str(rd::at(value, "region"));
    a.detail = rd::str(rd::at(value, "detail"));
    a.postcode = rd::str(rd::at(value, "postcode"));
    a.phoneCc = rd::str(rd::at(value, "phone_cc"));
    if (a.name.isEmpty() && a.phone.isEmpty() && a.detail.isEmpty()) return std::nullopt;
    return a;
}

Json ShopReturnAddr::toJson() const {
    Json out{{"name", toStd(name)}, {"phone", toStd(phone)}};
    if (!phoneCc.isEmpty()) out["phone_cc"] = toStd(phoneCc);
    out["country"] = toStd(country);
    out["region"] = toStd(region);
    out["detail"] = toStd(detail);
    out["postcode"] = toStd(postcode);
    return out;
}

QString ShopReturnAddr::place() const { return rfd::joinSet({country, region, detail, postcode}); }

QString ShopReturnAddr::phoneText() const {
    QString cc = phoneCc.trimmed();
    if (cc.startsWith(QLatin1Char('+'))) cc.remove(0, 1);
    cc = cc.trimmed();
    const QString number = phone.trimmed();
    if (!cc.isEmpty() && !number.isEmpty()) return QLatin1Char('+') + cc + QLatin1Char(' ') + number;
    return number;
}

QString ShopReturnAddr::copyText() const { return rfd::joinSet({name, phoneText(), place()}); }

std::optional<ShopRefund> ShopRefund::fromJson(const Json& value, qint64 recvMs) {
    ShopRefund r;
    r.refundid = rr::id(rd::at(value, "refundid"));
    if (r.refundid.isEmpty()) return std::nullopt;
    r.orderid = rr::id(rd::at(value, "orderid"));
    r.merchantid = rr::id(rd::at(value, "merchantid"));
    r.amount = rr::amt(rd::at(value, "amount"));
    r.note = rd::str(rd::at(value, "note"));
    r.storeNote = rd::str(rd::at(value, "store_note"));
    r.disputeid = rr::id(rd::at(value, "disputeid"));
    r.kind = saturatedInt(rd::integer(rd::at(value, "kind")));
    r.reason = saturatedInt(rd::integer(rd::at(value, "reason")));
    r.state = saturatedInt(rd::integer(rd::at(value, "state")));
    r.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    r.createMs = rd::integer(rd::at(value, "create_ms"));
    for (const Json& item : rd::list(rd::at(value, "lines"))) {
        ShopRefundLineAmt line = ShopRefundLineAmt::fromJson(item);
        if (!line.lineid.isEmpty()) r.lines.append(std::move(line));
    }
    r.proofs = rr::strs(rd::at(value, "proofs"));
    r.actions = rr::strs(rd::at(value, "actions"));
    for (const Json& item : rd::list(rd::at(value, "legs"))) {
        ShopRefundLeg leg = ShopRefundLeg::fromJson(item);
        if (!leg.execid.isEmpty()) r.legs.append(std::move(leg));
    }
    r.returnAddr = ShopReturnAddr::maybe(rd::at(value, "return_addr"));
    r.currency = rd::str(rd::at(value, "currency"));
    r.clockOffset = shopRefundClockOffset(rd::integer(rd::at(value, "now_ms")), recvMs);
    return r;
}

ShopRefundOption ShopRefundOption::fromJson(const Json& value) {
    ShopRefundOption o;
    o.lineid = rr::id(rd::at(value, "lineid"));
    o.maxAmount = rr::amt(rd::at(value, "max_amount"));
    o.maxQty = rr::qty(rd::at(value, "max_qty"));
    o.shipShare = rr::amt(rd::at(value, "ship_share"));
    o.kinds = rfd::kept(rr::ints(rd::at(value, "kinds")), 1, 4);
    o.reasons = rfd::kept(rr::ints(rd::at(value, "reasons")), 1, 9);
    o.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    o.leftN = rd::integer(rd::at(value, "left_n"));
    o.busy = rd::flag(rd::at(value, "busy"));
    o.needProof = rd::flag(rd::at(value, "need_proof"));
    const Json& perKind = rd::at(value, "kind_reasons");
    if (perKind.is_object())
        for (const auto& [k, reasons] : perKind.items())
            if (const std::optional<qint64> kind = rfd::decimalKey(k); kind && *kind >= INT_MIN && *kind <= INT_MAX)
                o.kindReasons.insert(int(*kind), rfd::kept(rr::ints(reasons), 1, 9));
    return o;
}

BigInt ShopRefundOption::limitFor(int reason) const {
    const BigInt max = parseBigInt(maxAmount).value_or(0);
    if (reason != 1 && reason != 2) return max;
    const BigInt left = max - parseBigInt(shipShare).value_or(0);
    return left > 0 ? left : BigInt(0);
}

QList<int> ShopRefundOption::reasonsFor(int kind) const {
    const auto it = kindReasons.constFind(kind);
    return it != kindReasons.cend() ? *it : reasons;
}

ShopRefundOptions ShopRefundOptions::fromJson(const Json& value) {
    ShopRefundOptions out;
    const Json& items = value.is_array() ? value : rd::at(value, "lines");
    bool anyNeeds = false;
    for (const Json& item : rd::list(items)) {
        ShopRefundOption o = ShopRefundOption::fromJson(item);
        if (o.lineid.isEmpty()) continue;
        anyNeeds = anyNeeds || o.needProof;
        out.lines.append(std::move(o));
    }
    out.needProof = anyNeeds || rd::flag(rd::at(value, "need_proof"));
    return out;
}

ShopRefundPage ShopRefundPage::fromJson(const Json& value, qint64 recvMs) {
    ShopRefundPage p;
    for (const Json& item : rd::list(rd::at(value, "items")))
        if (auto r = ShopRefund::fromJson(item, recvMs)) p.items.append(std::move(*r));
    p.cursor = rr::id(rd::at(value, "cursor"));
    return p;
}

BigInt shopQtyMilli(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,16})(?:\\.([0-9]{1,3}))?")));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return BigInt(-1);
    const BigInt whole = parseBigInt(m.captured(1)).value_or(0);
    const BigInt part = parseBigInt(m.captured(2).leftJustified(3, QLatin1Char('0'))).value_or(0);
    return whole * 1000 + part;
}

QString shopRefundDefaultAmount(const BigInt& max, const QString& qty, const QString& maxQty) {
    const BigInt a = shopQtyMilli(qty);
    const BigInt b = shopQtyMilli(maxQty);
    const BigInt out = a >= 0 && b > 0 && a < b ? BigInt(max * a / b) : max;
    return toQString(out.str());
}

qint64 shopRefundClockOffset(qint64 serverNowMs, qint64 recvMs) {
    constexpr qint64 kDay = 86400000;
    if (serverNowMs <= 0 || recvMs <= 0) return 0;
    const qint64 diff = serverNowMs - recvMs;  // both positive: no overflow
    return diff >= -kDay && diff <= kDay ? diff : 0;
}

QStringList shopRefundIdsOf(const QList<ShopOrderStep>& steps) {
    QStringList out;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        const QString id = rr::id(rd::at(it->args, "refundid"));
        if (!id.isEmpty() && !out.contains(id)) out.append(id);
    }
    return out;
}

std::optional<ShopAmount> shopAmountWith(const std::optional<ShopAmount>& unit, const QString& minor) {
    if (!unit) return std::nullopt;
    ShopAmount a = *unit;
    a.amount = rr::amt(Json(toStd(minor)));
    return a;
}

std::optional<QString> shopMinorParse(const QString& text, int decimals) {
    return ShopMoney::parse(text, QString(), std::max(0, decimals));
}

}  // namespace zk
