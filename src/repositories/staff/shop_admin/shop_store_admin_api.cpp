#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

namespace zk {

QCoro::Task<ShopStorePage> ShopStoreAdminApi::list(ShopStoreFilter filter, QString keyword, QString after) {
    namespace rd = shop_admin_read;
    Json body = Json::object();
    body["kind"] = filter.kind;
    body["restricted"] = filter.restricted;
    body["state"] = filter.state;
    body["sample"] = filter.sample;
    body["keyword"] = toStd(keyword);
    body["after"] = toStd(after);
    body["limit"] = 50;
    auto call = post(QStringLiteral("/admin/shop/store/list"), std::move(body), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw ShopAdminError(r);
    const Json value = r.value().value_or(Json());
    ShopStorePage page;
    for (const Json& row : rd::list(rd::at(value, "stores"))) page.rows.append(ShopStoreRow::fromJson(row));
    page.next = rd::text(rd::at(value, "next"));
    m_canOfficial = rd::flag(rd::at(value, "can_official"));
    co_return page;
}

}  // namespace zk
