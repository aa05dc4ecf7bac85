#include "models/shop/refund/shop_dispute.h"

#include "core/json.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace rd = shop_read;
namespace rr = shop_refund_read;

namespace shop_dispute_detail {

QString serial(const Json& value) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    const QString text = rd::str(value);
    return re.match(text).hasMatch() ? text : QString();
}

// The statement and messages of an evidence item: a chat item carries a JSON
// object of both; anything that does not decode stays the raw text.
void readStatement(ShopDisputeEv& ev, const QString& raw) {
    ev.text = raw;
    if (ev.kind != ShopDisputeEv::kChat || !raw.startsWith(QLatin1Char('{'))) return;
    const std::optional<Json> doc = parseJson(raw.toUtf8());
    if (!doc || !doc->is_object()) return;
    ev.text = rd::str(rd::at(*doc, "text"));
    ev.msgs = rd::listOf<ShopImMsg>(rd::at(*doc, "msgs"), ShopImMsg::fromJson);
}

}  // namespace shop_dispute_detail

namespace dsd = shop_dispute_detail;

std::optional<ShopVerdict> ShopVerdict::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ShopVerdict v;
    v.result = rd::str(rd::at(value, "result"));
    v.refundAmount = rr::optAmt(rd::at(value, "refund_amount"));
    v.liable = rd::str(rd::at(value, "liable"));
    v.note = rd::str(rd::at(value, "note"));
    v.penaltyCode = saturatedInt(rd::integer(rd::at(value, "penalty_code")));
    v.at = rd::integer(rd::at(value, "at"));
    return v;
}

ShopDisputeEv ShopDisputeEv::fromJson(const Json& value) {
    ShopDisputeEv ev;
    ev.evid = rr::id(rd::at(value, "evid"));
    ev.party = saturatedInt(rd::integer(rd::at(value, "party")));
    ev.round = saturatedInt(rd::integer(rd::at(value, "round")));
    ev.kind = saturatedInt(rd::integer(rd::at(value, "kind")));
    ev.createMs = rd::integer(rd::at(value, "create_ms"));
    ev.files = rr::strs(rd::at(value, "files"));
    dsd::readStatement(ev, rd::str(rd::at(value, "text")));
    return ev;
}

std::optional<ShopDispute> ShopDispute::fromJson(const Json& value) {
    ShopDispute d;
    d.disputeid = rr::id(rd::at(value, "disputeid"));
    if (d.disputeid.isEmpty()) return std::nullopt;
    d.merchantid = rr::id(rd::at(value, "merchantid"));
    d.orderid = rr::id(rd::at(value, "orderid"));
    d.refundid = rr::id(rd::at(value, "refundid"));
    d.reviewInst = rr::id(rd::at(value, "review_inst"));
    d.currency = rd::str(rd::at(value, "currency"));
    d.refundCap = rr::optAmt(rd::at(value, "refund_cap"));
    d.buyerSn = dsd::serial(rd::at(value, "buyer_sn"));
    d.storeName = rd::str(rd::at(value, "store_name"));
    d.kind = saturatedInt(rd::integer(rd::at(value, "kind")));
    d.state = saturatedInt(rd::integer(rd::at(value, "state")));
    d.deadlineMs = rd::integer(rd::at(value, "deadline_ms"));
    d.reviewState = rd::integer(rd::at(value, "review_state"));
    d.roundsMax = rd::integer(rd::at(value, "rounds_max"));
    d.verdict = ShopVerdict::maybe(rd::at(value, "verdict"));
    if (const Json& rounds = rd::at(value, "rounds"); rounds.is_object())
        for (const auto& [party, n] : rounds.items()) d.rounds.insert(toQString(party), rd::integer(n));
    for (const Json& item : rd::list(rd::at(value, "evidence"))) {
        ShopDisputeEv ev = ShopDisputeEv::fromJson(item);
        if (!ev.evid.isEmpty()) d.evidence.append(std::move(ev));
    }
    d.actions = rr::strs(rd::at(value, "actions"));
    if (const Json& refund = rd::at(value, "refund"); !refund.is_null()) d.refund = ShopRefund::fromJson(refund);
    return d;
}

qint64 ShopDispute::leftOf(const QString& party) const {
    if (roundsMax < 1) return -1;
    // roundsOf may be any 64-bit value: compare before subtracting.
    const qint64 used = roundsOf(party);
    if (used >= roundsMax) return 0;
    if (used <= 0) return roundsMax;
    return roundsMax - used;
}

ShopDisputeQueueItem ShopDisputeQueueItem::fromJson(const Json& value) {
    ShopDisputeQueueItem q;
    q.disputeid = rr::id(rd::at(value, "disputeid"));
    q.merchantid = rr::id(rd::at(value, "merchantid"));
    q.assignee = rr::id(rd::at(value, "assignee"));
    q.state = saturatedInt(rd::integer(rd::at(value, "state")));
    q.dueMs = rd::integer(rd::at(value, "due_ms"));
    return q;
}

ShopPenalty ShopPenalty::fromJson(const Json& value) {
    ShopPenalty p;
    p.kind = saturatedInt(rd::integer(rd::at(value, "kind")));
    p.endMs = rd::integer(rd::at(value, "end_ms"));
    p.penaltyid = rr::id(rd::at(value, "penaltyid"));
    return p;
}

ShopCreditLog ShopCreditLog::fromJson(const Json& value) {
    ShopCreditLog l;
    l.delta = rd::integer(rd::at(value, "delta"));
    l.code = saturatedInt(rd::integer(rd::at(value, "code")));
    l.createMs = rd::integer(rd::at(value, "create_ms"));
    return l;
}

ShopCredit ShopCredit::fromJson(const Json& value) {
    ShopCredit c;
    c.score = rd::integer(rd::at(value, "score"));
    c.tier = rd::integer(rd::at(value, "tier"));
    c.penalties = rd::listOf<ShopPenalty>(rd::at(value, "penalties"), ShopPenalty::fromJson);
    c.log = rd::listOf<ShopCreditLog>(rd::at(value, "log"), ShopCreditLog::fromJson);
    return c;
}

}  // namespace zk
