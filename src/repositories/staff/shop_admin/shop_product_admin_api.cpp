/*
 * Sends the staff's product moderation requests and turns the replies into typed pages, details
 * and write outcomes. Both reads go through reply, which throws on an unsuccessful result, so the
 * parsing after it deals with successful replies alone. list parses the Result itself, because a
 * long page may be handed whole to a worker thread, while detail takes the plain Json that read
 * extracts. ban and unban end in stepWrite and its callback; auditDone posts directly and reduces
 * the answer to a bool.
 */
#include "repositories/staff/shop_admin/shop_product_admin_api.h"

#include "core/worker_task.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QThreadPool>

#include <memory>

namespace zk {

namespace shop_product_admin_api_detail {

namespace rd = shop_admin_read;

// A page this long is read into rows on the transport's reader threads, and its
// document freed there: some 3 us a row the window's thread would hold.
constexpr qsizetype kRowsOnReaders = 100;

// Works from the reply alone and touches no member of the client, so list can run it in place or
// on a reader thread.
AdminProductPage pageOf(const Result& reply) {
    AdminProductPage page;
    // A successful reply may carry no value; it becomes a page with no rows and a default next.
    if (!reply.value()) return page;
    const Json& value = rd::map(*reply.value());
    const Json& items = rd::list(rd::at(value, "items"));
    page.rows.reserve(qsizetype(items.size()));
    for (const Json& row : items) page.rows.append(AdminProductRow::fromJson(row));
    page.next = rd::text(rd::at(value, "next"));
    return page;
}

}  // namespace shop_product_admin_api_detail

QCoro::Task<Result> ShopProductAdminApi::reply(QString path, Json body) {
    auto call = post(std::move(path), std::move(body), true);
    Result r = co_await call;
    if (!r.isSuccess()) throw ShopAdminError(r);
    co_return r;
}

QCoro::Task<Json> ShopProductAdminApi::read(QString path, Json body) {
    auto call = reply(std::move(path), std::move(body));
    const Result r = co_await call;
    if (!r.value()) co_return shop_admin_read::map(Json());
    co_return shop_admin_read::map(*r.value());
}

QCoro::Task<WriteOutcome<Json>> ShopProductAdminApi::stepWrite(QString path, Json body) {
    // Without a step-up callback nothing is sent, and the write is reported as left.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(std::move(path), std::move(body));
    co_return co_await call;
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
    auto call = reply(QStringLiteral("/admin/shop/product/list"), std::move(body));
    Result r = co_await call;
    HttpProvider* transport = provider();
    // The shared pointer stays in the coroutine's frame, so the pool outlives the wait on the
    // worker below, which gets a bare pointer.
    const std::shared_ptr<QThreadPool> readers = transport ? transport->readers() : nullptr;
    const bool big = r.value() && rd::list(rd::at(rd::map(*r.value()), "items")).size() >=
                                      size_t(shop_product_admin_api_detail::kRowsOnReaders);
    if (!readers || !big) co_return shop_product_admin_api_detail::pageOf(r);
    // The reply is moved to the worker, so r must not be read after this line; the size test has
    // to come first.
    co_return co_await readOnWorker(readers.get(), std::move(r), &shop_product_admin_api_detail::pageOf);
}

QCoro::Task<AdminProductDetail> ShopProductAdminApi::detail(QString merchantid, QString productid, qint64 rev) {
    // The revision travels as text: 7 is sent as "7", while 0 or -1 is sent as an empty string.
    Json body{{"merchantid", toStd(merchantid)},
              {"productid", toStd(productid)},
              {"rev", rev > 0 ? std::to_string(rev) : std::string()}};
    auto call = read(QStringLiteral("/admin/shop/product/detail"), std::move(body));
    Json value = co_await call;
    co_return AdminProductDetail(std::move(value));
}

QCoro::Task<WriteOutcome<Json>> ShopProductAdminApi::ban(QString merchantid, QString productid, QString reason) {
    // This is a plain function handing on stepWrite's task. The strings are turned into Json
    // before it returns, so the task does not depend on these parameters.
    return stepWrite(QStringLiteral("/admin/shop/product/ban"),
                     Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"reason", toStd(reason)}});
}

QCoro::Task<WriteOutcome<Json>> ShopProductAdminApi::unban(QString merchantid, QString productid) {
    return stepWrite(QStringLiteral("/admin/shop/product/unban"),
                     Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}});
}

// A refused post gives false here instead of the exception the reads throw.
QCoro::Task<bool> ShopProductAdminApi::auditDone(QString auditid, int result) {
    auto call = post(QStringLiteral("/admin/shop/product/audit_done"), Json{{"auditid", toStd(auditid)}, {"result", result}});
    const Result r = co_await call;
    co_return r.isSuccess();
}

}  // namespace zk
