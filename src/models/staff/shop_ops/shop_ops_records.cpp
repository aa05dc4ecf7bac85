/*
 * Turns JSON values into plain record structs and works out a few figures and texts from them. A
 * reader named maybe gives none when an id, list or nested record it depends on does not read; one
 * named of or fromJson gives a record for whatever it is handed. The two detail readers first run
 * the reader of their list row and stop when that fails. Amounts kept as text become BigInt only
 * while r and refundCap add them up. No state is shared between calls, so the readers can run in
 * any order.
 */
#include "models/staff/shop_ops/shop_ops_records.h"

#include "core/json.h"
#include "core/text/big_int.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace zk {

namespace shop_ops_records_detail {

using namespace shop_ops_read;

// Entries that are not texts, and empty texts, are skipped instead of failing the whole list, and
// a repeated name is stored once. The type test has to come first, since get<std::string> throws
// on any other type.
QSet<QString> textSet(const Json& value) {
    QSet<QString> out;
    for (const Json& item : list(value)) {
        if (item.is_string() && !item.get<std::string>().empty()) out.insert(text(item));
    }
    return out;
}

// A count of at least 0, cut to an integer; none for anything else.
std::optional<qint64> backlogCount(const Json& value) {
    // Unsigned is tested before integer because is_number_integer is true for unsigned numbers
    // too. Without this branch a count above the qint64 maximum would be read as a signed number
    // and could come out negative; here it is held at the maximum.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v < 0 ? std::nullopt : std::optional<qint64>(v);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!(d >= 0)) return std::nullopt;  // also NaN
        // The literal rounds to 2^63 as a double, one more than qint64 can hold, so every double
        // below it fits and the cast that follows is defined. A count of 12.9 becomes 12, and 1e30
        // becomes the qint64 maximum.
        if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
        return qint64(std::trunc(d));
    }
    return std::nullopt;
}

// Gives 0 for a text that does not parse, so one unreadable amount drops out of a sum and the rest
// still counts.
BigInt countValue(const QString& count) {
    return parseBigInt(count).value_or(BigInt(0));
}

// ShopAmount::maybe can give an amount without an integer value; that case becomes none here, so a
// caller that finds an amount can rely on value() being set.
std::optional<ShopAmount> integerAmount(const Json& value) {
    std::optional<ShopAmount> a = ShopAmount::maybe(value);
    if (a && !a->value()) return std::nullopt;
    return a;
}

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", while 12345 at width 4
// stays "12345".
QString pad(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

}  // namespace shop_ops_records_detail

std::optional<AdminShopOpsHome> AdminShopOpsHome::maybe(const Json& value) {
    namespace d = shop_ops_records_detail;
    using namespace shop_ops_read;
    // An empty list still passes: with no acts the record exists and can() is false for
    // everything, which differs from none, where the answer itself did not read.
    if (!value.is_object() || !at(value, "sections").is_array() || !at(value, "acts").is_array()) return std::nullopt;
    AdminShopOpsHome home;
    home.sections = d::textSet(at(value, "sections"));
    home.acts = d::textSet(at(value, "acts"));
    const Json& backlog = at(value, "backlog");
    // The backlog is optional, and anything but a map leaves it empty. The test is also needed
    // because it.key() throws on an iterator that does not belong to an object.
    if (backlog.is_object()) {
        for (auto it = backlog.begin(); it != backlog.end(); ++it) {
            // An entry without a usable count, such as -3, is left out and not stored as 0, so a
            // lookup can tell the two apart.
            if (const std::optional<qint64> n = d::backlogCount(it.value()))
                home.backlog.insert(toQString(it.key()), *n);
        }
    }
    return home;
}

std::optional<QString> adminShopOpsBacklogText(qint64 count) {
    if (count < 1) return std::nullopt;
    if (count >= 1000) return QStringLiteral("999+");
    return QString::number(count);
}

std::optional<AdminShopOrderItem> AdminShopOrderItem::maybe(const Json& value) {
    using namespace shop_ops_read;
    AdminShopOrderItem o;
    o.merchantid = shopOpsId(at(value, "merchantid"));
    o.orderid = shopOpsId(at(value, "orderid"));
    // Only these two ids decide whether there is a record. The fields below are not tested, so an
    // order with an empty no or buyerSn is still returned.
    if (o.merchantid.isEmpty() || o.orderid.isEmpty()) return std::nullopt;
    o.no = text(at(value, "no"));
    o.storeName = text(at(value, "store_name"));
    o.buyerSn = shopOpsId(at(value, "buyer_sn"));
    o.state = integer(at(value, "state"));
    o.method = integer(at(value, "method"));
    o.offPlatform = flag(at(value, "off_platform"));
    o.currency = shopOpsAsset(at(value, "currency"));
    // Read with shopOpsAmt, not shopOpsCount as the other text amounts are, because this one may
    // carry a sign.
    o.payable = shopOpsAmt(at(value, "payable"));
    o.risk = integer(at(value, "risk"));
    o.createMs = integer(at(value, "create_ms"));
    o.paidMs = integer(at(value, "paid_ms"));
    o.doneMs = integer(at(value, "done_ms"));
    return o;
}

// No id is asked for, so AdminShopOrderDetail keeps one line for each element of its list.
// refundCap later subtracts refunded from payAmt.
AdminShopOrderLine AdminShopOrderLine::of(const Json& value) {
    using namespace shop_ops_read;
    AdminShopOrderLine l;
    l.title = text(at(value, "title"));
    l.spec = text(at(value, "spec"));
    l.qty = shopOpsCount(at(value, "qty"));
    l.refundQty = shopOpsCount(at(value, "refund_qty"));
    l.payAmt = shopOpsCount(at(value, "pay_amt"));
    l.refunded = shopOpsCount(at(value, "refunded"));
    return l;
}

AdminShopOrderPay AdminShopOrderPay::of(const Json& value) {
    using namespace shop_ops_read;
    AdminShopOrderPay p;
    // Stays unset when the amount is not an integer, so an unreadable sum is not mistaken for a
    // due of 0.
    p.due = shop_ops_records_detail::integerAmount(at(value, "due"));
    p.method = integer(at(value, "method"));
    p.offPlatform = flag(at(value, "off_platform"));
    p.state = integer(at(value, "state"));
    p.claimMs = integer(at(value, "claim_ms"));
    p.paidMs = integer(at(value, "paid_ms"));
    p.storeConfirmed = flag(at(value, "store_confirmed"));
    return p;
}

std::optional<AdminShopOrderFund> AdminShopOrderFund::maybe(const Json& value) {
    using namespace shop_ops_read;
    AdminShopOrderFund f;
    f.fundid = shopOpsId(at(value, "fundid"));
    if (f.fundid.isEmpty()) return std::nullopt;
    f.escrow = integer(at(value, "escrow"));
    f.asset = shopOpsAsset(at(value, "asset"));
    f.paid = shopOpsCount(at(value, "paid"));
    f.subsidy = shopOpsCount(at(value, "subsidy"));
    f.fee = shopOpsCount(at(value, "fee"));
    f.refunded = shopOpsCount(at(value, "refunded"));
    f.settled = shopOpsCount(at(value, "settled"));
    f.reserve = shopOpsCount(at(value, "reserve"));
    f.state = integer(at(value, "state"));
    return f;
}

// Each part goes through countValue, so an unreadable one counts as 0. With paid 1000, subsidy 50,
// refunded 200, settled 300, reserve 100 and fee 30 the result is "420"; with only paid 100,
// refunded 80 and fee 30 it is "-10", as nothing holds it at 0.
QString AdminShopOrderFund::r() const {
    using shop_ops_records_detail::countValue;
    const BigInt left = countValue(paid) + countValue(subsidy) - countValue(refunded) - countValue(settled) -
                        countValue(reserve) - countValue(fee);
    return toQString(left.str());
}

// A refund whose id does not read still gives an entry, with refundid empty, so callers must not
// take the id for granted.
AdminShopRefundBrief AdminShopRefundBrief::of(const Json& value) {
    using namespace shop_ops_read;
    AdminShopRefundBrief r;
    r.refundid = shopOpsId(at(value, "refundid"));
    r.kind = integer(at(value, "kind"));
    r.state = integer(at(value, "state"));
    r.amount = shopOpsCount(at(value, "amount"));
    return r;
}

std::optional<AdminShopFundAdjust> AdminShopFundAdjust::maybe(const Json& value) {
    using namespace shop_ops_read;
    AdminShopFundAdjust a;
    a.instid = shopOpsId(at(value, "instid"));
    // Only the instance id is required. fundid and orderid go through the same reader, yet an
    // empty one is accepted.
    if (a.instid.isEmpty()) return std::nullopt;
    a.fundid = shopOpsId(at(value, "fundid"));
    a.orderid = shopOpsId(at(value, "orderid"));
    a.asset = shopOpsAsset(at(value, "asset"));
    a.symbol = text(at(value, "symbol"));
    a.amount = shopOpsCount(at(value, "amount"));
    a.code = text(at(value, "code"));
    const Json& decimals = at(value, "decimals");
    if (decimals.is_number_integer()) {
        const qint64 n = decimals.get<qint64>();
        // The range is checked on the 64-bit number before narrowing: 6 is stored, while
        // 3000000000 does not fit an int and leaves decimals unset, where a bare cast would store
        // a different number.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) a.decimals = int(n);
    }
    a.state = integer(at(value, "state"));
    a.createMs = integer(at(value, "create_ms"));
    a.updateMs = integer(at(value, "update_ms"));
    return a;
}

ShopOpsUnit AdminShopFundAdjust::unit() const {
    // The third argument is true when the asset has no colon, which includes an empty asset.
    // decimals is passed on as it is, possibly unset.
    return ShopOpsUnit::of(asset, decimals, !asset.contains(QLatin1Char(':')), symbol);
}

AdminShopDisputeBrief AdminShopDisputeBrief::of(const Json& value) {
    using namespace shop_ops_read;
    AdminShopDisputeBrief d;
    d.disputeid = shopOpsId(at(value, "disputeid"));
    d.state = integer(at(value, "state"));
    return d;
}

AdminShopInvoiceBrief AdminShopInvoiceBrief::fromJson(const Json& value) {
    using namespace shop_ops_read;
    AdminShopInvoiceBrief b;
    b.state = integer(at(value, "state"));
    b.hasFile = flag(at(value, "has_file"));
    b.masked = flag(at(value, "masked"));
    return b;
}

std::optional<AdminShopOrderDetail> AdminShopOrderDetail::maybe(const Json& value) {
    using namespace shop_ops_read;
    // The nested order is read first and is the only part that can refuse the detail; the lists
    // below may all be empty.
    std::optional<AdminShopOrderItem> order = AdminShopOrderItem::maybe(at(value, "order"));
    if (!order) return std::nullopt;
    AdminShopOrderDetail d;
    d.order = std::move(*order);
    d.addrHint = text(at(value, "addr_hint"));
    d.addrMasked = flag(at(value, "addr_masked"));
    for (const Json& j : list(at(value, "lines"))) d.lines.append(AdminShopOrderLine::of(j));
    for (const Json& j : list(at(value, "pays"))) d.pays.append(AdminShopOrderPay::of(j));
    // Funds without a valid id are dropped, whereas the other lists keep an entry for each
    // element, so positions in funds need not match those in the JSON list.
    for (const Json& j : list(at(value, "funds"))) {
        if (std::optional<AdminShopOrderFund> f = AdminShopOrderFund::maybe(j)) d.funds.append(std::move(*f));
    }
    for (const Json& j : list(at(value, "refunds"))) d.refunds.append(AdminShopRefundBrief::of(j));
    for (const Json& j : list(at(value, "disputes"))) d.disputes.append(AdminShopDisputeBrief::of(j));
    d.invoice = AdminShopInvoiceBrief::fromJson(at(value, "invoice"));
    return d;
}

// Each line is held at 0 before it is added, so a line refunded beyond its payment does not lower
// the cap of the others. With 500 paid and 200 refunded on one line, and 100 paid and 150 refunded
// on another, the cap is "300", not "250".
QString AdminShopOrderDetail::refundCap() const {
    using shop_ops_records_detail::countValue;
    BigInt cap = 0;
    for (const AdminShopOrderLine& line : lines) {
        const BigInt left = countValue(line.payAmt) - countValue(line.refunded);
        if (left > 0) cap += left;
    }
    return toQString(cap.str());
}

std::optional<AdminShopQrPending> AdminShopQrPending::maybe(const Json& value) {
    using namespace shop_ops_read;
    AdminShopQrPending q;
    q.merchantid = shopOpsId(at(value, "merchantid"));
    q.payid = shopOpsId(at(value, "payid"));
    if (q.merchantid.isEmpty() || q.payid.isEmpty()) return std::nullopt;
    q.orderid = shopOpsId(at(value, "orderid"));
    q.no = text(at(value, "no"));
    q.storeName = text(at(value, "store_name"));
    q.currency = shopOpsAsset(at(value, "currency"));
    q.state = integer(at(value, "state"));
    q.result = integer(at(value, "result"));
    // Only whether someone is assigned is kept. An assignee that is not a valid id counts as
    // nobody.
    q.assigned = !shopOpsId(at(value, "assignee")).isEmpty();
    q.dueMs = integer(at(value, "due_ms"));
    q.createMs = integer(at(value, "create_ms"));
    q.due = shop_ops_records_detail::integerAmount(at(value, "due"));
    return q;
}

std::optional<AdminShopQrDetail> AdminShopQrDetail::maybe(const Json& value) {
    using namespace shop_ops_read;
    if (!value.is_object()) return std::nullopt;
    // The row's fields and the detail's lie at the same level of one map, so the whole value is
    // passed on. The row's state comes from "state" and is distinct from order_state and
    // pay_state, read below.
    std::optional<AdminShopQrPending> row = AdminShopQrPending::maybe(value);
    if (!row) return std::nullopt;
    AdminShopQrDetail d;
    d.row = std::move(*row);
    d.payable = shopOpsCount(at(value, "payable"));
    d.ref = text(at(value, "ref"));
    d.shot = text(at(value, "shot"));
    d.orderState = integer(at(value, "order_state"));
    d.method = integer(at(value, "method"));
    d.payState = integer(at(value, "pay_state"));
    d.claimMs = integer(at(value, "claim_ms"));
    d.claimN = pos(at(value, "claim_n"));
    d.denyN = pos(at(value, "deny_n"));
    d.storeConfirmed = flag(at(value, "store_confirmed"));
    d.hasRef = flag(at(value, "has_ref"));
    d.hasShot = flag(at(value, "has_shot"));
    return d;
}

// The flags say what was given, the texts what is revealed. With hasRef and hasShot both set, a
// filled ref and an empty shot give false; with neither flag set the answer is false too, whatever
// the texts hold.
bool AdminShopQrDetail::proofComplete() const {
    return (hasRef || hasShot) && (!hasRef || !ref.isEmpty()) && (!hasShot || !shot.isEmpty());
}

std::optional<AdminShopRiskCase> AdminShopRiskCase::maybe(const Json& value) {
    using namespace shop_ops_read;
    AdminShopRiskCase c;
    c.caseid = shopOpsId(at(value, "caseid"));
    // The case id alone is required; subject and handlerSn may be empty in a returned case.
    if (c.caseid.isEmpty()) return std::nullopt;
    c.subjectKind = integer(at(value, "subject_kind"));
    c.subject = shopOpsId(at(value, "subject"));
    c.storeName = text(at(value, "store_name"));
    c.kind = integer(at(value, "kind"));
    // Kept as JSON and not as typed fields, so code that shows the detail has to check the type of
    // each value it takes out.
    c.detail = map(at(value, "detail"));
    c.state = integer(at(value, "state"));
    c.handlerSn = shopOpsId(at(value, "handler_sn"));
    c.note = text(at(value, "note"));
    c.createMs = integer(at(value, "create_ms"));
    return c;
}

// There is no failure result. plain() looks at title, taxNo and email, so callers use it to learn
// whether those texts came with the answer.
AdminShopInvoiceView AdminShopInvoiceView::fromJson(const Json& value) {
    using namespace shop_ops_read;
    AdminShopInvoiceView v;
    v.state = integer(at(value, "state"));
    v.title = text(at(value, "title"));
    v.taxNo = text(at(value, "tax_no"));
    v.email = text(at(value, "email"));
    v.masked = flag(at(value, "masked"));
    v.hasFile = flag(at(value, "has_file"));
    v.reasonCode = integer(at(value, "reason_code"));
    v.storeNote = text(at(value, "store_note"));
    v.doneMs = integer(at(value, "done_ms"));
    return v;
}

AdminShopQrHist AdminShopQrHist::of(const Json& value) {
    using namespace shop_ops_read;
    AdminShopQrHist h;
    h.action = integer(at(value, "action"));
    h.createMs = integer(at(value, "create_ms"));
    h.pmid = shopOpsId(at(value, "pmid"));
    h.actorSn = shopOpsId(at(value, "actor_sn"));
    h.remark = text(at(value, "remark"));
    return h;
}

// Looks at the start of the bytes only: a single byte before the marker gives false, and the rest
// of the file is not examined.
bool adminShopIsPdf(const QByteArray& bytes) {
    return bytes.size() >= 5 && bytes.startsWith("%PDF-");
}

// An id that adminShopIdOk refuses never gets into the name. For a refused id, ms 0 and UTC the
// result is "shop-invoice-0-19700101-000000.pdf". Date and time are taken from one QDateTime, so
// both follow the same zone.
QString adminShopInvoiceFileName(const QString& orderid, qint64 ms, const QTimeZone& zone) {
    using shop_ops_records_detail::pad;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("shop-invoice-") + (adminShopIdOk(orderid) ? orderid : QStringLiteral("0")) +
           QLatin1Char('-') + pad(d.year(), 4) + pad(d.month(), 2) + pad(d.day(), 2) + QLatin1Char('-') +
           pad(t.hour(), 2) + pad(t.minute(), 2) + pad(t.second(), 2) + QStringLiteral(".pdf");
}

}  // namespace zk
