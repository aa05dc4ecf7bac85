// The staff dispute queue's page reader: every row it keeps has a dispute id,
// the cursor is the last kept row's id exactly when the server sent a full page, and a
// judgement built from the reply's texts always writes its keys in order.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/shop_ops/admin_shop_dispute_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const AdminShopDisputeQueuePage page = AdminShopDisputeQueuePage::of(*value);
    for (const ShopDisputeQueueItem& row : page.rows) ZK_FUZZ_CHECK(!row.disputeid.isEmpty());
    const Json* items = value->is_object() && value->contains("items") ? &value->at("items") : nullptr;
    const bool full = items && items->is_array() && qsizetype(items->size()) >= AdminShopDisputeQueuePage::kPageSize;
    if (full && !page.rows.isEmpty()) {
        ZK_FUZZ_CHECK(page.next == page.rows.back().disputeid);
    } else {
        ZK_FUZZ_CHECK(page.next.isEmpty());
    }
    AdminShopJudge judge;
    if (!page.rows.isEmpty()) {
        judge.result = page.rows.front().assignee;
        judge.refundAmount = page.rows.front().merchantid;
    }
    const Json body = judge.toJson();
    ZK_FUZZ_CHECK(body.contains("result") && body.contains("liable") && body.contains("note"));
    ZK_FUZZ_CHECK(body.contains("refund_amount") == !judge.refundAmount.isEmpty());
    return 0;
}
