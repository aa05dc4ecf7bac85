/*
 * Sends the store moderation requests and parses what comes back. The two reads share read, which
 * throws ShopAdminError before any parsing if the post failed; the three writes share stepWrite,
 * which leaves the sending to the step-up callback. The one piece of state that changes between
 * calls is m_canOfficial, which list refreshes from its reply.
 */
#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include "core/clock.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

namespace zk {

QCoro::Task<Json> ShopStoreAdminApi::read(QString path, Json body) {
    auto call = post(std::move(path), std::move(body), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw ShopAdminError(r);
    // A successful reply without a value is passed on as a null Json, so callers must parse with
    // readers that accept one.
    co_return r.value().value_or(Json());
}

QCoro::Task<WriteOutcome<Json>> ShopStoreAdminApi::stepWrite(QString path, Json body) {
    // With no callback set, the write ends as left and no request goes out.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(std::move(path), std::move(body));
    co_return co_await call;
}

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
    auto call = read(QStringLiteral("/admin/shop/store/list"), std::move(body));
    const Json value = co_await call;
    ShopStorePage page;
    for (const Json& row : rd::list(rd::at(value, "stores"))) page.rows.append(ShopStoreRow::fromJson(row));
    page.next = rd::text(rd::at(value, "next"));
    // Overwritten by each page that loads. A failed read throws earlier and keeps the previous
    // answer; of two overlapping calls, the one that finishes last decides.
    m_canOfficial = rd::trueOnly(rd::at(value, "can_official"));
    co_return page;
}

QCoro::Task<ShopStoreDetail> ShopStoreAdminApi::detail(QString merchantid) {
    auto call = read(QStringLiteral("/admin/shop/store/detail"), Json{{"merchantid", toStd(merchantid)}});
    const Json value = co_await call;
    // The clock is read after the reply has arrived, so the time spent waiting is not missing from
    // the "now" given to the parser.
    co_return ShopStoreDetail::fromJson(value, Clock::registered().nowMs());
}

QCoro::Task<WriteOutcome<Json>> ShopStoreAdminApi::ban(QString merchantid, QString reason) {
    return stepWrite(QStringLiteral("/admin/shop/store/ban"),
                     Json{{"merchantid", toStd(merchantid)}, {"reason", toStd(reason)}});
}

QCoro::Task<WriteOutcome<Json>> ShopStoreAdminApi::unban(QString merchantid) {
    return stepWrite(QStringLiteral("/admin/shop/store/unban"), Json{{"merchantid", toStd(merchantid)}});
}

QCoro::Task<WriteOutcome<QString>> ShopStoreAdminApi::createOfficial(Json body) {
    auto call = stepWrite(QStringLiteral("/admin/shop/official/create"), std::move(body));
    const WriteOutcome<Json> r = co_await call;
    // An absent id does not turn the outcome into a failure: the conversion changes the value
    // carried, here to the id's text.
    co_return r.map([](const Json& value) { return shop_admin_read::text(shop_admin_read::at(value, "merchantid")); });
}

}  // namespace zk
