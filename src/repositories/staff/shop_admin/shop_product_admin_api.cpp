#include "repositories/staff/shop_admin/shop_product_admin_api.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

namespace zk {

QCoro::Task<Json> ShopProductAdminApi::read(QString path, Json body) {
    auto call = post(std::move(path), std::move(body), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw ShopAdminError(r);
    // One copy of the reply's value (a page of 500 rows is thousands of nodes).
    if (!r.value()) co_return shop_admin_read::map(Json());
    co_return shop_admin_read::map(*r.value());
}

QCoro::Task<bool> ShopProductAdminApi::stepWrite(QString path, Json body) {
    if (!m_stepUp) co_return false;
    auto call = m_stepUp(std::move(path), std::move(body), {});
    const std::optional<Json> reply = co_await call;
    co_return reply.has_value();
}

QCoro::Task<AdminProductPage> ShopProductAdminApi::list(AdminProductFilter filter, QString after, QString keyword) {
    namespace rd = shop_admin_read;
    Json body = Json::object();
    body["merchantid"] = toStd(filter.merchantid);
    body["tab"] = toStd(filter.tab);
    body["category"] = toStd(filter.category);
    body["keyword"] = toStd(keyword);
    body["sample"] = filter.sample;
    body["queue"] = filter.queue;
    body["after"] = toStd(after);
    body["limit"] = kPageSize;
    auto call = read(QStringLiteral("/admin/shop/product/list"), std::move(body));
    const Json value = co_await call;
    AdminProductPage page;
    for (const Json& row : rd::list(rd::at(value, "items"))) page.rows.append(AdminProductRow::fromJson(row));
    page.next = rd::text(rd::at(value, "next"));
    co_return page;
}

QCoro::Task<AdminProductDetail> ShopProductAdminApi::detail(QString merchantid, QString productid, qint64 rev) {
    Json body{{"merchantid", toStd(merchantid)},
              {"productid", toStd(productid)},
              {"rev", rev > 0 ? std::to_string(rev) : std::string()}};
    auto call = read(QStringLiteral("/admin/shop/product/detail"), std::move(body));
    Json value = co_await call;
    co_return AdminProductDetail(std::move(value));
}

QCoro::Task<bool> ShopProductAdminApi::ban(QString merchantid, QString productid, QString reason) {
    return stepWrite(QStringLiteral("/admin/shop/product/ban"),
                     Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"reason", toStd(reason)}});
}

QCoro::Task<bool> ShopProductAdminApi::unban(QString merchantid, QString productid) {
    return stepWrite(QStringLiteral("/admin/shop/product/unban"),
                     Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}});
}

QCoro::Task<bool> ShopProductAdminApi::auditDone(QString auditid, int result) {
    auto call = post(QStringLiteral("/admin/shop/product/audit_done"), Json{{"auditid", toStd(auditid)}, {"result", result}});
    const Result r = co_await call;
    co_return r.isSuccess();
}

}  // namespace zk
