// The shop operations console's reply readers: the access summary, order and
// risk pages, an order's detail, claims and the approval contexts. A record
// that reads has valid ids; a context reads back as it was written.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/shop_ops/shop_ops_fund_records.h"
#include "models/staff/shop_ops/shop_ops_records.h"

namespace {

// Hands one parsed value to the console readers in turn, so the input reaches each of them
// whatever record it resembles. Readers that yield an optional are checked only when they accept
// the value, while pages and lists are checked item by item. idOk is the shared measure for ids: 1
// to 19 characters and no leading zero, so "0" and the empty text both fail, and an id that may be
// absent is tested for emptiness first. The blocks share only the constant value.
bool idOk(const QString& id) { return !id.isEmpty() && id.size() <= 19 && id.front() != QLatin1Char('0'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    if (const auto home = AdminShopOpsHome::maybe(*value)) {
        for (const qint64 n : home->backlog) ZK_FUZZ_CHECK(n >= 0);
        ZK_FUZZ_CHECK(!home->sections.contains(QString()));
    }
    const auto orders = ShopOpsPage<AdminShopOrderItem>::of(*value, AdminShopOrderItem::maybe);
    for (const AdminShopOrderItem& o : orders.items) ZK_FUZZ_CHECK(idOk(o.merchantid) && idOk(o.orderid));
    ZK_FUZZ_CHECK(orders.cursor.isEmpty() || idOk(orders.cursor));
    // The loop binds to a data member of the temporary page, which keeps the page alive until the
    // loop ends. Before C++23 a getter returning a reference would leave it dangling.
    for (const AdminShopRiskCase& c : ShopOpsPage<AdminShopRiskCase>::of(*value, AdminShopRiskCase::maybe).items) {
        ZK_FUZZ_CHECK(idOk(c.caseid) && c.detail.is_object());
    }
    for (const AdminShopFundAdjust& a : ShopOpsPage<AdminShopFundAdjust>::of(*value, AdminShopFundAdjust::maybe).items) {
        ZK_FUZZ_CHECK(idOk(a.instid) && (a.orderid.isEmpty() || idOk(a.orderid)) && !a.amount.startsWith(QLatin1Char('-')));
        ZK_FUZZ_CHECK(a.unit().code == a.asset);
    }
    for (const AdminShopRecon& r : shopOpsItems<AdminShopRecon>(*value, AdminShopRecon::maybe)) {
        ZK_FUZZ_CHECK(idOk(r.merchantid) && r.day.size() == 10);
        for (const AdminShopReconDiff& diff : r.diffs) ZK_FUZZ_CHECK(!diff.txnid.isEmpty());
    }
    for (const AdminShopHold& h : shopOpsItems<AdminShopHold>(*value, AdminShopHold::maybe)) {
        // toUcs4 counts code points, so a character outside the basic plane counts once, not as
        // two UTF-16 units.
        ZK_FUZZ_CHECK(idOk(h.merchantid) && idOk(h.holdid) && h.asset.toUcs4().size() <= 40);
        const QString inst = h.refInst();
        ZK_FUZZ_CHECK(inst.isEmpty() || idOk(inst));
        ZK_FUZZ_CHECK(adminShopHoldReleaseValues(h).at("_ctx").is_object());
    }
    const auto debts = ShopOpsPage<AdminShopDebt>::of(*value, AdminShopDebt::maybe);
    // Merging a page with itself must add nothing: three debts merged with the same three give at
    // most three. Fewer is fine, since the page may itself repeat a debt.
    const QList<AdminShopDebt> merged = adminShopDebtMerge(debts.items, debts.items);
    ZK_FUZZ_CHECK(merged.size() <= debts.items.size());
    if (const auto detail = AdminShopOrderDetail::maybe(shop_ops_read::at(*value, "detail"))) {
        ZK_FUZZ_CHECK(!detail->refundCap().startsWith(QLatin1Char('-')));
        for (const AdminShopOrderFund& f : detail->funds) {
            ZK_FUZZ_CHECK(idOk(f.fundid));
            ZK_FUZZ_CHECK(!f.r().isEmpty());
        }
        // A due amount may be missing, but one that is present must give a value that tests true.
        for (const AdminShopOrderPay& p : detail->pays) ZK_FUZZ_CHECK(!p.due || p.due->value());
    }
    for (const Json& item : shop_ops_read::list(*value)) {
        if (const auto claim = AdminShopQrDetail::maybe(item)) {
            ZK_FUZZ_CHECK(idOk(claim->row.merchantid) && idOk(claim->row.payid));
            ZK_FUZZ_CHECK(claim->claimN >= 0 && claim->denyN >= 0);
            // Called only to see that it copes with the claim; its answer has no rule here.
            claim->proofComplete();
        }
    }
    if (const auto fund = ShopOpsFundCtx::maybe(*value)) {
        // Comparing optionals means a context that fails to read back is caught as well.
        ZK_FUZZ_CHECK(ShopOpsFundCtx::maybe(fund->toJson()) == fund);
        fund->unit().amount(fund->r);
    }
    if (const auto order = ShopOpsOrderCtx::maybe(*value)) {
        ZK_FUZZ_CHECK(ShopOpsOrderCtx::maybe(order->toJson()) == order);
    }
    return 0;
}
