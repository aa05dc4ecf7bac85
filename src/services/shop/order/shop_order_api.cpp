/*
 * Builds the JSON body of each buyer order call, posts it through the injected poster and turns
 * the reply into a record. Calls on a single order go through onOrder(), which adds the merchant
 * and order ids and hands over to call(); list() posts by itself so that it can read a large reply
 * in place. Failures surface as exceptions when the caller awaits the task.
 */
#include "services/shop/order/shop_order_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

namespace zk {

namespace rd = shop_read;

namespace shop_order_api_detail {

// Reads the value as text and accepts only a whole integer: " 12 " gives 12, while "1.5", an empty
// text or a number beyond 64 bits gives 0. A negative number passes through.
qint64 decimal(const Json& value) {
    bool ok = false;
    const qint64 n = rd::str(value).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

}  // namespace shop_order_api_detail

// A start time and a method without a store give 2, whatever the search text is.
int ShopOrderFilter::count() const { return (fromMs > 0 ? 1 : 0) + (merchantid.isEmpty() ? 0 : 1) + (method != 0 ? 1 : 0); }

// An absent argument keeps the present value. To clear a condition pass its empty value, 0 or "",
// not nullopt.
ShopOrderFilter ShopOrderFilter::copyWith(std::optional<qint64> from, std::optional<int> m, std::optional<QString> mid,
                                          std::optional<QString> query) const {
    ShopOrderFilter f = *this;
    if (from) f.fromMs = *from;
    if (m) f.method = *m;
    if (mid) f.merchantid = *mid;
    if (query) f.q = *query;
    return f;
}

Json ShopOrderFilter::toJson() const {
    Json out = Json::object();
    if (fromMs > 0) out["from_ms"] = fromMs;
    if (!merchantid.isEmpty()) out["merchantid"] = toStd(merchantid);
    if (method != 0) out["method"] = method;
    if (!q.isEmpty()) out["q"] = toStd(q);
    return out;
}

// Covers the same four fields as the defaulted ==. A new field joins the comparison by itself but
// has to be added here by hand.
size_t qHash(const ShopOrderFilter& f, size_t seed) { return qHashMulti(seed, f.fromMs, f.method, f.merchantid, f.q); }

const QStringList& ShopOrderApi::tabs() {
    static const QStringList names{QStringLiteral("all"),     QStringLiteral("pay"),    QStringLiteral("ship"),
                                   QStringLiteral("receive"), QStringLiteral("review"), QStringLiteral("aftersale")};
    return names;
}

QCoro::Task<Json> ShopOrderApi::call(QString path, Json body, bool quiet) {
    auto post = m_post(std::move(path), std::move(body), quiet);
    const Result result = co_await post;
    co_return shopOrderReplyValue(result);
}

// Not a coroutine: it returns the task of call() directly. quiet stays false, so the transport may
// show the failure itself.
QCoro::Task<Json> ShopOrderApi::onOrder(const char* path, QString merchantid, QString orderid) {
    return call(QString::fromLatin1(path), Json{{"merchantid", toStd(merchantid)}, {"orderid", toStd(orderid)}});
}

QCoro::Task<ShopOrderPage> ShopOrderApi::list(QString tab, ShopOrderFilter filter, QString cursor) {
    Json body{{"tab", toStd(tab)}};
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    // Kept in a named variable because items() refers to it for the whole loop; a temporary could
    // be gone before the first pass.
    const Json fields = filter.toJson();
    for (const auto& [key, value] : fields.items()) body[key] = value;
    // A page is read out of the reply where it lies, not from a copy of its value.
    auto send = m_post(QStringLiteral("/shop/order/list"), std::move(body), false);
    // reply has to live until fromJson() is done, since the page is read straight out of it.
    const Result reply = co_await send;
    co_return ShopOrderPage::fromJson(shopOrderReplyMap(reply));
}

QCoro::Task<ShopOrderDetail> ShopOrderApi::detail(QString merchantid, QString orderid) {
    auto send = onOrder("/shop/order/detail", std::move(merchantid), std::move(orderid));
    co_return ShopOrderDetail::fromJson(co_await send);
}

QCoro::Task<ShopOrderAddress> ShopOrderApi::address(QString merchantid, QString orderid) {
    auto send = onOrder("/shop/order/address", std::move(merchantid), std::move(orderid));
    co_return ShopOrderAddress::fromJson(co_await send);
}

// This and the next two pass the reply map on unread; the order's new state comes from loading it
// again.
QCoro::Task<Json> ShopOrderApi::cancel(QString merchantid, QString orderid) {
    return onOrder("/shop/order/cancel", std::move(merchantid), std::move(orderid));
}

QCoro::Task<Json> ShopOrderApi::confirmReceipt(QString merchantid, QString orderid) {
    return onOrder("/shop/order/confirm_receipt", std::move(merchantid), std::move(orderid));
}

QCoro::Task<Json> ShopOrderApi::extendReceipt(QString merchantid, QString orderid) {
    return onOrder("/shop/order/extend_receipt", std::move(merchantid), std::move(orderid));
}

QCoro::Task<ShopOrderRebuy> ShopOrderApi::rebuy(QString merchantid, QString orderid) {
    namespace d = shop_order_api_detail;
    auto send = onOrder("/shop/order/rebuy", std::move(merchantid), std::move(orderid));
    const Json reply = co_await send;
    // Filled by position, so the order has to match the struct: added first, then skipped. Both
    // have the same type, and a swap would compile.
    co_return ShopOrderRebuy{d::decimal(rd::at(reply, "added")), d::decimal(rd::at(reply, "skipped"))};
}

QCoro::Task<std::optional<ShopOrderContact>> ShopOrderApi::contact(QString merchantid, QString orderid) {
    auto send = onOrder("/shop/order/contact", std::move(merchantid), std::move(orderid));
    const Json reply = co_await send;
    const QString peer = rd::str(rd::at(reply, "peer"));
    // A missing or malformed peer becomes nullopt rather than an exception, so callers have to
    // check for it apart from failures.
    if (!shopCartIdOk(peer)) co_return std::nullopt;
    co_return ShopOrderContact{rd::str(rd::at(reply, "name")), peer};
}

QCoro::Task<Json> ShopOrderApi::invoiceApply(QString merchantid, QString orderid, QString email, QString taxNo,
                                             QString title) {
    // Title and e-mail are sent even when blank after trimming, whereas a tax number of only
    // spaces leaves its field out.
    Json body{{"merchantid", toStd(merchantid)}, {"orderid", toStd(orderid)}, {"title", toStd(title.trimmed())}};
    if (const QString tax = taxNo.trimmed(); !tax.isEmpty()) body["tax_no"] = toStd(tax);
    body["email"] = toStd(email.trimmed());
    return call(QStringLiteral("/shop/order/invoice/apply"), std::move(body));
}

}  // namespace zk
