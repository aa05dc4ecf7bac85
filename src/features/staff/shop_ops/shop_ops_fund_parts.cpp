/*
 * Asks the server for the funds page's rows and hands back a closure that puts them into a tab's
 * list. While a request is pending the lists stay as they were; running the closure is what
 * changes them. Settlements and adjustments share one paging template, fed here with functions
 * that turn two reply types into its common page.
 */
#include "features/staff/shop_ops/shop_ops_fund_parts.h"

#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

QCoro::Task<ShopOpsFundApply> ShopOpsFundRecon::fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool) {
    auto asking = api->recon(std::move(merchantid), onlyMismatch);
    QList<AdminShopRecon> listed = co_await asking;
    // Captures this, so the part must still exist when the closure runs. It replaces the whole
    // list, as there is no cursor here.
    co_return [this, listed = std::move(listed)] { items = listed; };
}

void ShopOpsFundRecon::toggle(const QString& key) {
    // remove() returns true if the key was present, so the first call on an absent key expands it
    // and the next collapses it again.
    if (!expanded.remove(key)) expanded.insert(key);
}

QCoro::Task<ShopOpsFundApply> ShopOpsFundHolds::fetch(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, bool) {
    auto asking = api->holds(std::move(merchantid), releasedOnly);
    QList<AdminShopHold> listed = co_await asking;
    co_return [this, listed = std::move(listed)] { items = listed; };
}

void ShopOpsFundHolds::toggleNote(const QString& holdid) {
    if (!expandedNotes.remove(holdid)) expandedNotes.insert(holdid);
}

namespace shop_ops_fund_parts_detail {

QCoro::Task<ShopOpsFundSettles::Page> settles(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, QString cursor) {
    auto asking = api->settles(std::move(merchantid), std::move(cursor));
    ShopFundPage<ShopFundSettle> page = co_await asking;
    co_return ShopOpsFundSettles::Page{std::move(page.items), std::move(page.next)};
}

QCoro::Task<ShopOpsFundAdjusts::Page> adjusts(std::shared_ptr<AdminShopOpsApi> api, QString merchantid, QString cursor) {
    auto asking = api->fundAdjusts(std::move(merchantid), std::move(cursor));
    ShopOpsPage<AdminShopFundAdjust> page = co_await asking;
    co_return ShopOpsFundAdjusts::Page{std::move(page.items), std::move(page.cursor)};
}

}  // namespace shop_ops_fund_parts_detail

ShopOpsFundSettles::Ask shopOpsFundSettlesAsk() { return &shop_ops_fund_parts_detail::settles; }

ShopOpsFundAdjusts::Ask shopOpsFundAdjustsAsk() { return &shop_ops_fund_parts_detail::adjusts; }

QCoro::Task<ShopOpsFundApply> ShopOpsFundDebts::fetch(std::shared_ptr<AdminShopOpsApi> api, QString, bool more) {
    // A further page starts from what is listed; a first one from the open debts.
    QList<AdminShopDebt> first;
    if (more) {
        first = items;
    } else {
        auto open = api->debts({}, qint64(0));
        first = (co_await open).items;
    }
    // The cursor kept below comes from this call. The open debts give rows but their own cursor is
    // dropped, so the next page continues the full listing.
    auto asking = api->debts(more ? next : QString());
    ShopOpsPage<AdminShopDebt> page = co_await asking;
    co_return [this, first = std::move(first), page = std::move(page)] {
        items = adminShopDebtMerge(first, page.items);
        next = page.cursor;
    };
}

}  // namespace zk
