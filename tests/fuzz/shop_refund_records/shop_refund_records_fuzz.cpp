// The after-sale readers of server replies: a refund with its lines and legs,
// a page of them, an order's refund options, a dispute with its evidence and
// verdict, a queue row and a merchant's credit. Whatever arrives reads without
// failing, ids are valid ids or empty, amounts and quantities keep their
// patterns, the clock offset stays within a day, and every code's key is one
// of the known forms.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/shop/refund/shop_refund.h"
#include "models/shop/refund/shop_refund_text.h"

#include <QRegularExpression>

namespace {

// Applies one set of refund rules wherever a refund turns up: read alone, as a page item or inside
// a dispute. The entry point reads the whole value and then what lies under "value" with each
// reader, and passes the refunds it gets to checkRefund. The small helpers fix the text forms:
// idOk lets an empty id through, so an id that must be present is tested with shopCartIdOk
// directly.
bool idOk(const QString& id) { return id.isEmpty() || zk::shopCartIdOk(id); }

// One to 40 digits with no sign or point: "0" passes, the empty text fails, so an amount that may
// be absent is tested for emptiness first.
bool amtOk(const QString& amt) {
    static const QRegularExpression re(QStringLiteral("^\\d{1,40}$"));
    return re.match(amt).hasMatch();
}

// The pattern alone is not enough: 9999999999999999 matches, but in thousandths it is about 1e19,
// beyond a signed 64-bit integer. The second test asks that the quantity also converts to a value
// that is not negative.
bool qtyOk(const QString& qty) {
    static const QRegularExpression re(QStringLiteral("^\\d{1,16}(\\.\\d{1,3})?$"));
    return re.match(qty).hasMatch() && zk::shopQtyMilli(qty) >= 0;
}

// The refund's own id is required, while the order, merchant and dispute ids may be empty.
void checkRefund(const zk::ShopRefund& r) {
    using namespace zk;
    ZK_FUZZ_CHECK(shopCartIdOk(r.refundid));
    ZK_FUZZ_CHECK(idOk(r.orderid) && idOk(r.merchantid) && idOk(r.disputeid));
    ZK_FUZZ_CHECK(amtOk(r.amount));
    // 86400000 is 24 * 60 * 60 * 1000, one day in milliseconds, allowed in either direction.
    ZK_FUZZ_CHECK(r.clockOffset >= -86400000 && r.clockOffset <= 86400000);
    for (const ShopRefundLineAmt& l : r.lines) ZK_FUZZ_CHECK(shopCartIdOk(l.lineid) && qtyOk(l.qty) && amtOk(l.amount));
    for (const QString& s : r.proofs + r.actions) ZK_FUZZ_CHECK(!s.isEmpty());
    for (const ShopRefundLeg& g : r.legs) {
        // Decimals may be -1 but nothing lower, so code that scales by them has to handle that
        // value.
        ZK_FUZZ_CHECK(shopCartIdOk(g.execid) && amtOk(g.units) && amtOk(g.debt) && g.decimals >= -1);
        ZK_FUZZ_CHECK(g.file.size() <= 512);
        // The history must leave out the address in use now, along with entries lacking an address
        // or a replacement time.
        for (const ShopRefundAddrHist& h : g.oldAddrs())
            ZK_FUZZ_CHECK(!h.address.isEmpty() && h.address.size() <= 128 && h.replacedMs > 0 && h.address != g.toAddr);
        g.hasDebt();
        g.cryptoNet();
        ZK_FUZZ_CHECK(shopRefundLegKey(g.state).startsWith(QLatin1String("shopr_")));
    }
    if (r.returnAddr) {
        ZK_FUZZ_CHECK(!r.returnAddr->copyText().startsWith(QLatin1Char(' ')));
        // The address must survive being written and read; both sides are optionals, so a failed
        // second read shows up as a difference.
        ZK_FUZZ_CHECK(ShopReturnAddr::maybe(r.returnAddr->toJson()) == r.returnAddr);
    }
    ZK_FUZZ_CHECK(shopRefundStateKey(r.state).startsWith(QLatin1String("shopr_state_")));
    // Key and deadline must agree both ways: below 1 there is no key, from 1 up there is one in
    // any state.
    ZK_FUZZ_CHECK(shopRefundDeadlineKey(r.state, r.deadlineMs, true).isEmpty() == (r.deadlineMs < 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const Json& value = *parsed;
    const Json& inner = value.is_object() && value.contains("value") ? value["value"] : value;
    for (const Json* v : {&value, &inner}) {
        // A constant is passed instead of the real time, so the same bytes give the same result on
        // each run.
        if (const std::optional<ShopRefund> r = ShopRefund::fromJson(*v, 1760000000000)) checkRefund(*r);
        const ShopRefundPage page = ShopRefundPage::fromJson(*v, 1);
        for (const ShopRefund& r : page.items) checkRefund(r);
        ZK_FUZZ_CHECK(idOk(page.cursor));

        const ShopRefundOptions options = ShopRefundOptions::fromJson(*v);
        for (const ShopRefundOption& o : options.lines) {
            ZK_FUZZ_CHECK(shopCartIdOk(o.lineid) && amtOk(o.maxAmount) && amtOk(o.shipShare) && qtyOk(o.maxQty));
            for (int k : o.kinds) ZK_FUZZ_CHECK(k >= 1 && k <= 4);
            // Runs from 0 to 10, one step beyond each end of the 1 to 9 that reasonsFor may
            // return, so unknown reasons are tried as well.
            for (int reason = 0; reason <= 10; ++reason) {
                ZK_FUZZ_CHECK(o.limitFor(reason) >= 0);
                for (int r : o.reasonsFor(reason)) ZK_FUZZ_CHECK(r >= 1 && r <= 9);
            }
            // maxQty may be "0" or less than the "1" asked for, and the default must still come
            // out as plain digits.
            ZK_FUZZ_CHECK(amtOk(shopRefundDefaultAmount(o.limitFor(3), QStringLiteral("1"), o.maxQty)));
        }

        if (const std::optional<ShopDispute> d = ShopDispute::fromJson(*v)) {
            ZK_FUZZ_CHECK(shopCartIdOk(d->disputeid) && idOk(d->refundid) && idOk(d->orderid));
            ZK_FUZZ_CHECK(d->refundCap.isEmpty() || amtOk(d->refundCap));
            ZK_FUZZ_CHECK(d->buyerSn.size() <= 20);
            for (const QString& party : {QStringLiteral("b"), QStringLiteral("s")}) {
                const qint64 left = d->leftOf(party);
                // Without a positive maximum the answer is exactly -1. Otherwise it stays between
                // 0 and the maximum: with roundsMax 3, a party that has used more rounds must get
                // 0, not a negative number.
                ZK_FUZZ_CHECK(d->roundsMax < 1 ? left == -1 : left >= 0 && left <= d->roundsMax);
            }
            for (const ShopDisputeEv& e : d->evidence) {
                ZK_FUZZ_CHECK(shopCartIdOk(e.evid));
                // Only chat evidence may carry messages; other kinds must come out with none.
                ZK_FUZZ_CHECK(e.msgs.isEmpty() || e.kind == ShopDisputeEv::kChat);
            }
            if (d->verdict) {
                ZK_FUZZ_CHECK(d->verdict->refundAmount.isEmpty() || amtOk(d->verdict->refundAmount));
                ZK_FUZZ_CHECK(shopPenaltyKey(d->verdict->penaltyCode).startsWith(QLatin1String("shop")));
                ZK_FUZZ_CHECK(shopVerdictResultKey(d->verdict->result).startsWith(QLatin1String("shop")));
            }
            // A refund nested in a dispute gets no looser treatment than one read alone.
            if (d->refund) checkRefund(*d->refund);
            ZK_FUZZ_CHECK(shopDisputeStateKey(d->state).startsWith(QLatin1String("shop")));
        }
        const ShopCredit c = ShopCredit::fromJson(*v);
        for (const ShopPenalty& p : c.penalties) ZK_FUZZ_CHECK(idOk(p.penaltyid));
        for (const ShopCreditLog& l : c.log) ZK_FUZZ_CHECK(shopCreditCodeKey(l.code).startsWith(QLatin1String("shopc_code_")));
        const ShopDisputeQueueItem q = ShopDisputeQueueItem::fromJson(*v);
        // This reader returns a row for any input, so empty ids are accepted here.
        ZK_FUZZ_CHECK(idOk(q.disputeid) && idOk(q.assignee));
    }
    return 0;
}
