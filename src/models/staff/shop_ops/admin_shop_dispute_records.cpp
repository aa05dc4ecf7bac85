#include "models/staff/shop_ops/admin_shop_dispute_records.h"

namespace zk {

Json AdminShopJudge::toJson() const {
    Json j = Json::object();
    j["result"] = toStd(result);
    if (!refundAmount.isEmpty()) j["refund_amount"] = toStd(refundAmount);
    j["liable"] = toStd(liable);
    j["penalty_code"] = penaltyCode;
    j["buyer_abuse"] = buyerAbuse;
    j["note"] = toStd(note.trimmed());
    return j;
}

AdminShopDisputeQueuePage AdminShopDisputeQueuePage::of(const Json& value) {
    AdminShopDisputeQueuePage page;
    if (!value.is_object()) return page;
    const auto it = value.find("items");
    if (it == value.end() || !it->is_array()) return page;
    for (const Json& item : *it) {
        ShopDisputeQueueItem row = ShopDisputeQueueItem::fromJson(item);
        if (!row.disputeid.isEmpty()) page.rows.append(std::move(row));
    }
    // A full page from the server has more behind it even when a row of it
    // was unreadable; dropped rows must not end the paging.
    if (qsizetype(it->size()) >= kPageSize && !page.rows.isEmpty()) page.next = page.rows.back().disputeid;
    return page;
}

}  // namespace zk
