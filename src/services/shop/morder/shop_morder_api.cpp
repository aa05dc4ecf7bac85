/*
 * Turns each order action into a JSON body, posts it and gives back a parsed record, or nothing
 * but a normal return. Public methods build the body from the order's keys and pass it to call(),
 * which goes through raw(); the screenshot uses raw() directly. raw() is the one place where a
 * reply is sorted into a success or an exception, so the methods above it handle successes alone.
 * The poster is the only state, so calls do not depend on each other.
 */
#include "services/shop/morder/shop_morder_api.h"

#include "models/shop/common/shop_query.h"
#include "models/shop/order/shop_order.h"
#include "platform/host_facts.h"

namespace zk {

// The base class is built first, so its text reads key before key is moved into the member. Key
// "shop.not_found" gives the what() text "ShopMOrderFailure(shop.not_found)"; message and value
// are left out of it.
ShopMOrderFailure::ShopMOrderFailure(QString key, QString message, Json value)
    : std::runtime_error(("ShopMOrderFailure(" + key + ")").toStdString()),
      m_key(std::move(key)),
      m_message(std::move(message)),
      m_value(std::move(value)) {}

namespace shop_morder_api_detail {

// The store of an order: every call on it starts from these two keys.
Json at(const ShopOrderCard& order) {
    return Json{{"merchantid", toStd(order.merchantid)}, {"locationid", toStd(order.locationid)}};
}

Json onOrder(const ShopOrderCard& order) {
    Json body = at(order);
    body["orderid"] = toStd(order.orderid);
    return body;
}

// Fulfilment calls name the fulfilment instead of the order: no "orderid" is sent.
Json onFulfil(const ShopOrderCard& order, const QString& fulfilid) {
    Json body = at(order);
    body["fulfilid"] = toStd(fulfilid);
    return body;
}

}  // namespace shop_morder_api_detail

QCoro::Task<Result> ShopMOrderApi::raw(QString path, Json body) {
    auto post = m_post(std::move(path), withHostPlatform(body));
    Result result = co_await post;
    // Tested before isSuccess(), since a successful reply with this key must also end as a
    // switched-off feature.
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (result.isSuccess()) co_return result;
    // A reply without a value gives a null Json here, so readers of value() must check its type
    // first.
    throw ShopMOrderFailure(result.key(), result.message(), result.value().value_or(Json()));
}

QCoro::Task<Json> ShopMOrderApi::call(QString path, Json body) {
    auto send = raw(std::move(path), std::move(body));
    const Result result = co_await send;
    const std::optional<Json>& value = result.value();
    // Anything but an object, such as a list or no value at all, becomes {}. Callers may therefore
    // look up keys without checking the type of the reply.
    co_return value && value->is_object() ? *value : Json::object();
}

QCoro::Task<ShopOrderPage> ShopMOrderApi::list(QString merchantid, QString tab, QString cursor, QString query,
                                                ShopMOrderFilter filter) {
    // Optional filters are left out rather than sent empty. Location "0", query "  ab " and 7 days
    // give "merchantid", "tab", "q" = "ab" and "days" = 7; a query of blanks or a day count of 0
    // or less adds no key.
    Json body = Json{{"merchantid", toStd(merchantid)}};
    if (!filter.location.isEmpty() && filter.location != QLatin1String("0")) body["locationid"] = toStd(filter.location);
    body["tab"] = toStd(tab);
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    const QString q = query.trimmed();
    if (!q.isEmpty()) body["q"] = toStd(q);
    if (!filter.methods.isEmpty()) {
        Json methods = Json::array();
        for (int m : filter.methods) methods.push_back(m);
        body["methods"] = std::move(methods);
    }
    if (filter.days > 0) body["days"] = filter.days;
    auto send = call(QStringLiteral("/shop/m/order/list"), std::move(body));
    const Json reply = co_await send;
    co_return ShopOrderPage::fromJson(reply);
}

QCoro::Task<ShopOrderDetail> ShopMOrderApi::detail(QString merchantid, QString orderid, QString locationid) {
    // Unlike in list(), the location is always sent, "0" included.
    Json body = Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)}, {"orderid", toStd(orderid)}};
    auto send = call(QStringLiteral("/shop/m/order/detail"), std::move(body));
    const Json reply = co_await send;
    co_return ShopOrderDetail::fromJson(reply);
}

// The card is read while the body is built, before the first wait, so the caller's order need not
// outlive the request; the other calls taking a card work the same way. The reply's value is
// ignored: returning without an exception is the sign of success.
QCoro::Task<> ShopMOrderApi::accept(const ShopOrderCard& order) {
    auto send = call(QStringLiteral("/shop/m/order/accept"), shop_morder_api_detail::onOrder(order));
    co_await send;
}

QCoro::Task<> ShopMOrderApi::reject(const ShopOrderCard& order, int reason, QString note) {
    Json body = shop_morder_api_detail::onOrder(order);
    body["reason"] = reason;
    const QString n = note.trimmed();
    if (!n.isEmpty()) body["note"] = toStd(n);
    auto send = call(QStringLiteral("/shop/m/order/reject"), std::move(body));
    co_await send;
}

QCoro::Task<ShopOrderAddress> ShopMOrderApi::address(const ShopOrderCard& order) {
    auto send = call(QStringLiteral("/shop/m/order/address"), shop_morder_api_detail::onOrder(order));
    const Json reply = co_await send;
    co_return ShopOrderAddress::fromJson(reply);
}

QCoro::Task<> ShopMOrderApi::confirmPay(const ShopOrderCard& order, QString payid) {
    Json body = shop_morder_api_detail::onOrder(order);
    body["payid"] = toStd(payid);
    auto send = call(QStringLiteral("/shop/m/pay/confirm"), std::move(body));
    co_await send;
}

QCoro::Task<> ShopMOrderApi::denyPay(const ShopOrderCard& order, QString payid, QString reason) {
    Json body = shop_morder_api_detail::onOrder(order);
    body["payid"] = toStd(payid);
    // Sent exactly as given, even when empty, whereas reject() trims its note and drops a blank
    // one.
    body["reason"] = toStd(reason);
    auto send = call(QStringLiteral("/shop/m/pay/deny"), std::move(body));
    co_await send;
}

QCoro::Task<QByteArray> ShopMOrderApi::shot(const ShopOrderCard& order, QString payid) {
    Json body = shop_morder_api_detail::onOrder(order);
    body["payid"] = toStd(payid);
    // Goes through raw() because call() passes on just the JSON value and would lose the blobs.
    auto send = raw(QStringLiteral("/shop/m/pay/shot"), std::move(body));
    const Result result = co_await send;
    const QByteArray first = result.blobs().isEmpty() ? QByteArray() : result.blobs().first().toByteArray();
    // This failure is made here, from a reply the server counted as a success; it has an empty
    // message and a null value. Callers can treat a missing picture like any refused request.
    if (first.isEmpty()) throw ShopMOrderFailure(QStringLiteral("shop.not_found"), QString());
    co_return first;
}

QCoro::Task<bool> ShopMOrderApi::shipExpress(const ShopOrderCard& order, QString fulfilid,
                                             QList<ShopMParcelDraft> parcels) {
    Json body = shop_morder_api_detail::onFulfil(order, fulfilid);
    Json list = Json::array();
    for (const ShopMParcelDraft& p : parcels) list.push_back(p.toJson());
    body["parcels"] = std::move(list);
    auto send = call(QStringLiteral("/shop/m/fulfil/ship"), std::move(body));
    const Json reply = co_await send;
    // The key is checked first because reading a missing key from a const Json object is not
    // allowed. A reply without warnings gives null here, which the next test turns into false.
    const Json& warnings = reply.contains("warnings") ? reply["warnings"] : Json();
    if (!warnings.is_array()) co_return false;
    for (const Json& w : warnings)
        if (w.is_string() && w.get<std::string>() == "track_reused") co_return true;
    co_return false;
}

QCoro::Task<> ShopMOrderApi::shipLocal(const ShopOrderCard& order, QString fulfilid, int courierKind, qint64 etaMs,
                                       QString phone, QString phoneCc, QString thirdNo) {
    Json body = shop_morder_api_detail::onFulfil(order, fulfilid);
    body["courier_kind"] = courierKind;
    const QString p = phone.trimmed();
    // The dialing code depends on the trimmed phone: code "1" with a phone of blanks sends neither
    // key, while a phone without a code sends "phone" alone.
    if (!p.isEmpty() && !phoneCc.isEmpty()) body["phone_cc"] = toStd(phoneCc);
    if (!p.isEmpty()) body["phone"] = toStd(p);
    const QString third = thirdNo.trimmed();
    if (!third.isEmpty()) body["third_no"] = toStd(third);
    // Always part of the body, even when it is 0.
    body["eta_ms"] = etaMs;
    auto send = call(QStringLiteral("/shop/m/fulfil/ship"), std::move(body));
    co_await send;
}

// Posts to the same path as shipExpress() and shipLocal(); the bodies differ by "ready", "parcels"
// and "courier_kind", so each method must keep its own key.
QCoro::Task<> ShopMOrderApi::ready(const ShopOrderCard& order, QString fulfilid) {
    Json body = shop_morder_api_detail::onFulfil(order, fulfilid);
    body["ready"] = true;
    auto send = call(QStringLiteral("/shop/m/fulfil/ship"), std::move(body));
    co_await send;
}

QCoro::Task<> ShopMOrderApi::pickup(const ShopOrderCard& order, QString fulfilid, QString code) {
    Json body = shop_morder_api_detail::onFulfil(order, fulfilid);
    body["code"] = toStd(code);
    auto send = call(QStringLiteral("/shop/m/fulfil/pickup"), std::move(body));
    co_await send;
}

QCoro::Task<> ShopMOrderApi::delivered(const ShopOrderCard& order, QString fulfilid) {
    auto send = call(QStringLiteral("/shop/m/fulfil/delivered"), shop_morder_api_detail::onFulfil(order, fulfilid));
    co_await send;
}

// Needs nothing beyond the store keys and the fulfilment id; a refusal arrives as an exception
// from raw(), as with delivered().
QCoro::Task<> ShopMOrderApi::closeUnpicked(const ShopOrderCard& order, QString fulfilid) {
    auto send = call(QStringLiteral("/shop/m/fulfil/close_unpicked"), shop_morder_api_detail::onFulfil(order, fulfilid));
    co_await send;
}

}  // namespace zk
